/*
 * Asks how a payment is being received: the amount, then cash or check with a check number.
 * RunPayNowDialog builds the dialog on the caller's amount, Run shows it modally, and OnInit fills
 * the controls from the members. OnOK reads the controls back into those members, and only after
 * an accepted run are they copied out to the caller.
 */
#include "app/editors/LPayNowDialog.h"

#include <cstring>

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {

LPayNowDialog* g_current = nullptr;

// The positions are offsets from x and y, so the block can be placed elsewhere; withButtons of 0
// leaves out the bottom row with help, cancel and OK.
void PayNowLayout(LWindow* w, int x, int y, int withButtons) {
    w->CreateStaticTextAtRect(kPayNowAmountLabelId, "請求金額：", LStaticTextStyle(), x + 18, y + 16, 214, 21);
    LEditFlags amount;
    amount.alignment = 2;
    w->CreateTextInputAtRect(kPayNowAmountId, amount, x + 240, y + 14, 222);
    w->CreateGroupBoxAtRect(kPayNowGroupId, "入金方法", x + 18, y + 46, 444, 114);
    w->CreateRadioButtonGroup();
    w->CreateRadioButton(kPayNowCashId, "現金", x + 30, y + 72, 418, 21);
    w->CreateRadioButton(kPayNowCheckId, "小切手", x + 30, y + 98, 418, 21);
    w->CreateStaticTextAtRect(kPayNowCheckNumberLabelId, "小切手番号：", LStaticTextStyle(), x + 30, y + 126, 202, 21);
    w->CreateTextInputAtRect(kPayNowCheckNumberId, LEditFlags(), x + 240, y + 124, 208);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 170);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 170, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "受領", x + 362, y + 170, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

}  // namespace

// A null method becomes empty text. The business and customer pointers are kept, not copied, so
// both objects must outlive the dialog.
LPayNowDialog::LPayNowDialog(LProfile* b, const char* m, int64_t a, LRecord* c)
    : amount(a), business(b), customer(c), m_typed(*this, b->currencyFormat) {
    LTextCopyUtf8(method, m ? m : "", sizeof method);
}

LPayNowDialog* LPayNowDialog::Current() { return g_current; }

bool LPayNowDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("入金方法を選択", 480, 207, PayNowLayout, false);
    // The previous pointer is put back after the modal loop, so a nested run leaves Current()
    // naming the outer dialog again.
    LPayNowDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

void LPayNowDialog::OnInit() {
    SetButtonText(kCommandOK, "受領");
    char text[260];
    business->currencyFormat.FormatAmount(amount, text, "", false);
    SetControlText(kPayNowAmountId, text);
    SetEndEditCommand(kPayNowAmountId, kPayNowAmountEditedCommand);
    // Any method other than the exact check text, the empty one included, starts as cash.
    SetCheck(strcmp(method, "小切手") == 0 ? kPayNowCheckId : kPayNowCashId, 1);
    SetPlaceholderText(kPayNowCheckNumberId, "小切手番号を入力");
}

void LPayNowDialog::UpdateControls() { EnableControl(kPayNowCheckNumberId, GetCheck(kPayNowCheckId)); }

void LPayNowDialog::OnCommand(int id, int extraDetail) {
    if (id == kPayNowAmountEditedCommand) {
        // Only an amount that reads is taken and shown formatted; any other stays as typed.
        LTypedValue value;
        if (m_typed.Leave(kPayNowAmountId, kPayNowAmountRule, value) != LTypedLeft::kRead) return;
        amount = value.amount;
        char text[260];
        business->currencyFormat.FormatAmount(amount, text, "", false);
        m_typed.Show(kPayNowAmountId, text);
        return;
    }
    // The base handles the command first; the refresh then lets a switch between cash and check
    // enable or disable the number field.
    LDialog::OnCommand(id, extraDetail);
    UpdateControls();
}

bool LPayNowDialog::OnOK() {
    // The amount as typed, whether or not its editing ended.
    LTypedValue value;
    if (!m_typed.Take(kPayNowAmountId, kPayNowAmountRule, value)) return false;
    amount = value.amount;
    // Zero passes; only amounts below it are refused, with the tip at the field.
    if (amount < 0) {
        ShowBubbleTip(kPayNowAmountId, "請求書を確認し正数を入力してください。");
        return false;
    }
    if (GetCheck(kPayNowCheckId)) {
        LTextCopyUtf8(method, "小切手", sizeof method);
        GetControlTextTrimmed(kPayNowCheckNumberId, checkNumber);
    } else {
        LTextCopyUtf8(method, "現金", sizeof method);
        // A number typed before switching back to cash is dropped here.
        checkNumber[0] = 0;
    }
    return true;
}

void LPayNowDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "invoicepaynow"); }

// On cancel, amount and both buffers stay as the caller had them. Each buffer must hold 260 bytes,
// the size passed to the copies.
bool RunPayNowDialog(LViewHandle ownerView, LProfile& business, const char* customer, int64_t& amount, char* method260,
                     char* checkNumber260) {
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord record;
    customers.OpenRecord(record, customer ? customer : "");
    LPayNowDialog dialog(&business, "", amount, &record);
    if (!dialog.Run(ownerView)) return false;
    amount = dialog.amount;
    LTextCopyUtf8(method260, dialog.method, 260);
    LTextCopyUtf8(checkNumber260, dialog.checkNumber, 260);
    return true;
}
