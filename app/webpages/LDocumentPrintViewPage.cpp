/*
 * Serves the printable view of one document: the body comes from the kind's render function and a
 * fixed button bar follows it. Build opens the session's business, has ReadMessage turn the stored
 * notes and footer into HTML, hands that to render and writes the result through
 * WriteDocumentAndBar. The print script queued by the constructor finds its elements by id, so
 * those ids must match the tables written in WriteHead and WriteDocumentAndBar.
 */
#include "app/webpages/LDocumentPrintViewPage.h"

#include "app/records/LProfile.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebRequest.h"

namespace {

// The bar is hidden while printing; a kind that notes the printing defines afterPrint.
constexpr const char* kPrintScript =
    "function printPage() {\n"
    "  var bar = document.getElementById('ButtonTable');\n"
    "  var pad = document.getElementById('PaddingTable');\n"
    "  bar.style.visibility = 'hidden';\n"
    "  pad.style.display = 'none';\n"
    "  window.print();\n"
    "  if (typeof afterPrint == 'function') afterPrint();\n"
    "  bar.style.visibility = 'visible';\n"
    "  pad.style.display = 'inline';\n"
    "}\n";

}  // namespace

// The kind is held by reference, so it must outlive the page.
LDocumentPrintViewPage::LDocumentPrintViewPage(LWebRequest& webRequest, const LPrintViewKind& printKind)
    : LWebPage(webRequest, ""), kind(printKind) {
    // The script goes in as an argument, so a percent sign added to it later is not read as a
    // format directive.
    AppendScriptFormat("%s", kPrintScript);
}

bool LDocumentPrintViewPage::CheckAccess() { return WebCheckLogin(*this); }

// The 50px padding table keeps the top of the document clear of the fixed bar. The print rule
// hides both tables even when printing starts from the browser's own menu, where printPage does
// not run.
void LDocumentPrintViewPage::WriteHead() {
    WriteStatusHtml();
    Write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orvanta</title>"
          "<style type=\"text/css\">@media print { #ButtonTable, #PaddingTable { display: none; } }</style>"
          "</head><body>"
          "<table id=\"PaddingTable\" border=\"0\" width=\"100%\" style=\"z-index: 0;\"><tr><td "
          "style=\"height:50px;\"></td></tr></table>");
}

void LDocumentPrintViewPage::Build() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LStringLongTemplate<char> message, html;
    ReadMessage(profile, message);
    // With a null render, html stays empty and the page shows only the bar.
    if (kind.render) kind.render(profile, request.GetParam("key"), message.GetText(), html, true);
    WriteDocumentAndBar(html.GetText());
}

void LDocumentPrintViewPage::ReadMessage(LProfile& profile, LStringLongTemplate<char>& message) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord settings;
    misc.OpenRecord(settings, kind.messageRecord);
    LStringLongTemplate<char> notes, footer, escaped;
    settings.GetLongString("NotesText", "", notes);
    settings.GetLongString("FooterText", "", footer);
    // The message is HTML: the business's own texts are escaped here.
    escaped.AppendFormat("%H<br><br>%H", notes.GetText(), footer.GetText());
    // Breaks go in after the escaping, which would otherwise turn the break tags into visible
    // text. A line feed is copied as it is, so a CR LF pair gives one break, not two.
    message.Empty();
    for (const char* p = escaped.GetText(); *p; p++) {
        if (*p == '\r') message.Append("<br>");
        else message.AppendChar(*p);
    }
}

void LDocumentPrintViewPage::WriteDocumentAndBar(const char* documentHtml) {
    const char* key = request.GetParam("key");
    const char* type = request.GetParam("type");
    Write(documentHtml);
    Write("<table id=\"ButtonTable\" border=\"0\" width=\"100%\" style=\"position: fixed; top: 0px; left: 0px; "
          "background-color: white; z-index: 1;\"><tr>");
    // Only the first character counts: "1" and "10" both show the message.
    if (request.GetParam("cfm")[0] == '1')
        Printf("<td align=\"left\"><p style=\"margin: 0px; font-size: 14px; font-weight: bold;\">%H %H has been "
               "successfully recorded.</p></td>",
               kind.recordedWord, key);
    Printf("<td align=\"right\"><input type=button value=\"%H\" onclick=\"printPage();\" id=\"PrintButton\"/>", "印刷");
    // Privilege level 3 gets no button for a new document, while list and main stay. Both onok and
    // oncancel name the kind's list, so the editor returns there either way.
    if (WebSessionPrivileges(request) != 3)
        Printf("<input type=button value=\"%H\" onclick=\"window.location='%H?onok=%H&amp;oncancel=%H&amp;type=' + "
               "encodeURIComponent('%V');\" id=\"%H\"/>",
               kind.newCaption, kind.editorPath, kind.listPath, kind.listPath, type, kind.newButtonId);
    Printf("<input type=button value=\"%H\" onclick=\"window.location='%H?type=' + encodeURIComponent('%V');\" "
           "id=\"%H\"/>",
           kind.listCaption, kind.listPath, type, kind.listButtonId);
    Printf("<input type=button value=\"%H\" onclick=\"window.location='main';\" id=\"MainButton\"/>", "メイン");
    Write("</td><td width=\"5%\"></td></tr></table>");
}

void WebProcessPrintView(LWebRequest& request, const LPrintViewKind& kind) {
    LDocumentPrintViewPage page(request, kind);
    page.Process();
}
