/*
 * Renders the invoice named by the request's "key" as HTML and shows it with the shared print
 * view's button bar. The constructor gives the base class the invoice's table and adds the print
 * script; Build opens the session's business, reads the message, renders and writes. In the
 * browser, afterPrint posts the id, the browser's local time and the session's token to
 * "invoiceprintlog".
 */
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
    "function afterPrint() {\n"
    "  var d = new Date();\n"
    "  var two = function(n) { return (n < 10 ? '0' : '') + n; };\n"
    "  var stamp = d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + ' ' +\n"
    "              d.toTimeString().split(' ')[0];\n"
    "  initAJAXRequest();\n"
    "  req.open('POST', 'invoiceprintlog', true);\n"
    "  req.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');\n"
    "  req.send('id=' + encodeURIComponent('%V') + '&currentDateTimeBrowser=' + encodeURIComponent(stamp) +\n"
    "           '&csrftoken=' + encodeURIComponent('%V'));\n"
    "}\n";

// Filled in by position, so the order must follow the declaration of LPrintViewKind.
const LPrintViewKind kInvoicePrintKind = {"Invoice",         "Invoice",           "invoiceprop",
                                          "新規請求書",      "NewInvoiceButton",  "invoicelist",
                                          "請求書一覧",      "InvoiceListButton", nullptr};

}  // namespace

LInvoicePrintViewPage::LInvoicePrintViewPage(LWebRequest& webRequest)
    : LDocumentPrintViewPage(webRequest, kInvoicePrintKind) {
    // The script is itself the format string: its two "%V" places take the key and then the token,
    // in that order, and a percent sign added to it would be read as a directive.
    AppendScriptFormat(kPrintScript, request.GetParam("key"), LWebSessionToken(request));
}

void LInvoicePrintViewPage::Build() {
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LStringLongTemplate<char> message, html, text;
    // Must come before the rendering, which takes the message as input.
    ReadMessage(profile, message);
    InvoiceRenderHtml(profile, request.GetParam("key"), message.GetText(), html, text, true);
    WriteDocumentAndBar(html.GetText());
}

void WebHandleInvoicePrintView(LWebRequest& request) {
    LInvoicePrintViewPage page(request);
    page.Process();
}
