#include "app/webpages/LOrderPrintViewPage.h"

#include "app/render/OrderRenderHtml.h"
#include "framework/web/LWebRequest.h"

namespace {

const LPrintViewKind kOrderPrintKind = {"Order",          "Order",     "orderprop",  "新規注文書",      "NewOrderButton",
                                        "orderlist",      "注文書一覧", "OrderListButton", OrderRenderHtml};

}  // namespace

LOrderPrintViewPage::LOrderPrintViewPage(LWebRequest& webRequest)
    : LDocumentPrintViewPage(webRequest, kOrderPrintKind) {}

void WebHandleOrderPrintView(LWebRequest& request) {
    LOrderPrintViewPage page(request);
    page.Process();
}
