#include "app/webpages/LInvoicePrintViewPage.h"

#include "app/records/LProfile.h"
#include "app/render/InvoiceRenderHtml.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

// The print mark goes to the server as a POST with the session's token: a link or an
// image on another site cannot add lines to an invoice's history.
constexpr const char* kPrintScript =
    "function initAJAXRequest(url) {req = new XMLHttpRequest();}\n"
    "function printPage() {\n"
    "  var bar = document.getElementById('ButtonTable');\n"
    "  var pad = document.getElementById('PaddingTable');\n"
    "  bar.style.visibility = 'hidden';\n"
    "  pad.style.display = 'none';\n"
    "  window.print();\n"
    "  var d = new Date();\n"
    "  var two = function(n) { return (n < 10 ? '0' : '') + n; };\n"
    "  var stamp = d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + ' ' +\n"
    "              d.toTimeString().split(' ')[0];\n"
    "  initAJAXRequest();\n"
    "  req.open('POST', 'invoiceprintlog', true);\n"
    "  req.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');\n"
    "  req.send('id=' + encodeURIComponent('%V') + '&currentDateTimeBrowser=' + encodeURIComponent(stamp) +\n"
    "           '&csrftoken=' + encodeURIComponent('%V'));\n"
    "  bar.style.visibility = 'visible';\n"
    "  pad.style.display = 'inline';\n"
    "}\n";

}  // namespace

LInvoicePrintViewPage::LInvoicePrintViewPage(LWebRequest& webRequest) : LWebPage(webRequest, "") {
    AppendScriptFormat(kPrintScript, request.GetParam("key"), LWebSessionToken(request));
}

bool LInvoicePrintViewPage::CheckAccess() { return WebCheckLogin(*this); }

void LInvoicePrintViewPage::WriteHead() {
    WriteStatusHtml();
    Write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orvanta</title>"
          "<style type=\"text/css\">@media print { #ButtonTable, #PaddingTable { display: none; } }</style>"
          "</head><body>"
          "<table id=\"PaddingTable\" border=\"0\" width=\"100%\" style=\"z-index: 0;\"><tr><td "
          "style=\"height:50px;\"></td></tr></table>");
}

void LInvoicePrintViewPage::Build() {
    const char* key = request.GetParam("key");
    const char* type = request.GetParam("type");
    int privileges = WebSessionPrivileges(request);
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LStringLongTemplate<char> message, html, text;
    {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord settings;
        misc.OpenRecord(settings, "Invoice");
        LStringLongTemplate<char> notes, footer;
        settings.GetLongString("NotesText", "", notes);
        settings.GetLongString("FooterText", "", footer);
        // The message is HTML: the business's own texts are escaped here.
        message.AppendFormat("%H<br><br>%H", notes.GetText(), footer.GetText());
        LStringLongTemplate<char> withBreaks;
        for (const char* p = message.GetText(); *p; p++) {
            if (*p == '\r') withBreaks.Append("<br>");
            else withBreaks.AppendChar(*p);
        }
        message.SetText(withBreaks.GetText());
    }
    InvoiceRenderHtml(profile, key, message.GetText(), html, text, true);
    // The document goes out as it is: no formatter sees its text.
    Write(html.GetText());
    Write("<table id=\"ButtonTable\" border=\"0\" width=\"100%\" style=\"position: fixed; top: 0px; left: 0px; "
          "background-color: white; z-index: 1;\"><tr>");
    if (request.GetParam("cfm")[0] == '1')
        Printf("<td align=\"left\"><p style=\"margin: 0px; font-size: 14px; font-weight: bold;\">Invoice %H has been "
               "successfully recorded.</p></td>",
               key);
    Printf("<td align=\"right\"><input type=button value=\"%H\" onclick=\"printPage();\" id=\"PrintButton\"/>", "印刷");
    if (privileges != 3)
        Printf("<input type=button value=\"%H\" onclick=\"window.location='invoiceprop?onok=invoicelist&amp;"
               "oncancel=invoicelist&amp;type=' + encodeURIComponent('%V');\" id=\"NewInvoiceButton\"/>",
               "新規請求書", type);
    Printf("<input type=button value=\"%H\" onclick=\"window.location='invoicelist?type=' + "
           "encodeURIComponent('%V');\" id=\"InvoiceListButton\"/>",
           "請求書一覧", type);
    Printf("<input type=button value=\"%H\" onclick=\"window.location='main';\" id=\"MainButton\"/>", "メイン");
    Write("</td><td width=\"5%\"></td></tr></table>");
}

void WebHandleInvoicePrintView(LWebRequest& request) {
    LInvoicePrintViewPage page(request);
    page.Process();
}
