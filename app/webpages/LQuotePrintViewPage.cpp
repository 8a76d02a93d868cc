#include "app/webpages/LQuotePrintViewPage.h"

#include "app/render/QuoteRenderHtml.h"
#include "framework/web/LWebRequest.h"

namespace {

const LPrintViewKind kQuotePrintKind = {"Quote",          "Quote",     "quoteprop",  "新規見積書",      "NewQuoteButton",
                                        "quotelist",      "見積書一覧", "QuoteListButton", QuoteRenderHtml};

}  // namespace

LQuotePrintViewPage::LQuotePrintViewPage(LWebRequest& webRequest)
    : LDocumentPrintViewPage(webRequest, kQuotePrintKind) {}

void WebHandleQuotePrintView(LWebRequest& request) {
    LQuotePrintViewPage page(request);
    page.Process();
}
