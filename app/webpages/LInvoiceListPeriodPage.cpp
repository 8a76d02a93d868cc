/*
 * Shows a form for customer, kind, period and dates, and turns the posted choices into a redirect
 * to a list page whose address carries them as its filter. Load presets the fields, Build lays out
 * the controls, and Submit passes the dates through ReadCheckedDates before it builds the address.
 * An LListPeriodKind supplies the texts, kinds and target, so the same class serves other document
 * kinds; the one-argument constructor uses the invoice table. Scripts go by the position of a
 * choice and Submit by the text of a kind, so the choice lists and the code must change together.
 */
#include "app/webpages/LInvoiceListPeriodPage.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/records/FilterPeriods.h"
#include "app/records/LProfile.h"
#include "app/webpages/LWebRecordEditorPage.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "app/webpages/WebPeriodScripts.h"
#include "framework/core/LDate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebRequest.h"

namespace {

// Submit compares the posted text with the first entry and with its own literals for "記録済み" and
// "下書き". Any other text becomes the kind's otherType, so a caption changed only here would be sent
// to the list as "recurring".
const char* const kTypeNames[] = {"全て", "記録済み", "下書き", "定期", nullptr};

// Filled in by position, so the order must follow the members of LListPeriodKind.
const LListPeriodKind kInvoicePeriodKind = {"請求書の期間を選択", "請求書を表示", "help/selectinvoiceperiodweb.html",
                                            kTypeNames, "請求書を選択：", "invoicelist", "recurring", true};

// A changed period sends its index to "prdselchange" and hands the reply to UpdateCustInfo. The
// request is asynchronous, so enablectls runs before the new dates arrive. The literal 1001 is
// kPeriodPagePeriodId and must change with it.
constexpr const char* kPeriodScript =
    "function generateRequest() {\n"
    "  var r = new XMLHttpRequest();\n"
    "  r.open('GET', 'prdselchange?rps=' + document.getElementById('1001').selectedIndex, true);\n"
    "  r.onreadystatechange = function () { if (r.readyState == 4 && r.status == 200) UpdateCustInfo(r.responseText); };\n"
    "  r.send(null);\n"
    "  if (typeof enablectls == 'function') enablectls();\n"
    "}\n";

}  // namespace

LInvoiceListPeriodPage::LInvoiceListPeriodPage(LWebRequest& webRequest)
    : LInvoiceListPeriodPage(webRequest, kInvoicePeriodKind) {}

// Only the pointers are taken from the kind, so its strings and its table of names must outlive
// the page; string literals and static tables do.
LInvoiceListPeriodPage::LInvoiceListPeriodPage(LWebRequest& webRequest, const LListPeriodKind& kind)
    : LWebDialog(webRequest, 0),
      typeNames(kind.typeNames),
      typeLabel(kind.typeLabel),
      listPath(kind.listPath),
      otherType(kind.otherType),
      leaveOutOverdueCustomers(kind.leaveOutOverdueCustomers) {
    okCaption = kind.okCaption;
    SetTitle(kind.title);
    heading.Set(kind.title);
    SetDefaultCancelUrl("main");
    const LWebTopLink links[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {kind.helpPath, "ヘルプ", true},
                                 {nullptr, nullptr, false}};
    AddTopLinks(links);
    // The scripts go in through "%s", so percent signs inside them are not read as format
    // directives.
    AppendScriptFormat("%s", kWebDateReplyScript);
    AppendScriptFormat("%s", kPeriodScript);
}

bool LInvoiceListPeriodPage::CheckAccess() { return WebDialogCheckLogin(*this); }

// The dates start as the current month although the period stands at index 0, the choice for which
// the page's script disables the date buttons.
void LInvoiceListPeriodPage::Load() {
    char start[kShortTextSize], end[kShortTextSize];
    PeriodGetTexts(kPeriodThisMonth, start, end, WebPagesNow());
    SetValue(kPeriodPageStartId, start);
    SetValue(kPeriodPageEndId, end);
    SetIntValue(kPeriodPagePeriodId, 0);
    SetIntValue(kPeriodPageTypeId, 0);
}

void LInvoiceListPeriodPage::Build() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    // The business is the session's: the field carries no folder of the server's and
    // stays only for the row it gives the form's layout.
    AddHiddenField("profile", "");
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    std::vector<std::string> ids;
    LRecord customer;
    time_t now = WebPagesNow();
    // The enumerator may be null, and the same record object is refilled by each Next; the loop
    // ends once it is no longer bound.
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    for (; walk && customer.IsBound(); walk->Next(customer))
        if (!leaveOutOverdueCustomers || !CustomerOldestDueLongAgo(customer, now)) ids.push_back(customer.GetId());
    if (walk) walk->DeleteThis();
    // The pointers are taken only after ids is complete: a push_back that grows ids may move its
    // strings and leave earlier c_str() results dangling.
    std::vector<const char*> choices{"全て"};
    for (const std::string& id : ids) choices.push_back(id.c_str());
    choices.push_back(nullptr);
    AddDropDown(kPeriodPageCustomerId, "取引先を選択：", choices.data(), true, "");
    AddDropDown(kPeriodPageTypeId, typeLabel, typeNames, true, "");
    AddDropDown(kPeriodPagePeriodId, "期間を選択：", kFilterPeriodNames, true, "onchange=\"generateRequest();\"");
    IncludeScripts();
    AddDateField(kPeriodPageStartId, "開始日：");
    AddDateField(kPeriodPageEndId, "終了日：");
}

void LInvoiceListPeriodPage::WriteControlScripts() {
    // Both index lists end with -1. Indexes 1 to 7 open the date fields and 0 closes them, so a
    // period added to kFilterPeriodNames needs its index here as well.
    static const int kEnable[] = {1, 2, 3, 4, 5, 6, 7, -1};
    static const int kDisable[] = {0, -1};
    ScriptEnableBySelection(kPeriodPageStartId, kPeriodPagePeriodId, kEnable, kDisable);
    ScriptEnableBySelection(kPeriodPageEndId, kPeriodPagePeriodId, kEnable, kDisable);
    // The date picker buttons are separate elements, found by names such as "1002_datepick", and
    // need the same rule as the fields beside them.
    enableScript.AppendFormat(
        "var sel = document.getElementById('%d');var dateButton = document.getElementsByName('%d_datepick');"
        "for (var i = 0; i < dateButton.length; i++) dateButton[i].disabled = (sel.selectedIndex == 0);"
        "dateButton = document.getElementsByName('%d_datepick');"
        "for (var i = 0; i < dateButton.length; i++) dateButton[i].disabled = (sel.selectedIndex == 0);",
        kPeriodPagePeriodId, kPeriodPageStartId, kPeriodPageEndId);
}

bool LInvoiceListPeriodPage::ReadCheckedDates(char* start, char* end, long& period) {
    GetValueTrimmed(kPeriodPageStartId, start);
    GetValueTrimmed(kPeriodPageEndId, end);
    period = GetIntValue(kPeriodPagePeriodId);
    // Period 0 does not require dates; from period 1 on both must be filled in. Whatever the
    // period, both texts must also pass LDateTextIsValid.
    bool accepted = (period < 1 || (start[0] && end[0])) && LDateTextIsValid(start) && LDateTextIsValid(end);
    if (!accepted) {
        SetError(kPeriodPageStartId, "選択期間の日付が正しくありません。");
        return false;
    }
    time_t startTime = 0, endTime = 0;
    // The start counts from the first second of its day and the end to the last, so the same day
    // in both fields is a valid one-day range. The order is compared only when both dates are
    // given.
    if (start[0]) LDateTimeFromText(startTime, start, "00:00:00");
    if (end[0]) LDateTimeFromText(endTime, end, "23:59:59");
    if (start[0] && end[0] && endTime < startTime) {
        SetError(kPeriodPageEndId, "終了日は開始日以降でなければなりません。");
        return false;
    }
    return true;
}

bool LInvoiceListPeriodPage::Submit() {
    char start[kShortTextSize], end[kShortTextSize];
    long period = 0;
    if (!ReadCheckedDates(start, end, period)) return false;
    char typeText[kShortTextSize], customer[kShortTextSize];
    GetSelectText(kPeriodPageTypeId, typeText);
    // The customer goes into the address as the text shown, so the first choice arrives as "全て",
    // while the kind is translated to a code below.
    GetSelectText(kPeriodPageCustomerId, customer);
    // The first kind is "all" in every list ("全て", or the orders' drafts-and-recorded).
    const char* type = strcmp(typeText, typeNames[0]) == 0 ? "all"
                       : strcmp(typeText, "記録済み") == 0 ? "recorded"
                       : strcmp(typeText, "下書き") == 0   ? "draft"
                                                          : otherType;
    LStringLongTemplate<char> target;
    // With "記録済み" and period 2 the address begins "invoicelist?type=recorded&filterperiod=2". A
    // negative period, which ReadCheckedDates lets through, is sent as 0.
    target.AppendFormat("%s?type=%s&filterperiod=%ld&filterdatestart=%U&filterdateend=%U&filtercustomer=%U", listPath,
                        type, period < 0 ? 0L : period, start, end, customer);
    Redirect(target.GetText());
    return true;
}

void WebHandleInvoiceListPeriod(LWebRequest& request) {
    LInvoiceListPeriodPage page(request);
    page.Process();
}

void WebProcessListPeriod(LWebRequest& request, const LListPeriodKind& kind) {
    LInvoiceListPeriodPage page(request, kind);
    page.Process();
}
