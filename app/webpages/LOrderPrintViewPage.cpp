#include "app/webpages/LOrderPrintViewPage.h"

#include "app/records/LProfile.h"
#include "app/render/OrderRenderHtml.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebRequest.h"

namespace {

const LPrintViewKind kOrderPrintKind = {"Order",          "Order",     "orderprop",  "新規注文書",
                                        "NewOrderButton", "orderlist", "注文書一覧", "OrderListButton"};

}  // namespace

LOrderPrintViewPage::LOrderPrintViewPage(LWebRequest& webRequest)
    : LDocumentPrintViewPage(webRequest, kOrderPrintKind) {}

void LOrderPrintViewPage::Build() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LStringLongTemplate<char> message, html;
    ReadMessage(profile, message);
    OrderRenderHtml(profile, request.GetParam("key"), message.GetText(), html, true);
    WriteDocumentAndBar(html.GetText());
}

void WebHandleOrderPrintView(LWebRequest& request) {
    LOrderPrintViewPage page(request);
    page.Process();
}
