/*
 * Writes the list of report kinds and answers the two requests its links set off. The link of a
 * direct kind runs generateReport, which asks WebHandleGetReportItemCount for the row count;
 * DisplayReport reads that reply and either shows an alert or moves the browser to generatereport,
 * where WebHandleGenerateReport builds the report anew and sends it. The other kinds link to
 * reportperiod, with a query that says what the form has to ask. Both handlers check the login
 * before they read a parameter.
 */
#include "app/webpages/LReportsPage.h"

#include <cstdlib>

#include "app/records/LProfile.h"
#include "app/reports/LReportGenerator.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "app/webpages/WebReportDownloads.h"
#include "app/webpages/WebPeriodScripts.h"
#include "app/webpages/WebReportKinds.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/reports.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

constexpr const char* kAjaxScript =
    "function processCallBack(r) { if (r.readyState == 4 && r.status == 200) DisplayReport(r.responseText); }\n"
    "function generateReport(repid, bCsv) { initAJAXRequest('getreportitemcount?rep=' + repid + '&csv=' + bCsv); }\n";

// Takes a reply such as " id=K&count=5&csv=1" apart and opens generatereport?report=K&csv=1.
// trimAll drops the blank that WebHandleGetReportItemCount puts before "id", without which that
// name would not match. A missing, empty or "0" count ends in the alert, and so does the reply for
// a kind that is not direct, because it stops after "count=".
constexpr const char* kDisplayScript =
    "function DisplayReport(string) {\n"
    "  var pairs = string.split('&'), id = null, csv = null, count = null;\n"
    "  for (var i = 0; i < pairs.length; i++) {\n"
    "    var at = pairs[i].indexOf('=');\n"
    "    if (at < 0) continue;\n"
    "    var name = trimAll(pairs[i].substring(0, at)), value = trimAll(pairs[i].substring(at + 1));\n"
    "    if (name == 'id') id = value;\n"
    "    if (name == 'csv') csv = value;\n"
    "    if (name == 'count') count = value;\n"
    "  }\n"
    "  if (count == null || count == '' || count == '0') {\n"
    "    alert('この報告書に関する情報はありません。');\n"
    "    return;\n"
    "  }\n"
    "  if (id != null) window.location = 'generatereport?report=' + id + (csv != null ? '&csv=' + csv : '');\n"
    "}\n";

}  // namespace

LReportsPage::LReportsPage(LWebRequest& request) : LWebListPage(request, "報告書") { AddTopLinks(kTopLinks); }

void LReportsPage::Build() {
    // Only once the login is checked: a request without a session keeps none.
    request.session.SetValue("id", "");
    // The scripts are passed as arguments of "%s", so a percent sign inside one is never read as a
    // format specifier.
    AppendScriptFormat("%s", kWebAjaxRequestScript);
    AppendScriptFormat("%s", kAjaxScript);
    AppendScriptFormat("%s", kWebDateReplyScript);
    AppendScriptFormat("%s", kDisplayScript);
    LWebListTable table;
    table.AddColumn("", 100, kWebAlignLeft, false, nullptr);
    for (int kind = 1; kind <= kWebReportKindCount; kind++) {
        const char* caption = WebReportKindOf(kind)->caption;
        LWebListRow* row = new LWebListRow;
        if (WebReportIsDirect(kind)) {
            // The second argument is 0 for PDF and 1 for CSV. It travels through the count request
            // and its reply back to generatereport, as the server does not store the choice.
            row->AddCell("<a href=\"javascript:generateReport(%d, 0)\">%H</a>&nbsp;&nbsp;"
                         "<a href=\"javascript:generateReport(%d, 1)\">%H</a>&nbsp;&nbsp;",
                         kind, caption, kind, "(CSV)");
        } else {
            // The query goes into the href through %s, unescaped, so its ampersands are already
            // written as entities. Kind 9 gives "reportperiod?withcustomers=1&amp;report=9", kind
            // 13 "reportperiod?report=13&amp;sorted=0".
            const char* query = kind == 6 || kind == 7 ? ""
                                : kind == 9            ? "withcustomers=1&amp;"
                                : kind == 12           ? "withcustomeronly=1&amp;"
                                : kind == 13           ? ""
                                                       : "withcustomerlist=1&amp;";
            row->AddCell("<a href=\"reportperiod?%sreport=%d%s\">%H</a>&nbsp;&nbsp;", query, kind,
                         kind == 13 ? "&amp;sorted=0" : "", caption);
        }
        table.AddRow(row);
    }
    IncludeScriptFile("table.js");
    table.Write(*this, 100, false);
    Write("<p>");
}

void WebHandleReports(LWebRequest& request) {
    LReportsPage page(request);
    page.Process();
}

void WebHandleGetReportItemCount(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    const char* repText = request.GetParam("rep");
    int kind = *repText ? atoi(repText) : -1;
    LStringShortTemplate<char> csv(request.GetParam("csv", "0"));
    LStringLongTemplate<char> body;
    body.AppendFormat(" id=%d&count=", kind);
    if (WebReportIsDirect(kind)) {
        LProfile business;
        WebOpenSessionBusiness(request, business);
        std::unique_ptr<LReportGenerator> report = WebMakeDirectReport(business, kind);
        // The csv value comes from the request and is echoed, so it is encoded; an ampersand in it
        // could otherwise start another pair in DisplayReport.
        body.AppendFormat("%d&csv=%U", report->GetCount(), csv.GetText());
    }
    WebSendAjaxReply(request, body);
}

void WebHandleGenerateReport(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    const char* reportText = request.GetParam("report");
    int kind = *reportText ? atoi(reportText) : -1;
    int csv = atoi(request.GetParam("csv", "0"));
    // Set before the branches, so it holds for the redirects as well as for the downloads.
    request.keepAlive = false;
    if (!WebReportIsDirect(kind)) {
        LWebRedirect(request, "reports");
        return;
    }
    LProfile business;
    WebOpenSessionBusiness(request, business);
    std::unique_ptr<LReportGenerator> report = WebMakeDirectReport(business, kind);
    const char* name = WebReportKindOf(kind)->downloadName;
    // The rows are counted again, because this address can be opened without the question before
    // it and the data may have changed since.
    if (report->GetCount() < 1) LWebRedirect(request, "reports");
    else if (csv != 0) WebSendCsvDownload(request, report->GetTable(), name);
    else WebSendPdfDownload(request, report->GetRef(), name);
}
