#include "app/webpages/LQuotePrintViewPage.h"

#include "app/records/LProfile.h"
#include "app/render/QuoteRenderHtml.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebRequest.h"

namespace {

const LPrintViewKind kQuotePrintKind = {"Quote",      "Quote",          "quoteprop", "新規見積書",
                                        "NewQuoteButton", "quotelist", "見積書一覧", "QuoteListButton"};

}  // namespace

LQuotePrintViewPage::LQuotePrintViewPage(LWebRequest& webRequest)
    : LDocumentPrintViewPage(webRequest, kQuotePrintKind) {}

void LQuotePrintViewPage::Build() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LStringLongTemplate<char> message, html;
    ReadMessage(profile, message);
    QuoteRenderHtml(profile, request.GetParam("key"), message.GetText(), html, true);
    WriteDocumentAndBar(html.GetText());
}

void WebHandleQuotePrintView(LWebRequest& request) {
    LQuotePrintViewPage page(request);
    page.Process();
}
