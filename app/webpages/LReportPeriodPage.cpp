/*
 * Asks for a report's period, customers and sort order, and produces the report in a later
 * request. Build writes the form according to the flags in the request, and Submit checks the
 * posted values and packs them into one query text in the session value "periodReport". The
 * generate handler parses that text, builds the report from the session's business and sends a
 * PDF, a CSV or a message when there are no rows. A small handler in between answers the form's
 * script with the dates of a chosen preset. The keys Submit writes and the generate handler reads
 * must stay the same.
 */
#include "app/webpages/LReportPeriodPage.h"

#include <cstdlib>
#include <cstring>

#include "app/records/CustomerUtilities.h"
#include "app/records/LProfile.h"
#include "app/reports/LReportGenerator.h"
#include "app/reports/ReportKinds.h"
#include "app/webpages/LWebRecordEditorPage.h"
#include "app/webpages/WebDownloads.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "app/webpages/WebPeriodScripts.h"
#include "app/webpages/WebReportDownloads.h"
#include "app/webpages/WebReportKinds.h"
#include "app/webpages/WebReportPeriodBounds.h"
#include "app/records/BusinessFormat.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebParams.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/webreportperiod.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// The position is what counts: the script sends the selected index as "rps", so choosing 先月 asks
// for preset 2. Reordering the captions means changing WebReportPresetTexts too.
const char* const kPresets[] = {"選択", "今月", "先月", "今年", "去年", nullptr};
// The chosen index travels to the report as "reportSubType", 0 for the first entry and 1 for the
// second.
const char* const kTaxKinds[] = {"見越計上(支払い済み/未払い)", "現金（支払済み）", nullptr};

// A posted customer table longer than this is not read further (each row is a check
// box and an id; no business offers a form of that many).
constexpr long kMaxCustomerRows = 100000;

// The preset list is found by the literal id 1001, which has to equal kReportFormPresetId.
constexpr const char* kRequestScript =
    "function cbCustSelChange(url) { initAJAXRequest(url); }\n"
    "function generateRequest() {\n"
    "  cbCustSelChange('cbrpselchange?rps=' + document.getElementById('1001').selectedIndex);\n"
    "}\n"
    "function processCallBack(r) { if (r.readyState == 4 && r.status == 200) UpdateCustInfo(r.responseText); }\n";

// Works on literal ids: 1005 is the select-all box and row k has its box at 2000 + 2 * k, so three
// customers use 2000, 2002 and 2004. These must match kReportFormAllId and
// kReportFormFirstCheckId. Setting a box from script raises no change event, so CheckAll does not
// call back into doOnChangeCustomer. The generate button is found by its caption, which must stay
// equal to okCaption.
constexpr const char* kFormScript =
    "function customerBoxes() {\n"
    "  var count = document.getElementById('rowscount'), boxes = [];\n"
    "  for (var k = 0; count && k < parseInt(count.value, 10); k++) {\n"
    "    var box = document.getElementById(String(2000 + 2 * k));\n"
    "    if (box) boxes.push(box);\n"
    "  }\n"
    "  return boxes;\n"
    "}\n"
    "function doOnChangeCustomer() {\n"
    "  var boxes = customerBoxes(), all = true;\n"
    "  for (var i = 0; i < boxes.length; i++) if (!boxes[i].checked) all = false;\n"
    "  document.getElementById('1005').checked = all;\n"
    "}\n"
    // One listener for the customer table's boxes, not a handler written into each of
    // thousands of them: those cost the browser more than the rows themselves.
    "document.addEventListener('change', function (event) {\n"
    "  var box = event.target;\n"
    "  if (box && box.type == 'checkbox' && /^check\\d+$/.test(box.name)) doOnChangeCustomer();\n"
    "});\n"
    "function CheckAll() {\n"
    "  var all = document.getElementById('1005');\n"
    "  if (!all) return;\n"
    "  var boxes = customerBoxes();\n"
    "  for (var i = 0; i < boxes.length; i++) boxes[i].checked = all.checked;\n"
    "}\n"
    "function disableGenerateButton() {\n"
    "  var inputs = document.getElementsByTagName('input');\n"
    "  for (var i = 0; i < inputs.length; i++)\n"
    "    if (inputs[i].type == 'submit' && trimAll(inputs[i].value) == '作成') inputs[i].disabled = true;\n"
    "}\n";

// Returns false with out at 0 for an empty or invalid date. The clock text sets the time of day,
// which lets the caller stretch a period from the start of its first day to the end of its last.
bool DateOf(const char* text, const char* clock, time_t& out) {
    out = 0;
    if (!*text || !LDateTextIsValid(text)) return false;
    LDateTimeFromText(out, text, clock);
    return true;
}

}  // namespace

LReportPeriodPage::LReportPeriodPage(LWebRequest& webRequest) : LWebDialog(webRequest, 0) {
    const LStringTreeMap& p = request.parameters;
    const char* reportText = request.GetParam("report");
    // Without a "report" parameter the kind is -1, and the heading falls back to the general
    // caption when no report kind is found.
    kind = *reportText ? atoi(reportText) : -1;
    withCustomers = WebGetBoolParam(p, "withcustomers", false);
    withCustomerList = WebGetBoolParam(p, "withcustomerlist", false);
    withCustomerOnly = WebGetBoolParam(p, "withcustomeronly", false);
    sorted = WebGetBoolParam(p, "sorted", true);
    okCaption = "作成";
    SetTitle("報告書");
    const WebReportKind* reportKind = WebReportKindOf(kind);
    heading.Set(reportKind ? reportKind->caption : "報告書");
    SetDefaultCancelUrl("reports");
    AddTopLinks(kTopLinks);
    // Each script is passed as an argument to "%s", so a percent sign inside it is not taken for a
    // format.
    AppendScriptFormat("%s", kWebAjaxRequestScript);
    AppendScriptFormat("%s", kRequestScript);
    AppendScriptFormat("%s", kWebDateReplyScript);
    AppendScriptFormat("%s", kFormScript);
}

bool LReportPeriodPage::CheckAccess() { return WebDialogCheckLogin(*this); }

// Starting values: a period worked out from the present time, all customers ticked, descending
// order, and an empty CSV value, which Submit reads as PDF.
void LReportPeriodPage::Load() {
    char start[kShortTextSize], end[kShortTextSize];
    PeriodMonthToDateTexts(start, end, WebPagesNow());
    SetValue(kReportFormStartId, start);
    SetValue(kReportFormEndId, end);
    SetValue(kReportFormAllId, "1");
    SetValue(kReportFormCsvId, "");
    SetRadio(kReportFormDescendingId, true);
    // The form opens on the report's default column, as the desktop's dialogs do.
    if (const ReportKind* entry = WebReportTableEntry(kind)) SetIntValue(kReportFormSortId, entry->defaultColumn);
}

// withCustomers wins over the two list flags and gives a drop-down of one customer; otherwise
// either list flag gives a table of tick boxes. withCustomerOnly leaves out the period and the
// order. Submit repeats these tests, so a change here belongs there as well.
void LReportPeriodPage::Build() {
    LProfile business;
    WebOpenSessionBusiness(request, business);
    AddHiddenIntField("report", kind);
    // The business is the session's (Submit reads no posted one): the field carries no
    // folder of the server's and stays only for the row it gives the form's layout.
    AddHiddenField("profile", "");
    AddHiddenField("withcustomers", withCustomers ? "1" : "0");
    // The date fields' script files before the customer table: the browser lays out all
    // it has parsed again at each script file it halts for, and a file after a table of
    // thousands of customers cost a layout of the whole table.
    if (!withCustomerOnly) IncludeScripts();
    if (withCustomers) {
        LStringListTemplate<char> names;
        CollectCustomerNames(business, names, false);
        const char* const* items = names.GetItems();
        // The array borrows the strings held by names and needs one slot more for the closing
        // null: three customers take four slots.
        std::unique_ptr<const char*[]> captions(new const char*[names.GetCount() + 1]);
        for (uint64_t i = 0; i < names.GetCount(); i++) captions[i] = items[i];
        captions[names.GetCount()] = nullptr;
        AddDropDown(kReportFormCustomerId, "取引先を選択：", captions.get(), true, "");
    } else if (withCustomerList || withCustomerOnly) {
        AddStaticText("取引先を選択：");
        AddCheckBox(kReportFormAllId, "全て選択", true);
        LStringListTemplate<char> names;
        CollectCustomerNames(business, names, true);
        LWebListTable table;
        table.AddColumn("", 2, kWebAlignLeft, false, nullptr);
        table.AddColumn("取引先", 60, kWebAlignLeft, false, nullptr);
        table.AddColumn("", 0, kWebAlignLeft, false, nullptr);
        for (uint64_t k = 0; k < names.GetCount(); k++) {
            // Each row takes two ids, an even one for the box and the next for the hidden name.
            // With a first id of 2000, row 2 gets 2004 and 2005.
            int box = kReportFormFirstCheckId + 2 * int(k);
            LWebListRow* row = new LWebListRow;
            row->AddCell("<input type=checkbox name=\"check%d\" id=\"%d\" value=\"1\" checked>", box, box);
            row->AddCell("%H", names.Get(k));
            // The hidden name is posted whether or not the row is ticked; only the box's own field
            // tells Submit that the customer was chosen.
            row->AddCell("<input type=hidden name=\"%d\" id=\"%d\" value=\"%H\">", box + 1, box + 1, names.Get(k));
            table.AddRow(row);
        }
        table.scrollHeight = 100;
        BeginRow(kWebNoControl, true, 0);
        WebWriteScrollTable(table, *this, 100, kReportFormTableId, "");
        EndRow();
        // The constructor reads these flags from the request, so the form has to post them back
        // for Submit to take the same branch.
        AddHiddenField("withcustomerlist", withCustomerList ? "1" : "0");
        AddHiddenField("withcustomeronly", withCustomerOnly ? "1" : "0");
        AddHiddenIntField("rowscount", long(names.GetCount()));
    }
    if (!withCustomerOnly) {
        AddDropDown(kReportFormPresetId, "期間を選択：", kPresets, true, "onchange=\"generateRequest();\"");
        AddDateField(kReportFormStartId, "開始日：");
        AddDateField(kReportFormEndId, "終了日：");
    }
    const WebReportKind* reportKind = WebReportKindOf(kind);
    // Report 13 gets the choice of tax kind in place of a sort column. Submit sends 0 for
    // whichever of the two values comes back negative.
    if (kind == 13) {
        AddDropDown(kReportFormTaxKindId, "報告書の種類:", kTaxKinds, true, "");
        AddCheckBox(kReportFormCsvId, "報告書をCSVファイルに保存", false);
    } else {
        AddCheckBox(kReportFormCsvId, "報告書をCSVファイルに保存", false);
        if (reportKind && reportKind->sorted) {
            const ReportKind* entry = WebReportTableEntry(kind);
            AddDropDown(kReportFormSortId, "このカラムを基準に並べ替え：", entry->sortChoices, true, "");
        }
    }
    if (!withCustomerOnly && sorted) {
        AddRadio(kReportFormDescendingId, "降順", false, false, true);
        AddRadio(kReportFormAscendingId, "昇順", false, false, true);
    }
}

void LReportPeriodPage::WriteControlScripts() {
    // The rows are written ticked, and CheckAll then brings them to the state of the select-all
    // box.
    if (!withCustomers && (withCustomerList || withCustomerOnly)) enableScript.SetText("CheckAll();");
}

// Checks the customers first and then the dates, stopping at the first error with its message at
// the control. The session value is set only after every check has passed.
bool LReportPeriodPage::Submit() {
    char start[kShortTextSize], end[kShortTextSize], customer[kShortTextSize];
    GetValueTrimmed(kReportFormStartId, start);
    GetValueTrimmed(kReportFormEndId, end);
    GetSelectText(kReportFormCustomerId, customer);
    bool list = !withCustomers && (withCustomerList || withCustomerOnly);
    LStringLongTemplate<char> chosen;
    int count = 0;
    if (list) {
        // A missing or non-numeric count reads as 0 and a negative one runs no turns, so both end
        // in the message about choosing a customer.
        long rows = atol(request.GetParam("rowscount"));
        if (rows > kMaxCustomerRows) rows = kMaxCustomerRows;
        for (long k = 0; k < rows; k++) {
            char name[32];
            snprintf(name, sizeof name, "check%ld", kReportFormFirstCheckId + 2 * k);
            // A browser posts a box only when it is ticked, so an empty value means the row is
            // skipped. The kept names are numbered without gaps: ticks in rows 0 and 2 become
            // multiCus0 and multiCus1.
            if (!*request.GetParam(name)) continue;
            chosen.AppendFormat("multiCus%d=%U&", count++, GetValue(int(kReportFormFirstCheckId + 2 * k + 1)));
        }
        if (count == 0) {
            SetError(kReportFormAllId, "取引先を選択してください。");
            return false;
        }
    }
    // The customer-only form has no date fields, so demanding dates here would make it impossible
    // to submit.
    if (!withCustomerOnly) {
        time_t startTime = 0, endTime = 0;
        if (!DateOf(start, "00:00:00", startTime)) {
            SetError(kReportFormStartId, "開始日を入力してください。");
            return false;
        }
        if (!DateOf(end, "23:59:59", endTime)) {
            SetError(kReportFormEndId, "終了日を入力してください。");
            return false;
        }
        // The same day in both fields passes, since it runs from 00:00:00 to 23:59:59.
        if (endTime < startTime) {
            SetError(kReportFormEndId, "終了日は開始日以降でなければなりません。");
            return false;
        }
    }
    LStringLongTemplate<char> query;
    query.Append(*GetValue(kReportFormCsvId) ? "outputType=csv&" : "outputType=pdf&");
    query.AppendFormat("bShowWithCustomerList=%d&periodStart=%U&periodEnd=%U&sortColumn=%ld&sortAscending=%d&",
                       list ? 1 : 0, start, end, GetIntValue(kReportFormSortId) < 0 ? 0L : GetIntValue(kReportFormSortId),
                       IsRadioChecked(kReportFormAscendingId) ? 1 : 0);
    // The chosen text already ends in "&", so the next key can follow it directly.
    if (list) query.AppendFormat("iCustomers=%d&%s", count, chosen.GetText());
    query.AppendFormat("customer=%U&reportType=%d&profile=%U", customer, kind, request.session.GetValue("profile"));
    query.AppendFormat("&reportSubType=%ld", GetIntValue(kReportFormTaxKindId) < 0 ? 0L : GetIntValue(kReportFormTaxKindId));
    // The session keeps one such value, so a later submit replaces the earlier choice. It has to
    // be set before the redirect, because the download takes its choices from here.
    request.session.SetValue("periodReport", query.GetText());
    Redirect("reportredirect?download=generatereportperiod&redirect=reports&downloadTime=1&redirectTime=60000");
    return true;
}

void WebHandleReportPeriod(LWebRequest& request) {
    LReportPeriodPage page(request);
    page.Process();
}

void WebHandleCbRpSelChange(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    char start[kShortTextSize], end[kShortTextSize];
    // A missing "rps" counts as preset 0.
    WebReportPresetTexts(atoi(request.GetParam("rps", "0")), WebPagesNow(), start, end);
    LStringLongTemplate<char> body;
    body.AppendFormat(" datestart=%U&dateend=%U", start, end);
    WebSendAjaxReply(request, body);
}

void WebHandleGenerateReportPeriod(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringTreeMap values;
    WebParseSessionQuery(request, "periodReport", values);
    WebReportChoice choice;
    choice.kind = atoi(values.Get("reportType", "0"));
    const WebReportKind* kind = WebReportKindOf(choice.kind);
    // Stops unknown kinds and those WebReportIsDirect names before a business is opened; past this
    // point kind is not null, which the download names below rely on.
    if (!kind || WebReportIsDirect(choice.kind)) {
        WebAnswerNothing(request);
        return;
    }
    // The session's own business: the "profile" kept in the value is not followed.
    LProfile business;
    WebOpenSessionBusiness(request, business);
    LDateTimeFromText(choice.period.start, values.Get("periodStart", ""), "0:0:0");
    // The end is again taken to the last second of its day, so entries of the closing day fall
    // within the period.
    LDateTimeFromText(choice.period.end, values.Get("periodEnd", ""), "23:59:59");
    choice.sortColumn = atoi(values.Get("sortColumn", "0"));
    choice.ascending = atoi(values.Get("sortAscending", "0")) != 0;
    choice.subType = atoi(values.Get("reportSubType", "0"));
    choice.customer.Set(values.Get("customer", ""));
    if (atoi(values.Get("bShowWithCustomerList", "0")) != 0) {
        // The count is capped once more because it is read back from text. With iCustomers=2 the
        // loop reads multiCus0 and multiCus1, the gapless numbering Submit wrote.
        long n = atol(values.Get("iCustomers", "0"));
        if (n > kMaxCustomerRows) n = kMaxCustomerRows;
        for (long i = 0; i < n; i++) {
            char key[32];
            snprintf(key, sizeof key, "multiCus%ld", i);
            choice.customers.Add(values.Get(key, ""));
        }
    }
    std::unique_ptr<LReportGenerator> report = WebMakePeriodReport(business, choice);
    if (!report) {
        WebAnswerNothing(request);
        return;
    }
    // Set before any of the three answers, so the message page and both downloads alike go out
    // with keep-alive off.
    request.keepAlive = false;
    // The empty report is tested first, so it gives a message page rather than an empty file. Only
    // the exact text "pdf" gives a PDF; any other output type, or none, gives the CSV.
    if (report->GetCount() < 1) WebWriteMessageOk(request, "reports", "この報告書に関する情報はありません。");
    else if (strcmp(values.Get("outputType", ""), "pdf") == 0) WebSendPdfDownload(request, report->GetRef(), kind->downloadName);
    else WebSendCsvDownload(request, report->GetTable(), kind->downloadName);
}
