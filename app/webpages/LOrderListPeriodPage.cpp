#include "app/webpages/LOrderListPeriodPage.h"

#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/selectorderperiodweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

const char* const kTypeNames[] = {"下書きおよび記録済み", "記録済み", "下書き", "定期", nullptr};

}  // namespace

LOrderListPeriodPage::LOrderListPeriodPage(LWebRequest& webRequest) : LInvoiceListPeriodPage(webRequest) {
    okCaption = "注文書を表示";
    SetTitle("注文書の期間を選択");
    heading.Set("注文書の期間を選択");
    topLinks.Empty();
    AddTopLinks(kTopLinks);
    typeNames = kTypeNames;
    typeLabel = "注文書を選択：";
    listPath = "orderlist";
    otherType = "recurring";
    leaveOutOverdueCustomers = false;
}

void WebHandleOrderListPeriod(LWebRequest& request) {
    LOrderListPeriodPage page(request);
    page.Process();
}
