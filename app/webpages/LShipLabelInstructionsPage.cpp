/*
 * Takes the shipping instructions for an invoice and passes them on through the session. Build
 * carries the invoice id and the list type across the post; Submit stores the text and the invoice
 * reference, then redirects to reportredirect, whose query names the download and the list to
 * return to.
 */
#include "app/webpages/LShipLabelInstructionsPage.h"

#include "app/webpages/LWebRecordEditorPage.h"
#include "framework/web/LWebRequest.h"

namespace {

const LWebTopLink kTopLinks[] = {{"main", "メイン", false},
                                 {"invoicelist", "請求書一覧", false},
                                 {"logoff", "ログオフ", false},
                                 {"help/shiplabel.html", "ヘルプ", true},
                                 {nullptr, nullptr, false}};

constexpr int kInstructionsId = 103;

}  // namespace

LShipLabelInstructionsPage::LShipLabelInstructionsPage(LWebRequest& request) : LWebDialog(request, 0) {
    SetTitle("発送上の指示次項");
    heading.Set("発送上の指示次項");
    SetDefaultOkUrl("invoicelist");
    const char* type = request.GetParam("type");
    LStringLongTemplate<char> cancel;
    // Cancel returns to the list type the user came from, or to the plain list when none was
    // given.
    if (*type) cancel.AppendFormat("invoicelist?type=%U", type);
    else cancel.SetText("invoicelist");
    LStringShortTemplate<char> cut(cancel.GetText());
    SetDefaultCancelUrl(cut);
    AddTopLinks(kTopLinks);
    buttonsAtTop = false;
}

bool LShipLabelInstructionsPage::CheckAccess() { return WebDialogCheckLogin(*this); }

void LShipLabelInstructionsPage::Build() {
    // Submit reads id and type from the request again, so the form has to carry them; an absent
    // one gets no field.
    if (*request.GetParam("id")) AddHiddenField("id", request.GetParam("id"));
    if (*request.GetParam("type")) AddHiddenField("type", request.GetParam("type"));
    AddTextField(kInstructionsId, "発送上の指示事項をご記入ください：", 24);
}

bool LShipLabelInstructionsPage::Submit() {
    LStringLongTemplate<char> instructions;
    GetValueLongTrimmed(kInstructionsId, instructions);
    // Both session values are set before the redirect, because the download is a request of its
    // own and finds them there.
    request.session.SetValue("instructions", instructions.GetText());
    LStringLongTemplate<char> download;
    download.AppendFormat("id=%s&profile=%s", request.GetParam("id"), request.session.GetValue("profile"));
    request.session.SetValue("shipLabelSaveAsPDF", download.GetText());
    const char* type = request.GetParam("type");
    // The address travels inside another address's query: its parts are encoded.
    LStringLongTemplate<char> back, target;
    // Without a type the return address is "invoicelist?type=All", unlike the cancel address,
    // which then has no type.
    back.AppendFormat("invoicelist?type=%s", *type ? type : "All");
    target.AppendFormat("reportredirect?download=shiplabelsaveaspdf&id=%U&redirect=%U&downloadTime=1&redirectTime=8000",
                        request.GetParam("id"), back.GetText());
    LStringShortTemplate<char> cut(target.GetText());
    Redirect(cut);
    return true;
}
