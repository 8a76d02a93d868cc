/*
 * Asks for the recipient of an e-mailed invoice, payment receipt or refund receipt, and for how
 * the document travels. RunEmailDetailsDialog puts the dialog on the stack with the caller's
 * pointers in it; MakeControls lays out invoice wording, OnInit fills in values and rewords for
 * the kind, and OnOK writes the answers straight through those pointers. Nothing is handed back by
 * other means than these pointers and the bool result.
 */
#include "app/outputwindows/LEmailDetailsDialog.h"

#include <cstdio>

#include "framework/core/LTextUtils.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/net/LEmailAddressCursor.h"

namespace {

using D = LEmailDetailsDialog;
// Set only while DoModal runs, since the dialog it points to lives on the stack of
// RunEmailDetailsDialog.
LEmailDetailsDialog* g_current = nullptr;

// The offsets fit the 640 by 365 size given to Init: 18 + 604 leaves a right margin of 18, and the
// send button ends on the same edge, 522 + 100 = 622.
void MakeControls(LWindow* w, int x, int y, int withButtons) {
    w->CreateStaticTextAtRect(D::kPromptId, "請求書の送信先となる電子メールアドレスを入力してください：",
                              LStaticTextStyle(), x + 18, y + 14, 604, 21);
    w->CreateTextInputAtRect(D::kAddressId, LEditFlags(), x + 18, y + 40, 604);
    w->CreateCheckBox(D::kSaveId, "この取引先用にこの電子メールアドレスを保存する。", x + 18, y + 72, 604, 21);
    w->CreateGroupBoxAtRect(D::kGroupId, "", x + 18, y + 98, 604, 92);
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(D::kAttachId, "請求書をPDF形式で電子メールに添付する。", x + 30, y + 124, 578, 21);
    w->CreateRadioButton(D::kInsertId, "請求書を電子メール本文に挿入する。", x + 30, y + 150, 578, 21);
    w->CreateStaticTextAtRect(D::kMessageLabelId, "電子メールにコメントを記載することも可能です：", LStaticTextStyle(),
                              x + 18, y + 200, 604, 21);
    LEditFlags multi;
    multi.bBorder = true;
    w->CreateEditView(D::kMessageId, &multi, x + 18, y + 226, 604, 76);
    w->CreateSeparator(9501, x + 18, y + 312, 604);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 328);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 408, y + 328, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "送信", x + 522, y + 328, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

}  // namespace

// Keeps the pointers without copying, so their targets must outlive the dialog. Each may be null,
// which skips that value; a non-null address needs room for 260 bytes.
LEmailDetailsDialog::LEmailDetailsDialog(int kind_, char* address260, LStringLongTemplate<char>* extraText_,
                                         bool* saveAddress_, bool* attachPdf_, const char* saveLabel_)
    : kind(kind_), address(address260), extraText(extraText_), saveAddress(saveAddress_), attachPdf(attachPdf_),
      saveLabel(saveLabel_) {}

LEmailDetailsDialog* LEmailDetailsDialog::Current() { return g_current; }

void LEmailDetailsDialog::OnInit() {
    if (address) SetControlText(kAddressId, address);
    SetControlToolTip(kAddressId, "複数の電子メールアドレスがある場合はコンマで区切ってください");
    SetCheck(kSaveId, saveAddress && *saveAddress);
    // Three cases: null keeps the default label, an empty string hides the box, and other text
    // replaces the label.
    if (saveLabel) {
        if (*saveLabel) SetControlText(kSaveId, saveLabel);
        else ShowControl(kSaveId, false);
    }
    SetPlaceholderText(kMessageId, "[電子メールの本文を入力（任意）]");
    SetCheck(kAttachId, 1);
    // Kind 0 keeps the wording from MakeControls, so only receipts need new texts.
    if (kind == 2) {
        SetControlText(kPromptId, "返金明細書の送信先となる電子メールアドレスを入力してください：");
        SetControlText(kAttachId, "返金明細書をPDF形式で電子メールに添付する。");
        SetControlText(kInsertId, "返金明細書を電子メール本文に挿入する。");
    } else if (kind == 1) {
        SetControlText(kPromptId, "入金明細書の送信先となる電子メールアドレスを入力してください：");
        SetControlText(kAttachId, "入金明細書をPDF形式で電子メールに添付する。");
        SetControlText(kInsertId, "入金明細書を電子メール本文に挿入する。");
    }
    // The incoming value is not read: PDF is preselected above, and the flag stays false until
    // OnOK stores the choice.
    if (attachPdf) *attachPdf = false;
    CenterOnParent();
}

bool LEmailDetailsDialog::OnOK() {
    if (address) {
        char typed[260];
        CopyControlText(kAddressId, typed, sizeof typed);
        LStringTrim(typed);
        snprintf(address, 260, "%s", typed);
        // Returning false keeps the dialog open for a correction; the options below are then not
        // yet written.
        if (!LEmailIsValidAddressList(address)) {
            ShowBubbleTip(kAddressId, "有効な電子メールアドレスを入力してください", 2);
            return false;
        }
    }
    if (saveAddress) *saveAddress = GetCheck(kSaveId) != 0;
    if (attachPdf) *attachPdf = GetCheck(kAttachId) != 0;
    if (extraText) GetControlTextLong(kMessageId, *extraText);
    return true;
}

void LEmailDetailsDialog::OnHelp() {
    LWindowOpenHelpTopic(GetViewHandle(),
                         kind == 2 ? "refundemaildetails" : kind == 1 ? "paymentemaildetails" : "emaildetails");
}

bool RunEmailDetailsDialog(LWindow* parent, char* address260, bool* saveAddress, bool* attachPdf,
                           LStringLongTemplate<char>* extraText, const char* saveLabel, int kind) {
    LEmailDetailsDialog dialog(kind, address260, extraText, saveAddress, attachPdf, saveLabel);
    LDialogGenData desc;
    desc.Init("電子メールアドレス", 640, 365, MakeControls, false);
    g_current = &dialog;
    bool ok = dialog.DoModal(parent ? parent->GetViewHandle() : 0, desc);
    g_current = nullptr;
    // A dialog that was not accepted must not leave a request for an attachment behind.
    if (!ok && attachPdf) *attachPdf = false;
    return ok;
}
