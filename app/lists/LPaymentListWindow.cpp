/*
 * Shows the records of the Payments table as a list of payments or of refunds, with refundMode
 * choosing the texts, the rows and the dialog's mode. A kind table built for each mode configures
 * the base window, and the overrides here supply rows, enabling and the context menu. OnCommand
 * offers an id to the output helpers, then handles email and fax, then its own cases, and leaves
 * the rest to the base. Edits and deletions start from the receipt number in column 1, which is
 * the record id, and refill the list when they change the store.
 */
#include "app/lists/LPaymentListWindow.h"

#include <cstring>
#include <iterator>

#include "app/lists/DocumentListOutput.h"
#include "app/lists/DocumentListSend.h"
#include "app/lists/DocumentListHooks.h"
#include "app/records/DamagedListMark.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LPaymentListWindow;

// The same items in both modes; only the tooltips differ.
const LToolBarItem kPaymentTools[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい入金処理を行う"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した入金を取り消し、削除する"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した入金情報を編集"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, 1014, 353, "プレビュー", "プレビュー", "選択した領収書の印刷プレビューを表示"},
    {kToolBarItemPlain, 1011, 352, "印刷", "印刷", "選択した領収書を印刷"},
    {kToolBarItemPlain, 1012, 351, "電子メール", "電子メール", "選択した領収書を電子メール送信"},
    {kToolBarItemPlain, 1013, 354, "Fax", "Fax", "選択した領収書をFaxで送信"},
    {kToolBarItemPlain, 1015, 303, "保存", "保存", "領収書をPDFファイルで保存"},
};
// Must keep the same number of items as kPaymentTools: PaymentKind passes the size of that array
// for both modes, so a longer table here would be cut and a shorter one read past its end.
const LToolBarItem kRefundTools[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新規返金を作成"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した返金を取り消して一覧から削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した返金の情報を編集"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, 1014, 353, "プレビュー", "プレビュー", "選択した領収書の印刷プレビューを表示"},
    {kToolBarItemPlain, 1011, 352, "印刷", "印刷", "選択した領収書を印刷"},
    {kToolBarItemPlain, 1012, 351, "電子メール", "電子メール", "選択した領収書を電子メール送信"},
    {kToolBarItemPlain, 1013, 354, "Fax", "Fax", "選択した領収書をFaxで送信"},
    {kToolBarItemPlain, 1015, 303, "保存", "保存", "領収書をPDFファイルで保存"},
};
// Return is mapped to a command that OnCommand swallows, so the key neither edits a row nor
// reaches the base class from this list.
const LKeyToCommandMap kKeys[] = {
    {LKey(kKeyCommand | 'N', 0), W::kCommandNew},
    {LKey(kKeyCommand | kKeyDelete, 0), W::kCommandDelete},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit},
    {LKey(kKeyCommand | 'P', 0), 1011},
    {LKey(kKeyCommand | 'E', 0), 1012},
    {LKey(kKeyCommand | kKeyShift | 'P', 0), 1014},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFindPayment},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNextPayment},
    {LKey(kKeyReturn, 0), W::kCommandReturnKey},
};
// Column order is a contract with the texts array in AddRowsFromTable. Inserting a column also
// moves the positions in kNumericColumns and kSearchColumns, the id and amount columns in
// PaymentKind, and the column 6 that OnInit retitles.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 13, 0, false},   {"領収書", 10, 0, false}, {"取引先", 20, 0, true},    {"入金方法", 12, 2, false},
    {"金額", 12, 1, false},   {"請求書", 12, 1, false}, {"参照番号 ", 20, 1, true}, {nullptr, -1, 4, false},
};
const int kNumericColumns[] = {1, 4, -1};
// Positions in kColumns, closed by -1. Payment method (3) and amount (4) are left out, so a find
// matches date, receipt, customer, invoices and reference only.
const int kSearchColumns[] = {0, 1, 2, 5, 6, -1};

// Both modes share the table name, columns and keys; the titles, find texts, toolbar and settings
// name differ. The select mode slots stay null with a count of 0, and the drafts table name is
// empty.
LDocumentListKindTable PaymentKind(bool refunds) {
    return {
        "Payment", kWebListPayments, refunds ? "返金" : "入金", W::kListId, kColumns, kNumericColumns,
        kSearchColumns, /*idColumn*/ 1, /*amountColumn*/ 4,
        refunds ? LListFindTexts{"返金を検索", "返金が見つかりませんでした",
                                 "「%s」に一致する情報は見つかりませんでした。",
                                 "「%s」を含む返金がこれ以上見つかりませんでした。"}
                : LListFindTexts{"入金を検索", "入金が見つかりませんでした",
                                 "「%s」に一致する情報は見つかりませんでした。",
                                 "「%s」に一致する入金はこれ以上見つかりませんでした。"},
        nullptr, nullptr, "", "", nullptr, "Payments", "",
        refunds ? kRefundTools : kPaymentTools, std::size(kPaymentTools), nullptr, 0,
        kKeys, std::size(kKeys), nullptr, 0,
        refunds ? "refundslist" : "paymentslist", "",
        /*customerPullDown*/ true, /*newestFirst*/ false,
    };
}
const LDocumentListKindTable kPaymentKind = PaymentKind(false);
const LDocumentListKindTable kRefundKind = PaymentKind(true);

// A null customer becomes an empty filter, the same value the constructor stores in fixedCustomer,
// so later code tests only for empty.
LDocumentListMode FixedTo(const char* customer) {
    LDocumentListMode mode;
    mode.customerFilter = customer ? customer : "";
    return mode;
}

}  // namespace

LPaymentListWindow::LPaymentListWindow(LProfile& profile, const char* fixed, bool refunds)
    : LDocumentListWindow(profile, refunds ? kRefundKind : kPaymentKind, FixedTo(fixed)),
      fixedCustomer(fixed ? fixed : ""),
      refundMode(refunds) {}

// The base goes first because the title, column and pull-down changed below are those of a window
// already set up. Refund mode keeps its title even with a fixed customer, but renames column 6.
void LPaymentListWindow::OnInit() {
    LDocumentListWindow::OnInit();
    if (!refundMode && !fixedCustomer.empty()) SetTitle((fixedCustomer + " 入金").c_str());
    if (refundMode) ListSetColumnTitle(kListId, 6, "返金番号");
    if (!fixedCustomer.empty()) {
        // A customer missing from the pull-down selects entry 0. The control is then disabled, so
        // the user can't move off the fixed customer.
        int item = FindPullDownItem(kSearchInput, fixedCustomer.c_str());
        SelectPullDownItem(kSearchInput, item > 0 ? item : 0);
        EnableControl(kSearchInput, false);
    }
}

// The drafts flag is ignored, since payments have no drafts table. The enumerator may be null, in
// which case no row is added; otherwise it is released once the walk ends.
void LPaymentListWindow::AddRowsFromTable(const char* tableName, bool) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, tableName);
    LRecord payment;
    LRecordEnumerator* walk = table.EnumerateRecords(payment);
    LDocumentListFilter everyDate;
    char date[260], customer[260], method[260], amount[260], reference[260];
    LStringLongTemplate<char> invoices;
    for (; walk && payment.IsBound(); walk->Next(payment)) {
        // A record must pass both tests: the first separates refunds from payments and gets an
        // empty string and a default filter, the second applies the window's own filter. The
        // continue still advances, because Next sits in the loop header.
        if (!PaymentListRowPasses(payment, refundMode, "", everyDate) || !PassesFilter(payment)) continue;
        payment.GetString("Date", "", date);
        payment.GetString("Customer", "", customer);
        payment.GetString("PaymentMethod", "", method);
        payment.GetString("PayRefNumber", "", reference);
        int64_t value = 0;
        ListedAmount(profile, payment, "Amount", "", amount, value);
        // Pads the amount with one trailing space. The bound leaves room for the terminator: with
        // 5 characters present it is 260 - 5 - 1 = 254, and a full buffer gets nothing added.
        strncat(amount, " ", sizeof amount - strlen(amount) - 1);
        // The buffer is shared by all rows, so it is emptied before each one to keep the previous
        // payment's invoice numbers out.
        invoices.Empty();
        PaymentGetInvoiceNumbers(payment, invoices, profile);
        // The id goes to column 1, the idColumn of the kind table, so the text read back from a
        // selected row opens the same record. The amount travels twice, as text for display and as
        // the number in value.
        const char* texts[] = {date, payment.GetId(), customer, method, amount, invoices.GetText(), reference};
        AddDocumentRow(texts, int(std::size(texts)), value);
    }
    if (walk) walk->DeleteThis();
}

// New and Edit depend on the payment dialog hook being installed; Delete does not, as it works on
// the store directly. Edit also needs exactly one row, while email and fax accept one or more.
void LPaymentListWindow::UpdateKindControls(int selected) {
    bool dialog = DocumentListHooks().showPaymentDialog != nullptr;
    EnableItem(kCommandNew, dialog);
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandEdit, dialog && selected == 1);
    EnableItem(kListCommandEmail, SelectedCount() > 0);
    EnableItem(kListCommandFax, SelectedCount() > 0);
    for (int command : {kListCommandPrint, kListCommandPreview, kListCommandSavePdf})
        EnableItem(command, ListOutputEnabled(command, SelectedCount()));
    // Repeats the lock set in OnInit, so an update of the controls can't unlock the customer of a
    // fixed list.
    EnableControl(kSearchInput, fixedCustomer.empty());
}

// Enabling follows UpdateKindControls, so menu and toolbar agree. With two payments selected,
// Delete and Fax are on while Edit and Refund are off. Refund is offered only in payment mode.
void LPaymentListWindow::ShowMenu() {
    bool dialog = DocumentListHooks().showPaymentDialog != nullptr;
    int selected = SelectedCount();
    bool rows = GetListViewRowCount(kListId) > 0;
    std::vector<LListMenuEntry> entries;
    if (refundMode) {
        entries = {{kCommandNew, "新規返金", dialog},
                   {kCommandDelete, "返金を削除", selected > 0},
                   {kCommandEdit, "返金を編集", dialog && selected == 1}};
    } else {
        entries = {{kCommandNew, "新規入金", dialog},
                   {kCommandDelete, "入金を削除", selected > 0},
                   {kCommandEdit, "入金を編集", dialog && selected == 1},
                   {kCommandRefund, "返金", dialog && selected == 1}};
    }
    entries.push_back({0, nullptr, true});
    entries.push_back({kCommandFindPayment, refundMode ? "返金を検索" : "入金を検索", rows});
    // Find next needs a text from an earlier find as well as rows to look through.
    entries.push_back({kCommandFindNextPayment, refundMode ? "次の返金を検索" : "次の入金を検索", rows && findText[0]});
    if (selected > 0) {
        entries.push_back({0, nullptr, true});
        for (auto [id, title] : {std::pair{1011, "領収書を印刷"}, {1014, "印刷プレビュー"}, {1012, "領収書をメールで送付"},
                                 {1013, "領収書をFaxで送付"}, {1015, "PDFで保存"}})
            entries.push_back({id, title, id == kListCommandFax || ListOutputEnabled(id, selected)});
    }
    ShowContextMenu(entries.data(), entries.size());
}

void LPaymentListWindow::FaxReceipt() { ListFaxReceipt(*this, profile, SelectedIds()); }

void LPaymentListWindow::OnCommand(int id, int extraDetail) {
    // Must stay ahead of the switch: a true result means the id was an output command and is
    // finished.
    if (ListOutputCommand(*this, profile, id, SelectedIds(), kPaymentListOutput)) return;
    if (id == kListCommandEmail) {
        ListEmailReceipts(*this, profile, SelectedIds(), refundMode ? 1 : 0);
        return;
    }
    if (id == kListCommandFax) {
        FaxReceipt();
        return;
    }
    char receipt[260];
    switch (id) {
    case kCommandReturnKey:
        return;
    case kCommandFindPayment:
        Find(kind.searchColumns, kind.findTexts);
        return;
    case kCommandFindNextPayment:
        FindNext(kind.searchColumns, kind.findTexts);
        return;
    case kCommandNew:
        OpenPaymentDialog("", refundMode);
        return;
    case kCommandEdit:
        EditSelected();
        return;
    // Opens the dialog on the selected payment with the refund flag forced to true, unlike Edit,
    // which passes the window's own mode. In a refund list the command does nothing.
    case kCommandRefund:
        if (!refundMode && OneSelected(kind.idColumn, receipt)) OpenPaymentDialog(receipt, true);
        return;
    default:
        LDocumentListWindow::OnCommand(id, extraDetail);
    }
}

void LPaymentListWindow::EditSelected() {
    char receipt[260];
    if (OneSelected(kind.idColumn, receipt)) OpenPaymentDialog(receipt, refundMode);
}

// Without the hook this is a no-op, so callers need no check of their own. The hook receives a
// local copy of the receipt, cut to 259 characters, and the list is refilled only when it returns
// true.
void LPaymentListWindow::OpenPaymentDialog(const char* receipt, bool refund) {
    auto show = DocumentListHooks().showPaymentDialog;
    if (!show) return;
    char paymentId[260];
    snprintf(paymentId, sizeof paymentId, "%s", receipt);
    if (show(*this, profile, paymentId, fixedCustomer.c_str(), "", refund)) FillList();
}

// The ids are collected before the question, so the answer applies to the rows selected at that
// moment. Nothing selected means no question.
void LPaymentListWindow::DeletePayments() {
    std::vector<std::string> receipts = SelectedIds();
    if (receipts.empty()) return;
    bool ok = refundMode ? LMessageBoxYesNo(GetViewHandle(), "選択した返金を取り消して一覧から削除します。よろしいですか？ ",
                                            "返金を削除", "削除", "キャンセル")
                         : LMessageBoxYesNo(GetViewHandle(), "選択した入金を取り消し削除します。よろしいですか？ ",
                                            "入金を削除", "削除", "キャンセル");
    if (!ok) return;
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    std::vector<std::string> left;
    for (const std::string& receipt : receipts) {
        PaymentDelete(receipt.c_str(), profile, refundMode);
        // Success is judged by whether the record is still in the store. With receipts 5, 6 and 7
        // where 6 remains, only 6 is reported and the others stay deleted.
        if (payments.RecordExists(receipt.c_str())) left.push_back(receipt);
    }
    ReportNotDeleted(left, refundMode ? "返金を削除できませんでした" : "入金を削除できませんでした");
    FillList();
}

// The empty customer leaves the pull-down usable. The window lives on the stack, which works
// because the modal call returns only after it has closed.
void RunPaymentList(LWindow& owner, LProfile& profile, bool refundMode, const char* windowKey, int width, int height,
                    int minWidth, int minHeight) {
    LPaymentListWindow window(profile, "", refundMode);
    window.CreateAndRunModal(owner.GetViewHandle(), windowKey, width, height, minWidth, minHeight);
}
