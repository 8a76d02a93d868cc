/*
 * Passes the order's names, page addresses and HTML renderer to the shared print view through a
 * single constant.
 */
#include "app/webpages/LOrderPrintViewPage.h"

#include "app/render/OrderRenderHtml.h"

const LPrintViewKind kOrderPrintKind = {"Order",          "Order",     "orderprop",  "新規注文書",      "NewOrderButton",
                                        "orderlist",      "注文書一覧", "OrderListButton", OrderRenderHtml};

void WebHandleOrderPrintView(LWebRequest& request) { WebProcessPrintView(request, kOrderPrintKind); }
