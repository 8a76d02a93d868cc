#include "app/webpages/LQuoteListPeriodPage.h"

#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/selectquoteperiodweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

const char* const kTypeNames[] = {"全て", "記録済み", "下書き", nullptr};

}  // namespace

LQuoteListPeriodPage::LQuoteListPeriodPage(LWebRequest& webRequest) : LInvoiceListPeriodPage(webRequest) {
    okCaption = "見積書を表示";
    SetTitle("見積書の期間を選択");
    heading.Set("見積書の期間を選択");
    topLinks.Empty();
    AddTopLinks(kTopLinks);
    typeNames = kTypeNames;
    typeLabel = "見積書を選択：";
    listPath = "quotelist";
    otherType = "draft";
    leaveOutOverdueCustomers = false;
}

void WebHandleQuoteListPeriod(LWebRequest& request) {
    LQuoteListPeriodPage page(request);
    page.Process();
}
