/*
 * Asks how a document is to be discounted and carries the answer out on the item grid.
 * LItemGrid::ApplyDiscount runs the dialog; OnOK leaves the choice in mode, with amount or percent
 * beside it, and ApplyDiscount reads these public fields after Run returns true. The dialog
 * changes neither the grid nor the stored settings itself. The mode numbers 0, 1 and 2 are also
 * the stored "DiscountType" values, so OnInit, OnOK and ApplyDiscount must agree on them.
 */
#include "app/editors/LDiscountDialog.h"

#include <cstring>

#include "app/editors/DocumentWords.h"
#include "app/editors/LItemGrid.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The dialog now inside Run, or null when none is running.
LDiscountDialog* g_current = nullptr;
constexpr int kAmountLeftCommand = 2001;

void DiscountLayout(LWindow* window, int x, int y, int withButtons) {
    window->CreateRadioButtonGroup();
    window->CreateRadioButton(kDiscountFixedAmountId, "請求書全体から一定の金額を割引", x + 18, y + 14, 444, 21);
    window->CreateStaticTextAtRect(kDiscountAmountLabelId, "割引額：", LStaticTextStyle(), x + 42, y + 42, 332, 21);
    window->CreateTextInputAtRect(kDiscountAmountId, LEditFlags(), x + 382, y + 40, 80);
    window->CreateRadioButton(kDiscountSameRateId, "請求書全体に同率の割引を適用", x + 18, y + 72, 444, 21);
    window->CreateStaticTextAtRect(kDiscountPercentLabelId, "割引率：", LStaticTextStyle(), x + 42, y + 100, 332, 21);
    window->CreateUpDownInputAtRect(kDiscountPercentId, LEditFlags(), x + 382, y + 98, 80);
    window->CreateRadioButton(kDiscountPerLineId, "行ごとに異なる割引を適用", x + 18, y + 130, 444, 21);
    window->CreateSeparator(9501, x + 18, y + 156, 444);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 172);
    window->CreatePushButton(kCommandCancel, "戻る", x + 248, y + 172, 100, 21);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "適用する", x + 362, y + 172, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

}  // namespace

// The profile is dereferenced here, so it must not be null. The documentType pointer is stored
// without copying the text, which must stay valid while the dialog is in use.
LDiscountDialog::LDiscountDialog(LProfile* business, const char* documentType)
    : profile(business), documentType(documentType), m_typed(*this, business->currencyFormat) {}

LDiscountDialog* LDiscountDialog::Current() { return g_current; }

bool LDiscountDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("割引を適用", 480, 209, DiscountLayout, false);
    // The earlier pointer is put back afterwards, so a nested Run does not leave Current()
    // pointing at a finished dialog.
    LDiscountDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

void LDiscountDialog::OnInit() {
    LRecordTable misc;
    misc.OpenFolder(profile->dataFolder, "Misc");
    LRecord invoice;
    misc.OpenRecord(invoice, "Invoice");
    int type = invoice.GetInt("DiscountType", 0);
    // A missing or unknown type selects the fixed amount, so one button is checked even on first
    // use.
    SetCheck(type == 2 ? kDiscountPerLineId : type == 1 ? kDiscountSameRateId : kDiscountFixedAmountId, 1);
    SetUpDownRange(kDiscountPercentId, 0, 100, 1);
    // Leaving the amount field now arrives in OnCommand as kAmountLeftCommand.
    SetEndEditCommand(kDiscountAmountId, kAmountLeftCommand);
    char text[260];
    DocumentWordFixedAmountText(documentType, text);
    // The layout's captions speak of an invoice; these replace them with the wording for
    // documentType.
    SetButtonText(kDiscountFixedAmountId, text);
    DocumentWordSameRateText(documentType, text);
    SetButtonText(kDiscountSameRateId, text);
    SetButtonText(kCommandOK, "適用する");
    SetButtonText(kCommandCancel, "戻る");
}

void LDiscountDialog::UpdateControls() {
    // Just the field of the chosen kind can be edited; with the per-line choice both are disabled.
    bool fixed = GetCheck(kDiscountFixedAmountId), rate = GetCheck(kDiscountSameRateId);
    EnableControl(kDiscountAmountId, fixed);
    EnableControl(kDiscountAmountLabelId, fixed);
    EnableControl(kDiscountPercentId, rate);
    EnableControl(kDiscountPercentLabelId, rate);
}

void LDiscountDialog::OnCommand(int id, int extraDetail) {
    if (id == kAmountLeftCommand) {
        // Refused here already when it does not read; an amount that reads stays as typed.
        LTypedValue value;
        // The value read here is dropped; OnOK reads the field again with the same rule.
        m_typed.Leave(kDiscountAmountId, kDiscountAmountRule, value);
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

bool LDiscountDialog::OnOK() {
    if (GetCheck(kDiscountFixedAmountId)) {
        LTypedValue value;
        if (!m_typed.Take(kDiscountAmountId, kDiscountAmountRule, value)) return false;
        // The sign is turned so that the line lowers the total: an entered amount of 500 is held
        // as -500.
        amount = -value.amount;
        mode = 0;
    } else if (GetCheck(kDiscountSameRateId)) {
        // The rate as typed: a rate outside 0..100 is refused, never cut to the range.
        LTypedValue value;
        if (!m_typed.Take(kDiscountPercentId, kDiscountPercentRule, value)) return false;
        percent = value.number;
        mode = 1;
    } else {
        mode = 2;
    }
    return true;
}

void LDiscountDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "applydiscount"); }

void LItemGrid::ApplyDiscount() {
    LRecordTable misc;
    misc.OpenFolder(profile->dataFolder, "Misc");
    LRecord invoice;
    misc.OpenOrCreateRecord(invoice, "Invoice");
    LDiscountDialog dialog(profile, documentType);
    // Cancelling returns before any line is added or setting changed.
    if (!dialog.Run(OwnerView())) return;
    char text[260];
    if (dialog.mode == 0) {
        profile->currencyFormat.FormatAmount(dialog.amount, text, "", false);
        // The discount is an ordinary line under kTaxNameNone with the negative amount as its
        // text. Several such lines can be added, unlike the percentage line below.
        AddLine(kDiscountCode, kDiscountCode, kTaxNameNone, text, 1, 0);
        SendChangeMessage();
        invoice.SetInt("DiscountType", 0);
    } else if (dialog.mode == 2) {
        // The flag feeds the editor's totals, while the stored option decides whether the next
        // editor opens with the column; both are changed together.
        hideDiscountColumn = false;
        if (IsListViewColumnHidden(kGridListId, kGridDiscount)) {
            ShowDiscountColumn(true);
            UpdateSize();
        }
        ScrollListViewToRow(kGridListId, 0);
        LRecord options;
        misc.OpenOrCreateRecord(options, "Options");
        options.SetString("DontShowDiscountColumn", "0");
        misc.WriteRecord(options);
        invoice.SetInt("DiscountType", 2);
    } else if (GetFixedPercentageDiscountItem() == kNoFixedDiscountLine) {
        // Priced as the totals take the percentage off, before the owner hears of it.
        AddLine(kDiscountCode, kDiscountCode, kTaxNameNone, "", 1, dialog.percent);
        // The grid remembers the percentage line by its index, taken as the last one: after three
        // existing lines it is 3. That index is what the kNoFixedDiscountLine test above checks on
        // the next call.
        SetFixedPercentageDiscountItem(GetItemCount() - 1);
        RecomputeFixedPercentageDiscount();
        SendChangeMessage();
        invoice.SetInt("DiscountType", 1);
    } else {
        // A second percentage line is refused: the message is shown, no line is added and
        // "DiscountType" keeps its value.
        LMessageBox box(OwnerView(),
                        "特定の割引率が設定された品目が既に存在します。こうした品目を2つとも保存することはできません。",
                        "特定の割引率の情報");
        LMessageBox::SetText(box.button1, "キャンセル");
        box.Run();
    }
    if (invoice.IsDirty()) misc.WriteRecord(invoice);
}
