/*
 * Describes the order variant of the shared period filter in one constant, which
 * WebProcessListPeriod uses to run the page that leads to "orderlist".
 */
#include "app/webpages/LOrderListPeriodPage.h"

namespace {

const char* const kTypeNames[] = {"下書きおよび記録済み", "記録済み", "下書き", "定期", nullptr};

}  // namespace

const LListPeriodKind kOrderPeriodKind = {"注文書の期間を選択", "注文書を表示", "help/selectorderperiodweb.html",
                                         kTypeNames,           "注文書を選択：", "orderlist",
                                         "recurring", false};

void WebHandleOrderListPeriod(LWebRequest& request) { WebProcessListPeriod(request, kOrderPeriodKind); }
