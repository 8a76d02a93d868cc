/*
 * Lets the user choose a period and dates and passes them on to the payment list in the address.
 * The base page supplies the date checks and the path; this one replaces its captions, links and
 * fields.
 */
#include "app/webpages/LPaymentListPeriodPage.h"

#include "app/records/FilterPeriods.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/selectpaymentperiodweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

}  // namespace

LPaymentListPeriodPage::LPaymentListPeriodPage(LWebRequest& webRequest) : LInvoiceListPeriodPage(webRequest) {
    okCaption = "入金を表示";
    SetTitle("入金の期間を選択");
    heading.Set("入金の期間を選択");
    // The base constructor has run by now, so its links are cleared before these are added.
    topLinks.Empty();
    AddTopLinks(kTopLinks);
    listPath = "paymentlist";
}

void LPaymentListPeriodPage::Build() {
    // The session's business: the field keeps only its row, for the form's layout.
    AddHiddenField("profile", "");
    AddDropDown(kPeriodPagePeriodId, "期間を選択：", kFilterPeriodNames, true, "onchange=\"generateRequest();\"");
    IncludeScripts();
    AddDateField(kPeriodPageStartId, "開始日：");
    AddDateField(kPeriodPageEndId, "終了日：");
}

bool LPaymentListPeriodPage::Submit() {
    char start[kShortTextSize], end[kShortTextSize];
    long period = 0;
    if (!ReadCheckedDates(start, end, period)) return false;
    LStringLongTemplate<char> target;
    // A negative period, meaning no usable choice, is sent as 0. Period 3 gives
    // "paymentlist?&filterperiod=3" followed by both dates and all customers.
    target.AppendFormat("%s?&filterperiod=%ld&filterdatestart=%U&filterdateend=%U&filtercustomer=All", listPath,
                        period < 0 ? 0L : period, start, end);
    Redirect(target.GetText());
    return true;
}

void WebHandlePaymentListPeriod(LWebRequest& request) {
    LPaymentListPeriodPage page(request);
    page.Process();
}
