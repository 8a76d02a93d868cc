/*
 * Lays out and runs the cash and check payment dialogs. Each Run function gives DoModal a layout
 * callback that creates the controls; OnInit then fills them, and OnOK checks the input and copies
 * it into the dialog's public fields. The caller owns the dialog object and reads those fields
 * after a true result. In the cash dialog, typing and leaving the cash field also come back
 * through OnCommand, which keeps the change and the formatting current.
 */
#include "app/editors/CashSaleDialogs.h"

#include <cstdio>

#include "app/records/CashSales.h"
#include "app/records/LProfile.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"

namespace {

using Cash = LPayByCashDialog;
using Check = LPayByCheckDialog;

// All positions are offsets from x and y, with rows 32 apart. With withButtons zero the layout
// ends at the separator and creates no help, cancel or OK button.
void CashLayout(LWindow* w, int x, int y, int withButtons) {
    LStaticTextStyle plain;
    LEditFlags readOnly;
    readOnly.readOnly = true;
    LEditFlags typed;
    w->CreateStaticTextAtRect(Cash::kTotalLabelId, "請求金額：", plain, x + 18, y + 16, 214, 21);
    w->CreateTextInputAtRect(Cash::kTotalId, readOnly, x + 240, y + 14, 222);
    w->CreateStaticTextAtRect(Cash::kChangeLabelId, "釣り銭：", plain, x + 18, y + 48, 214, 21);
    w->CreateTextInputAtRect(Cash::kChangeId, readOnly, x + 240, y + 46, 222);
    w->CreateStaticTextAtRect(Cash::kCashLabelId, "現金：", plain, x + 18, y + 80, 214, 21);
    w->CreateTextInputAtRect(Cash::kCashId, typed, x + 240, y + 78, 222);
    w->CreateCheckBox(Cash::kPrintReceiptId, "領収書を印刷", x + 18, y + 110, 444, 21);
    w->CreateSeparator(9501, x + 18, y + 136, 444);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 152);
    w->CreateCancelButton(x + 248, y + 152, 100);
    w->CreateOkButton(x + 362, y + 152, 100);
}

// Has one text row fewer than CashLayout, so its button row sits at y + 120 instead of y + 152.
// The same 32 separates the two dialog heights, 157 and 189; adding a row means changing both the
// offsets and the height.
void CheckLayout(LWindow* w, int x, int y, int withButtons) {
    LStaticTextStyle plain;
    LEditFlags readOnly;
    readOnly.readOnly = true;
    LEditFlags typed;
    w->CreateStaticTextAtRect(Check::kCheckLabelId, "小切手番号：", plain, x + 18, y + 16, 214, 21);
    w->CreateTextInputAtRect(Check::kCheckNumberId, typed, x + 240, y + 14, 222);
    w->CreateStaticTextAtRect(Check::kTotalLabelId, "請求金額：", plain, x + 18, y + 48, 214, 21);
    w->CreateTextInputAtRect(Check::kTotalId, readOnly, x + 240, y + 46, 222);
    w->CreateCheckBox(Check::kPrintReceiptId, "領収書を印刷", x + 18, y + 78, 444, 21);
    w->CreateSeparator(9501, x + 18, y + 104, 444);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 120);
    w->CreateCancelButton(x + 248, y + 120, 100);
    w->CreateOkButton(x + 362, y + 120, 100);
}

void ShowAmount(LWindow& w, const LProfile& business, int id, int64_t amount) {
    char text[260];
    business.currencyFormat.FormatAmount(amount, text, "", false);
    w.SetControlText(id, text);
}

}  // namespace

LPayByCashDialog::LPayByCashDialog(LProfile& business, int64_t total)
    : business(&business), total(total), m_typed(*this, business.currencyFormat) {}

// The cash field reports under two commands: each text change sends kCommandCashTyped, which
// updates the change, and the end of editing sends kCommandCashEdited, which reformats the entry.
void LPayByCashDialog::OnInit() {
    SetButtonText(kCommandOK, "受領");
    SetButtonText(kCommandCancel, "戻る");
    ShowAmount(*this, *business, kTotalId, total);
    SetTextChangeCommand(kCashId, kCommandCashTyped);
    SetEndEditCommand(kCashId, kCommandCashEdited);
    SetCheck(kPrintReceiptId, printReceipt);
    SetDefaultControl(kCashId);
}

void LPayByCashDialog::OnCommand(int id, int extraDetail) {
    char text[260];
    switch (id) {
    case kCommandCashTyped: {
        GetControlTextTrimmed(kCashId, text);
        LTypedValue cash;
        char message[260];
        // Negative while the cash is short of the total (or does not read yet).
        TypedFieldRead(business->currencyFormat, kCashAmountRule, text, cash, message);
        // With a total of 1000, cash of 1500 shows 500 and cash of 700 shows -300. The read's
        // result is ignored here so that half-typed input raises no complaint; OnOK does the
        // refusing.
        ShowAmount(*this, *business, kChangeId, cash.amount - total);
        return;
    }
    case kCommandCashEdited: {
        // Only cash that reads is shown formatted; any other is refused and stays as typed.
        LTypedValue cash;
        // An empty field is left empty rather than formatted as an amount, because OnOK gives
        // emptiness its own meaning.
        if (m_typed.Leave(kCashId, kCashAmountRule, cash) != LTypedLeft::kRead || cash.empty) return;
        business->currencyFormat.FormatAmount(cash.amount, text, "", false);
        m_typed.Show(kCashId, text);
        return;
    }
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

bool LPayByCashDialog::OnOK() {
    // Taken before the checks, so the receipt choice is kept even when the cash is refused and the
    // dialog stays open.
    printReceipt = GetCheck(kPrintReceiptId);
    char text[260];
    GetControlTextTrimmed(kCashId, text);
    // Nothing typed: the exact total was handed over.
    if (!text[0]) {
        cashAmount = total;
        return true;
    }
    LTypedValue cash;
    if (!m_typed.Take(kCashId, kCashAmountRule, cash)) return false;
    // Exact cash passes: for a total of 1000, 1000 is accepted and 999 gets the bubble.
    if (cash.amount < total) {
        ShowBubbleTip(kCashId, kCashShortText);
        return false;
    }
    // Holds what was handed over, not the sale amount: 1500 given for 1000 is stored as 1500, and
    // the caller has to derive the change.
    cashAmount = cash.amount;
    return true;
}

void LPayByCashDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "qpaycash"); }

void LPayByCheckDialog::OnInit() {
    SetButtonText(kCommandOK, "受領");
    SetButtonText(kCommandCancel, "戻る");
    ShowAmount(*this, *business, kTotalId, total);
    SetCheck(kPrintReceiptId, printReceipt);
    SetDefaultControl(kCheckNumberId);
}

bool LPayByCheckDialog::OnOK() {
    printReceipt = GetCheck(kPrintReceiptId);
    // The trimmed text goes straight into the public field, so a number of blanks alone counts as
    // missing. Any other text is accepted; its form is not checked.
    GetControlTextTrimmed(kCheckNumberId, checkNumber);
    if (!checkNumber[0]) {
        ShowBubbleTip(kCheckNumberId, "小切手番号を入力してください。", 2, "小切手番号が必要です");
        return false;
    }
    return true;
}

void LPayByCheckDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "qpaycheck"); }

bool RunPayByCashDialog(LViewHandle parent, LPayByCashDialog& dialog) {
    LDialogGenData desc;
    desc.Init("現金で支払い", 480, 189, CashLayout, false);
    return dialog.DoModal(parent, desc);
}

bool RunPayByCheckDialog(LViewHandle parent, LPayByCheckDialog& dialog) {
    LDialogGenData desc;
    desc.Init("小切手で支払う", 480, 157, CheckLayout, false);
    return dialog.DoModal(parent, desc);
}
