#include "app/webpages/LInvoiceLogPage.h"

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr int kLogId = 8000;

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"invoicelist", "請求書一覧", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/recordslogweb.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

// The history of the invoice named by the request's "id" ("" when there is none).
void ReadHistory(LWebRequest& request, LStringLongTemplate<char>& out) {
    out.Empty();
    const char* id = request.GetParam("id");
    if (!WebIsSafeDocumentId(id)) return;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LInvoiceRecord invoice;
    if (ProfileFindInvoice(profile, invoice, id)) invoice.record.GetLongString("InvLog", "", out);
}

}  // namespace

LInvoiceLogPage::LInvoiceLogPage(LWebRequest& webRequest) : LWebRecordEditorPage(webRequest, 0) {
    sideColumnPercent = 6;
    const char* type = request.GetParam("type");
    // Opened from the list: キャンセル leads back to it unless the link names another page.
    const char* back = request.GetParam("cncl");
    LStringLongTemplate<char> cancel;
    cancel.AppendFormat("%s?type=%U", *back ? back : "invoicelist", *type ? type : "recorded");
    SetDefaultCancelUrl(LStringShortTemplate<char>(cancel.GetText()));
    okCaption = "履歴を保存";
    SetTitle("請求書の記録履歴");
    heading.Set("請求書の記録履歴");
    AddTopLinks(kTopLinks);
    // Only saving needs a history; キャンセル always leads back.
    AppendScriptFormat("function testInput() {var f = document.getElementsByName('8000')[0];"
                       "var empty = !f || f.value.replace(/^\\s+|\\s+$/g, '') == '';"
                       "var b = document.getElementsByName('submit');"
                       "for (var i = 0; i < b.length; i++) if (b[i].value == '%s') b[i].disabled = empty;}\n"
                       "window.addEventListener('load', testInput);\n",
                       okCaption);
}

void LInvoiceLogPage::Load() {
    LStringLongTemplate<char> history;
    ReadHistory(request, history);
    SetValue(kLogId, history.GetText());
}

void LInvoiceLogPage::Build() {
    WebAddBusinessNameField(*this);
    const char* type = request.GetParam("type");
    AddHiddenField("type", *type ? type : "recorded");
    AddHiddenField("id", request.GetParam("id"));
    // The history holds what was printed, e-mailed or faxed: say so where there is none.
    if (!*GetValue(kLogId)) AddStaticText("この請求書はまだ印刷、電子メール送信、Fax送信されていません。");
    AddReadOnlyTextArea(kLogId, 20);
}

bool LInvoiceLogPage::Submit() {
    LStringLongTemplate<char> history, value;
    ReadHistory(request, history);
    // Encoded, so that "&" and "=" in the history come back as they are.
    value.AppendFormat("text=%U&name=%U", history.GetText(), request.GetParam("id"));
    request.session.SetValue("generateLog", value.GetText());
    Redirect("reportredirect?download=generatelog&redirect=invoicelist%3Ftype%3Drecorded&downloadTime=1&"
             "redirectTime=4000");
    return true;
}

void WebHandleInvoiceLog(LWebRequest& request) {
    LInvoiceLogPage page(request);
    page.Process();
}
