/*
 * Lists the customers with their balances and takes one of them through correcting an invoice,
 * issuing a credit note or being refunded. FillCustomerRows copies the stored data into rows and
 * the list; sorting and the button states then work from these copies until it runs again. Each
 * list row carries an index into rows, so the two must be cleared and filled together. Correcting
 * and crediting both end in OfferRefund, which reads the balance afresh and decides whether to
 * close, refund or refill the list.
 */
#include "app/editors/LRefundsReturnsWindow.h"

#include <cstdio>
#include <cstring>

#include "app/editors/EditorPickers.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LPaymentDialog.h"
#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"
#include "app/records/PrintedDays.h"
#include "framework/cocoa/LDisabledControlPress.h"
#include "framework/core/LDate.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// A last invoice older than this many seconds is no longer corrected.
constexpr int64_t kCorrectableSeconds = 31536001;

// Day texts take 13 of the list's character units, as in every record list.
const LVColDynamicGlobal kColumns[] = {{"取引先", 16, 0, true},      {"残高", 10, 1, false},
                                       {"支払い期日", 13, 2, false}, {"直近の請求書", 13, 2, false},
                                       {"請求日", 13, 2, false},     {nullptr, 0, 0, false}};

// The three buttons line up with the list: 3 * 180 plus two gaps of 12 make its width of 564.
// Changing one width means moving the others.
void Layout(LWindow* w, int x, int y, int withButtons) {
    w->CreateGroupBoxAtRect(LRefundsReturnsWindow::kGroupId, "取引先を選択", x + 18, y + 14, 588, 404);
    LListFlags flags;
    w->CreateListViewAtRect(LRefundsReturnsWindow::kListId, flags, x + 30, y + 40, 564, 326);
    w->CreatePushButton(LRefundsReturnsWindow::kCorrectInvoiceId, "請求書を修正", x + 30, y + 378, 180, 28);
    w->CreatePushButton(LRefundsReturnsWindow::kIssueCreditNoteId, "貸方票を発行", x + 222, y + 378, 180, 28);
    w->CreatePushButton(LRefundsReturnsWindow::kRefundCustomerId, "取引先に返金を行う", x + 414, y + 378, 180, 28);
    w->CreateSeparator(LRefundsReturnsWindow::kSeparatorId, x + 18, y + 436, 588);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 452);
    // The window closes through Cancel or after a refund: it has no OK.
    w->CreateCancelButton(x + 506, y + 452, 100);
}

LRecordTable Table(const LProfile& business, const char* name) {
    LRecordTable table;
    table.OpenFolder(business.dataFolder, name);
    return table;
}

// Reads the store and not the list, whose text may predate a correction. A customer without a
// record counts as 0, which OfferRefund takes as nothing to refund.
int64_t StoredBalance(const LProfile& business, const char* customer) {
    LRecord record;
    return Table(business, "Customers").OpenRecord(record, customer) ? record.GetInt64("Balance", 0) : 0;
}

}  // namespace

// Replaces the clock for the invoice age in UpdateControls; while it is null the system time is
// used.
time_t (*LRefundsReturnsWindow::now)() = nullptr;

LRefundsReturnsSorter::LRefundsReturnsSorter(LRefundsReturnsWindow& window) : window(window) {}

int LRefundsReturnsSorter::Compare(const char* textA, const char* textB) {
    // The list keeps rows in increasing order of the answer: a descending sort turns it.
    int c = window.CompareCustomerRows(textA, textB);
    return !manager || IsSortAscending() ? c : -c;
}

LRefundsReturnsWindow::LRefundsReturnsWindow(LProfile& business) : business(&business), sorter(*this) {
    sorter.currencyFormat = &business.currencyFormat;
}

// Covers a window object that goes away without OnDestroy having run; after a normal close this is
// the second Detach.
LRefundsReturnsWindow::~LRefundsReturnsWindow() { LMouseHandler::Detach(); }

// The sorter is attached before the rows are filled, because filling ends with a sort. The
// selection command is set only after that, so filling does not trigger it, and UpdateControls is
// called directly to set the first button states.
void LRefundsReturnsWindow::OnInit() {
    LMouseHandler::Attach(this);
    // A disabled button would otherwise swallow the press that ExplainDisabledButton answers.
    LForwardPressesOnDisabledControls(this);
    InitListViewColumns(kListId, kColumns);
    SetListViewMultipleSelection(kListId, true);
    sorter.Attach(this, kListId);
    FillCustomerRows();
    SetListViewSelectionCommand(kListId, kCommandSelectionChanged);
    UpdateControls();
}

void LRefundsReturnsWindow::OnDestroy() {
    RemoveListClickHandler(kListId);
    LMouseHandler::Detach();
    LDialog::OnDestroy();
}

void LRefundsReturnsWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "refundsreturns"); }

void LRefundsReturnsWindow::FillCustomerRows() {
    DeleteAllListViewRows(kListId);
    rows.clear();
    LRecordTable customers = Table(*business, "Customers");
    LRecord customer;
    LRecord invoice;
    char text[260], last[260];
    // The days as the business prints them; the rows keep the stored days to sort by.
    const PrintedDateLook dayLook = ProfileGetPrintedDateLook(*business);
    auto printed = [&](const std::string& stored, char (&out)[260]) {
        out[0] = 0;
        if (!stored.empty()) FormatDateTextKept(dayLook, stored, out);
    };
    char oldestDue[260], invoiceDate[260];
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    for (; customer.IsBound(); walk->Next(customer)) {
        Row row;
        customer.GetString("OldestDue", "", text);
        row.oldestDue = text;
        customer.GetString("LastInvoice", "", last);
        // A customer without a last invoice, or whose invoice is no longer found, keeps an empty
        // invoiceDate; UpdateControls then leaves correction disabled.
        if (last[0] && business->recordedInvoices->OpenRecord(invoice, last)) {
            invoice.GetString("Date", "", text);
            row.invoiceDate = text;
        }
        rows.push_back(row);
        // The row carries its index in rows, 0 for the first customer, and not its place in the
        // list, since sorting moves list rows while rows stays put.
        int at = AddListViewRow(kListId, customer.GetId(), -1, uint64_t(rows.size() - 1));
        char balance[260];
        business->currencyFormat.FormatAmount(customer.GetInt64("Balance", 0), balance, "", false);
        snprintf(text, sizeof text, "%s ", balance);
        ListSetItemText(kListId, at, kColumnBalance, text);
        printed(row.oldestDue, oldestDue);
        printed(row.invoiceDate, invoiceDate);
        ListSetItemText(kListId, at, kColumnOldestDue, oldestDue);
        ListSetItemText(kListId, at, kColumnLastInvoice, last);
        ListSetItemText(kListId, at, kColumnInvoiceDate, invoiceDate);
    }
    walk->DeleteThis();
    sorter.SortByColumnAscending(kColumnBalance, false);
}

// A positive answer places the left row after the right one. If either balance is negative the
// amounts decide, so -500 against 200 gives -1, and equal amounts fall to the invoice day.
// Otherwise the amounts are ignored and the due days decide, or the invoice days when neither row
// has a due day. The swapped strcmp arguments put the later day first, which relies on stored days
// that sort as text.
int LRefundsReturnsWindow::CompareCustomerRows(const char* lhsText, const char* rhsText) {
    int64_t bl = business->currencyFormat.ParseAmount(lhsText);
    int64_t br = business->currencyFormat.ParseAmount(rhsText);
    uint64_t a = sorter.GetDataA(), b = sorter.GetDataB();
    // An index outside rows compares as an empty row. It is static because left and right may
    // refer to it.
    static const Row kEmpty;
    const Row& left = a < rows.size() ? rows[a] : kEmpty;
    const Row& right = b < rows.size() ? rows[b] : kEmpty;
    if (bl < 0 || br < 0) {
        if (bl != br) return bl > br ? 1 : -1;
        return strcmp(right.invoiceDate.c_str(), left.invoiceDate.c_str());
    }
    if (!left.oldestDue.empty() || !right.oldestDue.empty())
        return strcmp(right.oldestDue.c_str(), left.oldestDue.c_str());
    return strcmp(right.invoiceDate.c_str(), left.invoiceDate.c_str());
}

// The list allows several selected rows, but the actions work on one customer: with none or two
// selected this returns false and an empty name.
bool LRefundsReturnsWindow::SelectedCustomer(char (&name)[260]) const {
    name[0] = 0;
    if (GetListViewSelectedCount(kListId) != 1) return false;
    GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), kColumnCustomer, name);
    return name[0] != 0;
}

void LRefundsReturnsWindow::UpdateControls() {
    bool one = GetListViewSelectedCount(kListId) == 1;
    bool correct = false, refund = false;
    if (one) {
        int row = GetListViewFirstSelectedRow(kListId);
        char last[260], balance[260];
        GetListViewItemText(kListId, row, kColumnLastInvoice, last);
        GetListViewItemText(kListId, row, kColumnBalance, balance);
        uint64_t index = GetListViewItemData(kListId, row);
        const char* date = index < rows.size() ? rows[index].invoiceDate.c_str() : "";
        // Stays 0 when there is no invoice or day, and the at > 0 test below then refuses
        // correction.
        time_t at = 0;
        if (last[0] && date[0]) LDateTimeFromText(at, date, "12:00:00");
        time_t present = now ? now() : time(nullptr);
        // The comparison is strict, so an age of exactly 365 * 86400 = 31536000 seconds still
        // passes. The age is counted from noon of the invoice day.
        correct = at > 0 && int64_t(present) - int64_t(at) < kCorrectableSeconds;
        refund = business->currencyFormat.ParseAmount(balance) < 0;
    }
    EnableControl(kCorrectInvoiceId, correct);
    // Credit notes also need their editor to be registered with the pickers; without it the button
    // stays disabled even for a single selection.
    EnableControl(kIssueCreditNoteId, one && EditorPickers().newCreditNote != nullptr);
    EnableControl(kRefundCustomerId, refund);
}

void LRefundsReturnsWindow::OnLButtonDown(int x, int y) { ExplainDisabledButton(x, y); }

// Finds the disabled button under the press and says why it is disabled. A wrong selection count
// is answered first, since it disables all three buttons. The edges do not count as hits: a button
// at 30 and 180 wide answers from 31 to 209.
void LRefundsReturnsWindow::ExplainDisabledButton(int x, int y) {
    for (int id : {int(kCorrectInvoiceId), int(kIssueCreditNoteId), int(kRefundCustomerId)}) {
        int bx, by, bw, bh;
        if (IsControlEnabled(id) || !GetControlRect(id, &bx, &by, &bw, &bh)) continue;
        if (x <= bx || x >= bx + bw || y <= by || y >= by + bh) continue;
        int selected = GetListViewSelectedCount(kListId);
        if (selected != 1) {
            ShowBubbleTip(kListId, selected == 0 ? "取引先を選択してください。" : "取引先を1つだけ選択してください。", 1);
            return;
        }
        if (id == kCorrectInvoiceId) {
            LMessageBox box(GetViewHandle(), "この取引先には未払いの請求書がありません。", "警告");
            box.style = kMessageBoxWarning;
            box.Run();
        } else if (id == kRefundCustomerId) {
            // The tip points at the step that can create a credit: correcting the invoice if that
            // is enabled, otherwise the credit note.
            ShowBubbleTip(IsControlEnabled(kCorrectInvoiceId) ? kCorrectInvoiceId : kIssueCreditNoteId,
                          "この取引先には未払い額がありません。請求額の変更または貸方票の発行を先に行ってください。", 1);
        }
        return;
    }
}

void LRefundsReturnsWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCorrectInvoiceId:
        CorrectInvoice();
        return;
    case kIssueCreditNoteId:
        IssueCreditNote();
        return;
    case kRefundCustomerId:
        RefundCustomer();
        return;
    case kCommandSelectionChanged:
        UpdateControls();
        return;
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

void LRefundsReturnsWindow::CorrectInvoice() {
    char customer[260];
    if (!SelectedCustomer(customer)) return;
    int count = 0;
    LRecord invoice;
    char name[260];
    LRecordEnumerator* walk = business->recordedInvoices->EnumerateRecords(invoice);
    // Stops at the second match, because it only matters whether there is a choice to make. With
    // fewer than two the list's last invoice is taken directly; with more the user picks one.
    for (; invoice.IsBound() && count < 2; walk->Next(invoice)) {
        invoice.GetString("Customer", "", name);
        if (strcmp(name, customer) == 0) count++;
    }
    // The walk may have stopped early with a record still bound, so that is released before the
    // walk is deleted.
    invoice.Reset();
    walk->DeleteThis();
    char number[260] = "";
    if (count < 2) {
        GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), kColumnLastInvoice, number);
    } else if (!EditorPickers().pickInvoice || !EditorPickers().pickInvoice(GetViewHandle(), *business, customer, number)) {
        return;
    }
    // An empty number or an editor closed without OK ends here, and no refund is offered.
    if (!number[0] || !OpenInvoiceWindow(GetViewHandle(), *business, number, customer, false, false, false, false))
        return;
    OfferRefund(customer, "返金", "はい");
}

void LRefundsReturnsWindow::IssueCreditNote() {
    char customer[260];
    if (!SelectedCustomer(customer) || !EditorPickers().newCreditNote) return;
    if (!EditorPickers().newCreditNote(GetViewHandle(), *business, customer)) return;
    OfferRefund(customer, "取引先に返金", "返金");
}

// Called after a correction or a credit note has gone through. A balance of 0 or more leaves
// nothing to refund, so the window closes. Below 0 the user may refund at once; after a no the
// list is refilled, because the stored balance may have changed.
void LRefundsReturnsWindow::OfferRefund(const char* customer, const char* message, const char* firstButton) {
    if (StoredBalance(*business, customer) >= 0) {
        PostCommand(kCommandCancel);
        return;
    }
    if (LMessageBoxYesNo(GetViewHandle(), "今すぐ返金を行いますか？", message, firstButton, "いいえ")) {
        // The empty id asks for a new refund instead of opening a stored one.
        char paymentId[260] = "";
        if (ShowPaymentDialog(GetViewHandle(), *business, paymentId, customer, "", true)) PostCommand(kCommandCancel);
        return;
    }
    FillCustomerRows();
    UpdateControls();
}

void LRefundsReturnsWindow::RefundCustomer() {
    char customer[260];
    if (!SelectedCustomer(customer)) return;
    char paymentId[260] = "";
    // The window closes only when the payment dialog reports success; after a cancel the selection
    // is still there for another try.
    if (ShowPaymentDialog(GetViewHandle(), *business, paymentId, customer, "", true)) PostCommand(kCommandCancel);
}

void ShowRefundsReturnsWindow(LViewHandle parent, LProfile& business) {
    LRefundsReturnsWindow window(business);
    LDialogGenData desc;
    desc.Init("返品/返金", 624, 489, Layout, false);
    window.DoModal(parent, desc);
}
