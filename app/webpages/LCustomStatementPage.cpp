/*
 * Lets the user choose the period of one customer's statement and then either mails the PDF at
 * once or hands it to a second request for download. Submit checks the choice first. For mailing
 * it opens the customer and sends within the same request; for a download it only stores the
 * choice in the session under "generateStatement" and redirects. WebHandleGenerateStatement later
 * parses that session value and sends the PDF, so it depends on Submit having stored it. Both
 * paths build their StatementRef through MakeRef, so the same mode and days give the same period
 * either way.
 */
#include "app/webpages/LCustomStatementPage.h"

#include <cstdlib>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/PaperGeometry.h"
#include "app/render/StatementRef.h"
#include "app/output/CustomerStatementEmail.h"
#include "app/webpages/LWebRecordEditorPage.h"
#include "app/webpages/WebDownloads.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "app/webpages/WebReportDownloads.h"
#include "app/records/BusinessFormat.h"
#include "framework/core/LDate.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/customstatementperiodweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// Both the button's caption and the posted "submit" value that Submit and SubmitPermitted compare
// with, so the three must go on sharing this constant.
constexpr const char* kEmailCaption = "メールを送信";

// The reference of a statement of customer for mode and the two typed days.
StatementRef MakeRef(LProfile* business, const char* customer, int mode, const char* start, const char* end) {
    StatementRef ref;
    ref.business = business;
    ref.customer = customer;
    ref.periodMode = mode;
    LDateTimeFromText(ref.periodStart, start, "0:0:0");
    // The end is the last second of its day, so one day typed in both fields covers that whole day
    // instead of an empty span.
    LDateTimeFromText(ref.periodEnd, end, "23:59:59");
    ref.sortByDate = true;
    ref.ascending = true;
    return ref;
}

}  // namespace

LCustomStatementPage::LCustomStatementPage(LWebRequest& webRequest) : LWebDialog(webRequest, 0) {
    okCaption = "作成";
    SetTitle("明細書");
    heading.Set("明細書");
    SetDefaultOkUrl("customerlist");
    LStringLongTemplate<char> question;
    question.AppendFormat("PDF形式の明細書を電子メールで%sに送付します。", request.GetParam("id"));
    // A view-only account gets no mail button. SubmitPermitted repeats the rule for the posted
    // form, since a post can name a button the page never showed.
    if (WebSessionPrivileges(request) != kWebPrivilegeViewOnly)
        AddConfirmButton(kEmailCaption, "customerlist", question.GetText());
    AddTopLinks(kTopLinks);
}

bool LCustomStatementPage::CheckAccess() { return WebDialogCheckLogin(*this); }

// A view-only account may download its statement but sends nothing in the business's name.
bool LCustomStatementPage::SubmitPermitted() {
    return strcmp(request.GetParam("submit"), kEmailCaption) != 0 ||
           WebSessionPrivileges(request) != kWebPrivilegeViewOnly;
}

// Month-to-date days are filled in although the automatic choice is selected, so switching to a
// typed period starts from usable values.
void LCustomStatementPage::Load() {
    char start[kShortTextSize], end[kShortTextSize];
    PeriodMonthToDateTexts(start, end, WebPagesNow());
    SetValue(kStatementStartId, start);
    SetValue(kStatementEndId, end);
    SetRadio(kStatementAutomaticId, true);
}

void LCustomStatementPage::Build() {
    AddHiddenField("id", request.GetParam("id"));
    WebAddBusinessNameField(*this);
    AddRadio(kStatementAutomaticId, "自動的に今月または最も古い支払い期日を使用", true, false, true);
    AddRadio(kStatementPeriodId, "明細書期間を入力する", true, false, true);
    IncludeScripts();
    AddDateField(kStatementStartId, "開始日：");
    AddDateField(kStatementEndId, "終了日：");
}

// Greys out both days and their pickers while the automatic choice is selected. Browsers do not
// post disabled inputs, so in that mode the days normally do not arrive, and Submit demands them
// only for a typed period.
void LCustomStatementPage::WriteControlScripts() {
    enableScript.AppendFormat(
        "var automatic = document.getElementById('%d').checked;"
        "document.getElementById('%d').disabled = automatic;document.getElementById('%d').disabled = automatic;"
        "var pickers = document.getElementsByName('%d_datepick');"
        "for (var i = 0; i < pickers.length; i++) pickers[i].disabled = automatic;"
        "pickers = document.getElementsByName('%d_datepick');"
        "for (var i = 0; i < pickers.length; i++) pickers[i].disabled = automatic;",
        kStatementAutomaticId, kStatementStartId, kStatementEndId, kStatementStartId, kStatementEndId);
}

bool LCustomStatementPage::Submit() {
    char start[kShortTextSize], end[kShortTextSize];
    GetValueTrimmed(kStatementStartId, start);
    GetValueTrimmed(kStatementEndId, end);
    // 0 is the automatic period and 1 the typed one; the same number travels as iMode and ends in
    // StatementRef::periodMode.
    int mode = IsRadioChecked(kStatementAutomaticId) ? 0 : 1;
    // A typed period must read as days: an unreadable one would silently become 1970.
    if (mode == 1 && (!*start || !LDateTextIsValid(start))) {
        SetError(kStatementStartId, "開始日を入力してください。");
        return false;
    }
    if (mode == 1 && (!*end || !LDateTextIsValid(end))) {
        SetError(kStatementEndId, "終了日を入力してください。");
        return false;
    }
    time_t startTime = 0, endTime = 0;
    LDateTimeFromText(startTime, start, "00:00:00");
    LDateTimeFromText(endTime, end, "23:59:59");
    // Start is taken at 00:00:00 and end at 23:59:59, so the 5th to the 5th passes, while the 5th
    // to the 4th is refused.
    if (*start && *end && endTime < startTime) {
        SetError(kStatementStartId, "終了日は開始日以降でなければなりません。");
        return false;
    }
    LStringShortTemplate<char> customerId(request.GetParam("id"));
    LProfile business;
    WebOpenSessionBusiness(request, business);
    if (strcmp(request.GetParam("submit"), kEmailCaption) == 0) {
        LRecordTable customers;
        customers.OpenFolder(business.dataFolder, "Customers");
        LRecord customer;
        if (!*customerId.GetText() || !customers.OpenRecord(customer, customerId)) {
            ShowErrorScript("予期しないエラーが発生しました。取引先一覧を開くことができませんでした。");
            return false;
        }
        StatementRef ref = MakeRef(&business, customer.GetId(), mode, start, end);
        LPlainTaskMonitor monitor;
        char message[kShortTextSize];
        // Zero means success; otherwise the message filled in by the call is shown and the form
        // stays open.
        if (CustomerEmailStatement(business, customer, GetPaperSize(&business), monitor, &ref, message) != 0) {
            ShowErrorScript(message);
            return false;
        }
        return true;
    }
    LStringLongTemplate<char> value;
    // The texts are escaped with %U because the value is parsed as a query again: a customer named
    // A&B must not split into two parameters.
    value.AppendFormat("profile=%U&customer=%U&iMode=%d&periodStart=%U&periodEnd=%U",
                       request.session.GetValue("profile"), customerId.GetText(), mode, start, end);
    request.session.SetValue("generateStatement", value.GetText());
    Redirect("reportredirect?download=generateStatement&redirect=customerlist&downloadTime=1&redirectTime=8000");
    return true;
}

void WebHandleCustomStatement(LWebRequest& request) {
    LCustomStatementPage page(request);
    page.Process();
}

// Runs outside the dialog class, so it makes its own login check before anything is read.
void WebHandleGenerateStatement(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringTreeMap values;
    WebParseSessionQuery(request, "generateStatement", values);
    // The session's own business: the "profile" kept in the value is not followed.
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LStringShortTemplate<char> customer(values.Get("customer", ""));
    // A value without iMode falls back to 0, the automatic period.
    StatementRef ref = MakeRef(&business, customer.GetText(), atoi(values.Get("iMode", "0")),
                               values.Get("periodStart", ""), values.Get("periodEnd", ""));
    WebSendStatementPdf(request, ref, "statement");
}
