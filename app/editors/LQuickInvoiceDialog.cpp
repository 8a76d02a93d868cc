/*
 * Takes a counter sale from grid lines to a recorded payment, or hands the lines to the invoice
 * editor. OnInit creates the controls and ArrangeControls places them; changes to the lines come
 * through Recompute, which refreshes the shared total. OnOK checks memos and lines and then
 * branches on paymentMode. The cash and check branches recompute the total, run their own dialog
 * and end in RecordQuickSale, which reads paymentMethod, cashReceived and checkNumber, so these
 * must be set before it is called.
 */
#include "app/editors/LQuickInvoiceDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/editors/CashSaleDialogs.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/EditorRoutines.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/records/CashSales.h"
#include "app/records/EditorTotals.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// A memo must stay below this many bytes.
constexpr size_t kMemoLimit = 1025;

// Returns a copy, since the long-text buffer ends with this call; a control whose text pointer is
// null gives an empty string.
std::string ControlText(const LWindow& w, int id) {
    LStringLongTemplate<char> text;
    w.GetControlTextLong(id, text);
    return text.GetText() ? text.GetText() : "";
}

// Rounds halves away from zero, so 2.5 becomes 3 and not 2.
int Round(float v) { return int(std::lround(v)); }

}  // namespace

LQuickInvoiceDialog::LQuickInvoiceDialog(LProfile* business)
    : LDocumentEditorWindow(business, "現金売上", true, "ReconcileWindow") {}

// An unlisted mode reads as cash, which matches the default branch in OnOK: caption and action
// agree even then.
const char* LQuickInvoiceDialog::ModeCaption(int mode) {
    switch (mode) {
    case kQuickPayByCheck: return "小切手で支払い";
    case kQuickIssueInvoice: return "請求書を発行";
    default: return "現金で支払い";
    }
}

// The controls are created at y = -300, above the visible area, and stay there until
// ArrangeControls at the end gives them their places. The totals view must exist before totals
// attaches to it, and the attachment comes before the first recompute.
void LQuickInvoiceDialog::OnInit() {
    SetTitle("クイック入力");
    LStaticTextStyle plain;
    CreateStaticTextAtRect(kQuickSalesPersonLabelId, "営業担当者：", plain, 0, -300, 100, 21);
    CreateComboBoxAtRect(kQuickSalesPersonId, 0, -300, 100);
    FillSalesPersonBox(kQuickSalesPersonId);
    CreateStaticTextAtRect(kQuickNotesLabelId, "コメント", plain, 0, -300, 100, 21);
    CreateStaticTextAtRect(kQuickInternalLabelId, "社内用コメント", plain, 0, -300, 100, 21);
    LEditFlags multiLine;
    multiLine.bBorder = true;
    multiLine.bVScroll = true;
    CreateEditView(kQuickNotesId, &multiLine, 0, -300, 100, 60);
    CreateEditView(kQuickInternalId, &multiLine, 0, -300, 100, 60);
    SetPlaceholderText(kQuickNotesId, "[領収書メモを入力]");
    SetPlaceholderText(kQuickInternalId, "[内部メモを入力]");
    AddPaintControlView(kQuickTotalsId, true);
    CreateSeparator(kQuickSeparatorId, 0, -300, 100);
    CreateRecordButton();
    CreatePushButton(kCommandCancel, "キャンセル", 0, -300, 96, 21);
    SetCancelButton(kCommandCancel);
    CreateHelpButton(0, -300);
    LDocumentEditorWindow::OnInit();
    totals.AttachToWindow(this, kQuickTotalsId);
    totals.Clear();
    RecomputeQuickSaleTotals();
    SetButtonText(kCommandOK, ModeCaption(paymentMode));
    int width = 0, height = 0;
    GetClientSizePixels(&width, &height);
    ArrangeControls(0, 0, width, height);
    UpdateControls();
}

void LQuickInvoiceDialog::ArrangeControls(int x, int y, int width, int height) {
    LResizableDialog::ArrangeControls(x, y, width, height);
    // A layout call may come while the window is still being built; the totals view serves as the
    // sign that there are controls to move.
    if (HasControl(kQuickTotalsId)) LayoutQuickInvoice(width, height);
}

// Measures in character units, so the layout follows the font. With cw 8 and ch 16 the margins are
// m = 16, b = 10, s = 9 and t = 15, a row bh is 20 and the totals panel pw is 296. A width of 1000
// then leaves each memo n = (1000 - 296 - 32 - 20) / 2 = 326.
void LQuickInvoiceDialog::LayoutQuickInvoice(int W, int H) {
    const float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    const int m = Round(2 * cw), b = Round(1.25f * cw), s = Round(0.59f * ch), t = Round(0.94f * ch);
    const int bh = Round(1.23f * ch), pw = Round(37 * cw);
    const int n = (W - pw - 2 * m - 2 * b) / 2;
    // The grid takes the height the rows below do not need: with the sizes above and H = 600, 600
    // - 160 - 54 - 30 - 1 = 355. In a low window it keeps at least s + 4 * bh = 89, and the lower
    // controls then run past the bottom edge.
    const int r = std::max(H - 8 * bh - 6 * s - 2 * t - 1, s + 4 * bh);
    if (grid.GetWindowManager()) grid.ArrangeScrollableContent(m, t, std::max(W - 2 * m, 0), r);
    const int y0 = t + r + s;
    const int yb = y0 + 3 * s + 6 * bh + 1;
    MoveControl(kCommandHelp, W - m - bh, yb, bh, bh);
    const int cancelWidth = MeasureTextWidth("キャンセル") + Round(4 * cw);
    const int cancelX = W - m - bh - b - cancelWidth;
    MoveControl(kCommandCancel, cancelX, yb, cancelWidth, bh);
    const int okWidth = Round(22 * cw);
    MoveControl(kCommandOK, cancelX - b - okWidth, yb, okWidth, bh);
    MoveControl(kQuickSeparatorId, m, yb - s - 1, W - 2 * m, 1);
    MoveControl(kQuickTotalsId, W - m - pw, y0, pw, std::max(yb - s - 1 - y0 - s, 0));
    // From here the left column is stacked upwards from the separator. In the same example yb is
    // 527, the memos start at 428, their labels at 399 and the sales person row at 370, exactly
    // where the grid ends (15 + 355). An extra row would therefore need a smaller r.
    const int ye = yb - s - 1 - (s + 4 * bh);
    MoveControl(kQuickNotesId, m, ye, n, 4 * bh);
    MoveControl(kQuickInternalId, m + b + n, ye, n, 4 * bh);
    MoveControl(kQuickNotesLabelId, m, ye - (s + bh), n, bh);
    MoveControl(kQuickInternalLabelId, m + b + n, ye - (s + bh), n, bh);
    const int labelWidth = MeasureTextWidth("営業担当者：");
    const int ys = ye - 2 * (s + bh);
    MoveControl(kQuickSalesPersonLabelId, m, ys, labelWidth + m, bh);
    MoveControl(kQuickSalesPersonId, 2 * m + labelWidth, ys, std::max(n - (labelWidth + m) - b, Round(16 * cw)), bh);
    if (totals.GetView()) totals.UpdateContentSize();
}

void LQuickInvoiceDialog::Recompute() { RecomputeQuickSaleTotals(); }

// The base recompute comes first, then total is taken from the fresh sums. The payment functions
// call this again before showing their dialogs, so the amount asked for matches the grid at that
// moment.
void LQuickInvoiceDialog::RecomputeQuickSaleTotals() {
    LDocumentEditorWindow::Recompute();
    // Per-line taxes, as every editor computes them: the panel shows what recording writes.
    LEditorTotals computed;
    RecomputeTotals(0, computed);
    total = computed.total;
}

void LQuickInvoiceDialog::UpdateControls() {
    grid.UpdateControls();
    // ShowPaymentModeMenu goes by this state too, so an empty grid offers no way to settle.
    EnableControl(kCommandOK, grid.GetItemCount() > 0);
}

void LQuickInvoiceDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kRecordMenuCommand:
        ShowPaymentModeMenu();
        return;
    case kQuickPayByCashCommand:
    case kQuickPayByCheckCommand:
    case kQuickIssueInvoiceCommand:
        // Command 3003 gives mode 3, payment by check. The mode stays chosen when the payment
        // dialog is cancelled, so the next plain OK uses it again.
        paymentMode = id - 3000;
        SetButtonText(kCommandOK, ModeCaption(paymentMode));
        // Choosing a way to settle settles the sale at once.
        PostCommand(kCommandOK);
        return;
    default:
        LDocumentEditorWindow::OnCommand(id, extraDetail);
    }
}

void LQuickInvoiceDialog::ShowPaymentModeMenu() {
    if (!IsControlEnabled(kCommandOK)) return;
    SetDefaultButton(kCommandOK);
    LPopupMenu menu;
    if (!menu.Create(this, "")) return;
    menu.AddItem(kQuickPayByCashCommand, "現金で支払い");
    menu.AddItem(kQuickPayByCheckCommand, "小切手で支払い");
    menu.AddItem(kQuickIssueInvoiceCommand, "請求書を発行");
    menu.CheckItem(3000 + paymentMode, true);
    LPopupMenu::PopupAtMouse(this, &menu, false);
}

void LQuickInvoiceDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "qinvoice"); }

bool LQuickInvoiceDialog::OnOK() {
    for (int id : {int(kQuickNotesId), int(kQuickInternalId)}) {
        // The limit counts bytes, not characters: in UTF-8, 341 three-byte characters make 1023
        // bytes and pass, while 342 make 1026 and are refused.
        if (ControlText(*this, id).size() >= kMemoLimit) {
            ShowBubbleTip(id, "現金売上の文字が長すぎます。", 2);
            return false;
        }
    }
    if (!ValidateGridRows(grid)) return false;
    if (grid.GetItemCount() == 0) {
        ShowBubbleTip(kGridListId, "未入力の請求書を保存することはできません。最低限の入力をしてください。", 2,
                      "未入力の請求書");
        return false;
    }
    char salesPerson[260];
    GetComboText(kQuickSalesPersonId, salesPerson);
    TrimBlanks(salesPerson);
    // A name not yet on file gets a record of its own. This happens before the payment dialog, so
    // the name stays on file even if the sale is then cancelled.
    if (salesPerson[0]) {
        LRecordTable people;
        people.OpenFolder(business->dataFolder, "SalesPerson");
        if (!people.RecordExists(salesPerson)) {
            LRecord person;
            people.BindRecord(person, salesPerson);
            people.WriteRecord(person);
        }
    }
    CreateItemsFromGrid(grid);
    switch (paymentMode) {
    case kQuickPayByCheck: return PayQuickSaleByCheck();
    case kQuickIssueInvoice: return OpenQuickSaleInvoiceWindow(GetViewHandle(), *business, this);
    default: return PayQuickSaleByCash();
    }
}

// Cancelling the dialog returns false before the payment fields are touched, and nothing is
// recorded.
bool LQuickInvoiceDialog::PayQuickSaleByCash() {
    RecomputeQuickSaleTotals();
    LPayByCashDialog pay(*business, total);
    if (!RunPayByCashDialog(GetViewHandle(), pay)) return false;
    paymentMethod = kQuickPayByCash;
    cashReceived = pay.cashAmount;
    return RecordQuickSale(pay.printReceipt);
}

bool LQuickInvoiceDialog::PayQuickSaleByCheck() {
    RecomputeQuickSaleTotals();
    LPayByCheckDialog pay(*business, total);
    if (!RunPayByCheckDialog(GetViewHandle(), pay)) return false;
    paymentMethod = kQuickPayByCheck;
    // Clears the sum an earlier cash attempt in this window may have left behind.
    cashReceived = 0;
    LTextCopyUtf8(checkNumber, pay.checkNumber, sizeof checkNumber);
    return RecordQuickSale(pay.printReceipt);
}

// Builds the invoice from the grid and the sale from the controls and payment fields, then records
// both in one call. The tax choice has to be set on the invoice before the lines are stored, since
// storing them takes the default entry it returns.
bool LQuickInvoiceDialog::RecordQuickSale(bool printReceipt) {
    amountPaid = total;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord tax;
    misc.OpenRecord(tax, "Tax");
    LInvoiceRecord invoice;
    int defaultEntry = WebSetDocumentTaxChoice(tax, invoice, 0);
    StoreGridInDocument(grid, invoice, defaultEntry);
    CashSale sale;
    sale.byCheck = paymentMethod == kQuickPayByCheck;
    sale.cashReceived = sale.byCheck ? 0 : cashReceived;
    LTextCopyUtf8(sale.checkNumber, checkNumber, sizeof sale.checkNumber);
    char salesPerson[260];
    GetComboText(kQuickSalesPersonId, salesPerson);
    TrimBlanks(salesPerson);
    LTextCopyUtf8(sale.salesPerson, salesPerson, sizeof sale.salesPerson);
    sale.notes = ControlText(*this, kQuickNotesId);
    sale.internalNotes = ControlText(*this, kQuickInternalId);
    int queued = 0;
    bool cashShort = false;
    bool recorded = RecordCashSale(*business, invoice, sale, time(nullptr), paymentId, invoiceId, &queued, &cashShort);
    // Posted before the failure checks, so entries queued by a recording that did not complete are
    // still picked up.
    if (queued > 0) PostCommandToTarget(kQuickWakeItemSyncCommand);
    if (cashShort) {
        LMessageBoxOK(GetViewHandle(), kCashShortText, "クイック入力");
        return false;
    }
    // An empty paymentId, not the returned flag, is the sign that no payment was stored.
    if (!paymentId[0]) {
        // Nothing half-done is taken as a sale: the user may try again.
        LMessageBoxOK(GetViewHandle(), "現金売上を記録できませんでした。", "クイック入力");
        return false;
    }
    // Only the oldest-due walk can fail once the payment is in: the sale stands.
    (void)recorded;
    if (printReceipt) ShowCashSaleReceipt();
    return true;
}

void LQuickInvoiceDialog::ShowCashSaleReceipt() {
    // The preview prints when the user asks it to; without it (no window library above
    // the editors) the receipt goes straight to the printer.
    if (EditorPickers().showPaymentReceiptPreview) {
        EditorPickers().showPaymentReceiptPreview(*this, *business, paymentId);
        return;
    }
    if (!PrintPaymentReceipt(business, paymentId, this))
        LMessageBoxOK(GetViewHandle(), "領収書を印刷できませんでした。", "クイック入力");
}

// An empty grid closes without a question; with lines in it the user must confirm that they are
// dropped.
bool LQuickInvoiceDialog::OnCancel() {
    if (grid.GetItemCount() == 0) return true;
    return LMessageBoxYesNo(GetViewHandle(), "この取引を破棄しますか？", "現金取引を破棄", "破棄", "キャンセル");
}

bool RunQuickInvoiceDialog(LQuickInvoiceDialog& dialog, LViewHandle parent) {
    return dialog.OpenEditor(parent, 108, 35, 108, 30);
}
