#include "app/webpages/LPaymentListPeriodPage.h"

#include "app/records/FilterPeriods.h"
#include "framework/core/LDate.h"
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
    topLinks.Empty();
    AddTopLinks(kTopLinks);
    listPath = "paymentlist";
}

void LPaymentListPeriodPage::Build() {
    AddHiddenField("profile", request.session.GetValue("profile"));
    AddDropDown(kPeriodPagePeriodId, "期間を選択：", kFilterPeriodNames, true, "onchange=\"generateRequest();\"");
    IncludeScripts();
    AddDateField(kPeriodPageStartId, "開始日：");
    AddDateField(kPeriodPageEndId, "終了日：");
}

bool LPaymentListPeriodPage::Submit() {
    char start[kShortTextSize], end[kShortTextSize];
    GetValueTrimmed(kPeriodPageStartId, start);
    GetValueTrimmed(kPeriodPageEndId, end);
    long period = GetIntValue(kPeriodPagePeriodId);
    // Typed dates must also read as dates: an unreadable one would filter on the epoch.
    bool accepted = (period == 0 || (start[0] && end[0])) && LDateTextIsValid(start) && LDateTextIsValid(end);
    if (!accepted) {
        SetError(kPeriodPageStartId, "選択期間の日付が正しくありません。");
        return false;
    }
    time_t startTime = 0, endTime = 0;
    if (start[0]) LDateTimeFromText(startTime, start, "00:00:00");
    if (end[0]) LDateTimeFromText(endTime, end, "23:59:59");
    if (start[0] && end[0] && endTime < startTime) {
        SetError(kPeriodPageEndId, "終了日は開始日以降でなければなりません。");
        return false;
    }
    LStringLongTemplate<char> target;
    target.AppendFormat("%s?&filterperiod=%ld&filterdatestart=%U&filterdateend=%U&filtercustomer=All", listPath,
                        period < 0 ? 0L : period, start, end);
    Redirect(target.GetText());
    return true;
}

void WebHandlePaymentListPeriod(LWebRequest& request) {
    LPaymentListPeriodPage page(request);
    page.Process();
}
