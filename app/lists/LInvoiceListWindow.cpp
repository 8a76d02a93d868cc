/*
 * Turns invoices into rows of the shared document list and runs the commands on the selected rows.
 * A constant table of texts, columns, toolbars and keys goes to the base class, and
 * AddRowsFromTable supplies the rows of one invoice table at a time. The rows hold only texts, so
 * commands take the invoice number from the id column, and those that depend on payment or
 * customer open the record again before acting. After a command that may have changed an invoice,
 * the list is refilled. The two functions at the end open the window as a full list or as a picker
 * that returns one number.
 */
#include "app/lists/LInvoiceListWindow.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/lists/DocumentListOutput.h"
#include "app/lists/DocumentListSend.h"
#include "app/editors/LApplyCreditNoteDialog.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/lists/DocumentListHooks.h"
#include "app/records/DamagedListMark.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/DocumentDeletion.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/InvoiceListRows.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/reportwindows/ExportInvoiceEdi.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LInvoiceListWindow;

// The count is taken with std::size in kInvoiceKind, so an item can be added here alone. A new
// item also needs its enabling in UpdateKindControls and, unless the base handles it, a case in
// OnCommand.
const LToolBarItem kListTools[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい請求書を追加"},
    {kToolBarItemPlain, W::kCommandCopy, 384, "コピー", "コピー", "選択した請求書をコピー"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した請求書を削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "この請求書を編集"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, 1014, 353, "プレビュー", "プレビュー", "選択した請求書の印刷プレビューを表示"},
    {kToolBarItemPlain, 1011, 352, "印刷", "印刷", "選択した請求書を印刷"},
    {kToolBarItemPlain, 1012, 351, "電子メール", "電子メール", "選択した請求書を電子メール送信"},
    {kToolBarItemPlain, 1013, 354, "Fax", "Fax", "選択した請求書をFaxで送信"},
    {kToolBarItemPlain, 1015, 303, "保存", "保存", "請求書をPDFファイルで保存"},
    {kToolBarItemPlain, W::kCommandExportEdi, 303, "EDI用の書式に保存", "EDI用の書式に保存",
     "請求書をEDI用の書式で保存"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, W::kCommandRecordPayment, 366, "入金", "入金", "この請求書に入金処理を行う"},
    {kToolBarItemPlain, W::kCommandAssignCreditNote, 389, "貸方票", "貸方票", "この請求書に貸方票を割り当てる"},
    {kToolBarItemWholeDropDown, W::kCommandPackingSlipMenu, 390, "梱包明細書", "梱包明細書",
     "この請求書の梱包明細書を作成"},
};
const LToolBarItem kSelectTools[] = {
    {kToolBarItemPlain, W::kCommandPick, 377, "選択", "選択", "請求書を選択"},
};

// Plain Return sends kCommandPick in the full list too, while editing is Option with Return.
// OnCommand here has no case for the pick, so it passes to the base class.
const LKeyToCommandMap kListKeys[] = {
    {LKey(kKeyCommand | 'E', 0), 1012},
    {LKey(kKeyCommand | 'N', 0), W::kCommandNew},
    {LKey(kKeyCommand | kKeyShift | 'P', 0), 1014},
    {LKey(kKeyCommand | 'P', 0), 1011},
    {LKey(kKeyCommand | 'Y', 0), W::kCommandRecordPayment},
    {LKey(kKeyCommand | 'C', 0), W::kCommandAssignCreditNote},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit},
    {LKey(kKeyCommand | kKeyDelete, 0), W::kCommandDelete},
    {LKey(kKeyReturn, 0), W::kCommandPick},
    {LKey(kKeyCommand | 'S', 0), 1051},
    {LKey(kKeyCommand | kKeyShift | 'S', 0), 1050},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},
    {LKey(kKeyCommand | 'L', 0), 1042},
};
// Only picking and finding have keys here. OnCommand also checks the mode, so a command that
// arrives another way still does nothing when its case has that check.
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kKeyReturn, 0), W::kCommandPick},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},
};

// The order is shared by position with texts[] in AddRowsFromTable, with idColumn and
// amountColumn, with the two lists below and with kColumnCustomer and kColumnStatus. Moving a
// column means changing all of them. The entry with a null title ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 13, 0, false},     {"請求書", 10, 0, false}, {"注文書", 8, 0, false}, {"取引先", 14, 0, true},
    {"営業担当者", 10, 0, true}, {"金額 ", 12, 1, false},  {"残高", 14, 1, false},  {"状況", 14, 1, false},
    {nullptr, -1, 4, false},
};
// Invoice number, order number, amount and balance, by their position in kColumns.
const int kNumericColumns[] = {1, 2, 5, 6, -1};
// Date up to sales person; amount, balance and status are left out.
const int kSearchColumns[] = {0, 1, 2, 3, 4, -1};
const char* const kKindTitles[] = {"記録済み", "下書き", "全て", nullptr};

// Filled by position, so the values must follow the field order of LDocumentListKindTable. The
// window keeps a reference to this table, not a copy, so it has to live as long as any invoice
// list. In the two summary formats the count comes first and the sum second.
const LDocumentListKindTable kInvoiceKind = {
    "Invoice", kWebListInvoices, "請求書", W::kListId, kColumns, kNumericColumns, kSearchColumns,
    /*idColumn*/ 1, /*amountColumn*/ 5,
    {"請求書を検索", "請求書が見つかりませんでした", "「%s」に一致する情報は見つかりませんでした。",
     "「%s」に一致する請求書はこれ以上見つかりませんでした。"},
    "%d通の請求書。合計金額：%s", "%d通の請求書を選択しました　　計：%s", "請求書を選択してください",
    "表示する書類：", kKindTitles, "Invoices", "InvoicesDrafts",
    kListTools, std::size(kListTools), kSelectTools, std::size(kSelectTools),
    kListKeys, std::size(kListKeys), kSelectKeys, std::size(kSelectKeys),
    "invoiceslist", "invoicesselectlist",
    /*customerPullDown*/ false, /*newestFirst*/ true,
};

constexpr int kColumnCustomer = 3;
// The EDI export reads the invoice numbers from this list.
static_assert(W::kListId == kEdiInvoiceListId);
// The status is compared as text with kPaidText, so this must stay the position where
// AddRowsFromTable puts InvoiceListStatusText.
constexpr int kColumnStatus = 7;

// Runs the deletion as a progress task and keeps its outcome for DeleteInvoices to read after
// Execute.
class DeleteTask : public LProgressTask {
public:
    DeleteTask(LInvoiceListWindow& window, const std::vector<std::string>& numbers)
        : LProgressTask("請求書を削除しています"), m_window(window), m_numbers(numbers) {}
    // The flag is set after the deletion returns, so when ran is true, left is complete.
    int Run() override {
        left = m_window.DeleteInvoiceRecord(m_numbers);
        ran = true;
        return 0;
    }
    // Numbers of invoices that were found but are still there after the delete.
    std::vector<std::string> left;
    // Tells an empty left after full success from an empty left because Run was never called.
    bool ran = false;

private:
    LInvoiceListWindow& m_window;
    // A reference, not a copy: the caller's vector must outlive the task. DeleteInvoices keeps
    // both on its stack, the vector declared first.
    const std::vector<std::string>& m_numbers;
};

}  // namespace

LInvoiceListWindow::LInvoiceListWindow(LProfile& profile, const LDocumentListMode& mode)
    : LDocumentListWindow(profile, kInvoiceKind, mode) {}

// Walks one table with a single record object that the enumerator binds to each record in turn;
// the walk ends when the object is no longer bound. Every document that passes the filters becomes
// one row.
void LInvoiceListWindow::AddRowsFromTable(const char* tableName, bool drafts) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, tableName);
    char search[260];
    GetSearchText(search);
    LInvoiceRecord invoice;
    // The enumerator may be null; the loop condition and the release at the end both allow for
    // that.
    LRecordEnumerator* walk = table.EnumerateRecords(invoice.record);
    char date[260], order[260], customer[260], person[260], amount[260], balanceText[260];
    for (; walk && invoice.record.IsBound(); walk->Next(invoice.record)) {
        // A document dropped here is missing from the summary's count and sum as well, because
        // AddDocumentRow does both the row and the counting.
        if (!PassesFilter(invoice.record) || !InvoiceListMatchesSearch(invoice, search)) continue;
        invoice.record.GetString("Date", "", date);
        invoice.record.GetString("OrderNumber", "", order);
        invoice.record.GetString("Customer", "", customer);
        invoice.record.GetString("SalesPerson", "", person);
        int64_t total = 0;
        // For a damaged document the row still appears, with the damaged mark as its status and an
        // empty balance.
        bool damaged = ListedDocumentTotal(profile, invoice.record, "", amount, total);
        // The stored payment is read only for recorded, undamaged invoices; otherwise zero goes
        // into the balance and status below.
        int64_t paid = drafts || damaged ? 0 : invoice.record.GetInt64("AmountPaid", 0);
        // The limit is the room left after the text and its end: a text of 6 bytes in the 260
        // leaves 253. A full buffer gets nothing added.
        strncat(amount, " ", sizeof amount - strlen(amount) - 1);
        int64_t balance = 0;
        // Stays empty when the invoice is damaged or InvoiceListOpenBalance reports no balance to
        // show.
        balanceText[0] = 0;
        if (!damaged && InvoiceListOpenBalance(total, paid, drafts, balance))
            profile.currencyFormat.FormatAmount(balance, balanceText, "", false);
        // Same order as kColumns; the record's id is the invoice number in column 1 that the
        // commands later read back.
        const char* texts[] = {date,   invoice.record.GetId(), order, customer, person, amount, balanceText,
                               damaged ? kDamagedListMark : InvoiceListStatusText(total, paid, drafts)};
        AddDocumentRow(texts, int(std::size(texts)), total);
    }
    // The enumerator frees itself and must not be used afterwards.
    if (walk) walk->DeleteThis();
}

// Decides from the row's text without opening the invoice, which is enough for enabling. Any
// non-empty status but kPaidText passes, so RecordPayment and AssignCreditNote test the record
// itself again.
bool LInvoiceListWindow::OneUnpaidSelected() const {
    char status[260];
    return OneSelected(kColumnStatus, status) && strcmp(status, kPaidText) != 0;
}

// Three things decide an item: whether its hook is set, how many rows are selected, and for most
// items whether the list is in select mode. Preview, fax, EDI export and the log take exactly one
// invoice; print, e-mail, PDF and packing slips take several.
void LInvoiceListWindow::UpdateKindControls(int selected) {
    const LDocumentListHooks& hooks = DocumentListHooks();
    EnableItem(kCommandNew, hooks.openInvoice != nullptr);
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandEdit, hooks.openInvoice != nullptr && selected == 1);
    EnableItem(kCommandCopy, hooks.openInvoice != nullptr && selected == 1);
    EnableItem(kCommandRecordPayment, hooks.showPaymentDialog != nullptr && OneUnpaidSelected());
    EnableItem(kCommandAssignCreditNote, !IsSelectMode() && OneUnpaidSelected());
    EnableItem(kCommandExportEdi, !IsSelectMode() && selected == 1);
    EnableItem(kListCommandEmail, !IsSelectMode() && selected > 0);
    EnableItem(kListCommandFax, !IsSelectMode() && selected == 1);
    EnableItem(kListCommandPrint, !IsSelectMode() && selected > 0);
    EnableItem(kListCommandPreview, !IsSelectMode() && selected == 1);
    EnableItem(kListCommandSavePdf, !IsSelectMode() && selected > 0);
    EnableItem(kListCommandRecordLog, !IsSelectMode() && selected == 1);
    EnableItem(kCommandPackingSlipMenu, !IsSelectMode() && selected > 0);
}

// Builds one of three menus: picking, nothing selected, or work on the selection. The find entries
// follow in each case. The entries with id 0 and no text separate the groups.
void LInvoiceListWindow::ShowMenu() {
    const LDocumentListHooks& hooks = DocumentListHooks();
    int selected = SelectedCount();
    bool rows = GetListViewRowCount(kListId) > 0;
    bool one = selected == 1;
    char status[260];
    // Not the opposite of OneUnpaidSelected: with no row or several rows selected both are false.
    // It enables creating a credit note, and its negation together with one enables recording a
    // payment.
    bool paidOne = OneSelected(kColumnStatus, status) && strcmp(status, kPaidText) == 0;
    std::vector<LListMenuEntry> entries;
    if (IsSelectMode()) {
        entries = {{kCommandPick, "請求書を選択", one}, {0, nullptr, true}};
    } else if (selected == 0) {
        entries = {{kCommandNew, "新規請求書", hooks.openInvoice != nullptr},
                   {0, nullptr, true}};
    } else {
        entries = {{kCommandNew, "新規請求書", hooks.openInvoice != nullptr},
                   {kCommandCopy, "コピー", hooks.openInvoice != nullptr && one},
                   {kCommandDelete, "請求書を削除", true},
                   {kCommandEdit, "請求書を編集", hooks.openInvoice != nullptr && one},
                   {kCommandCreateCreditNote, "貸方票を作成", paidOne},
                   {0, nullptr, true},
                   {kListCommandPrint, "請求書を印刷", true},
                   {kListCommandPreview, "印刷プレビュー", one},
                   {kListCommandEmail, "請求書をメールで送信", true},
                   {kListCommandFax, "請求書をFaxで送信", one},
                   {kListCommandSavePdf, "PDFで保存", true},
                   {kCommandExportEdi, "請求書をEDI用の書式で保存", one},
                   {kListCommandRecordLog, "履歴を表示", one},
                   {kCommandImportCsv, "CSVから請求書をインポート", DocumentListHooks().importCsv != nullptr},
                   {0, nullptr, true}};
    }
    entries.push_back({kCommandFind, "請求書を検索", rows});
    // Finding the next match needs rows and a word left from an earlier find.
    entries.push_back({kCommandFindNext, "次の請求書を検索", rows && findText[0]});
    // With nothing selected the import closes the menu; with a selection it is already in the
    // group above, and recording a payment closes the menu instead.
    if (!IsSelectMode() && selected == 0) {
        entries.push_back({0, nullptr, true});
        entries.push_back({kCommandImportCsv, "CSVから請求書をインポート", DocumentListHooks().importCsv != nullptr});
    } else if (!IsSelectMode()) {
        entries.push_back({0, nullptr, true});
        entries.push_back({kCommandRecordPayment, "入金処理(&Y)",
                           hooks.showPaymentDialog != nullptr && one && !paidOne});
    }
    ShowContextMenu(entries.data(), entries.size());
}

// Toolbar, keys and menus all arrive here. Apart from the import, the cases of this switch do
// nothing in select mode, whatever sent the command. Commands without a case, such as delete, pick
// and find, go on to the base class.
void LInvoiceListWindow::OnCommand(int id, int extraDetail) {
    if (id == kCommandImportCsv) {
        ImportCsv(1503);
        return;
    }
    switch (id) {
    case kCommandNew:
        if (!IsSelectMode()) NewOrCopy(false);
        return;
    case kCommandCopy:
        if (!IsSelectMode()) NewOrCopy(true);
        return;
    case kCommandEdit:
        if (!IsSelectMode()) EditSelected();
        return;
    case kCommandRecordPayment:
        if (!IsSelectMode()) RecordPayment();
        return;
    case 2050: case 2051: case 2052: case 2053: case 2054:
        if (!IsSelectMode()) DeliveryStatementCommand(id);
        return;
    case kCommandAssignCreditNote:
        if (!IsSelectMode()) AssignCreditNote();
        return;
    case kCommandExportEdi:
        // No number is passed because the export reads it from this window's list; the count is
        // therefore checked here first.
        if (!IsSelectMode() && SelectedCount() == 1) ExportInvoiceEdi(*this, profile, Now());
        return;
    case kListCommandEmail:
        if (!IsSelectMode()) ListEmailDocuments(*this, profile, SelectedIds(), kInvoiceListSend);
        return;
    case kListCommandFax:
        if (!IsSelectMode()) ListFaxDocument(*this, profile, SelectedIds(), kInvoiceListSend);
        return;
    case kListCommandPrint:
        if (!IsSelectMode()) ListPrintDocuments(*this, profile, SelectedIds(), kInvoiceListOutput);
        return;
    case kListCommandPreview:
        if (IsSelectMode()) return;
        // The list may be gone by the time this returns, so the refill below is armed only while
        // the window is alive.
        ListPreviewDocument(*this, profile, SelectedIds(), kInvoiceListOutput);
        // A print from the preview changes the invoice's status column.
        if (IsAlive()) ArmRefill();
        return;
    case kListCommandSavePdf:
        if (!IsSelectMode()) ListSaveDocumentsPdf(*this, profile, SelectedIds(), kInvoiceListOutput);
        return;
    case kListCommandRecordLog:
        if (!IsSelectMode()) ListShowInvoiceRecordLog(*this, profile, SelectedIds());
        return;
    // The packing slip and shipping label commands use the same functions as the invoice commands;
    // only the last argument selects which paper is made from the invoice ids.
    case kListCommandPreviewPackingSlip:
        if (!IsSelectMode()) ListPreviewDocument(*this, profile, SelectedIds(), kPackingSlipListOutput);
        return;
    case kListCommandPrintPackingSlips:
        if (!IsSelectMode()) ListPrintDocuments(*this, profile, SelectedIds(), kPackingSlipListOutput);
        return;
    case kListCommandSavePackingSlips:
        if (!IsSelectMode()) ListSaveDocumentsPdf(*this, profile, SelectedIds(), kPackingSlipListOutput);
        return;
    case kListCommandPreviewShippingLabel:
        if (!IsSelectMode()) ListPreviewDocument(*this, profile, SelectedIds(), kShippingLabelListOutput);
        return;
    case kListCommandPrintShippingLabels:
        if (!IsSelectMode()) ListPrintDocuments(*this, profile, SelectedIds(), kShippingLabelListOutput);
        return;
    case kListCommandEmailShippingLabel:
        if (!IsSelectMode()) EmailShippingLabels();
        return;
    case kListCommandFaxShippingLabel:
        if (!IsSelectMode()) ListFaxShippingLabel(*this, profile, SelectedIds());
        return;
    case kListCommandSaveShippingLabels:
        if (!IsSelectMode()) ListSaveDocumentsPdf(*this, profile, SelectedIds(), kShippingLabelListOutput);
        return;
    case kCommandPackingSlipMenu:
        if (!IsSelectMode()) ShowPackingSlipMenu();
        return;
    case kListCommandEmailPackingSlips:
        if (!IsSelectMode()) ListEmailDocuments(*this, profile, SelectedIds(), kPackingSlipListSend);
        return;
    case kListCommandFaxPackingSlip:
        if (!IsSelectMode()) FaxPackingSlip();
        return;
    case kCommandCreateCreditNote:
        if (!IsSelectMode()) CreateCreditNote();
        return;
    default:
        LDocumentListWindow::OnCommand(id, extraDetail);
    }
}

// Preview and fax are enabled for exactly one invoice, the others for any number. With nothing
// selected no menu opens.
void LInvoiceListWindow::ShowPackingSlipMenu() {
    int selected = SelectedCount();
    if (selected == 0) return;
    const LListMenuEntry entries[] = {{kListCommandPreviewPackingSlip, "梱包明細書のプレビューを表示", selected == 1},
                                      {kListCommandPrintPackingSlips, "梱包明細書を印刷(&P)", true},
                                      {kListCommandEmailPackingSlips, "梱包明細書をメールで送信(&E)", true},
                                      {kListCommandFaxPackingSlip, "梱包明細書をFaxで送信(&F)", selected == 1},
                                      {kListCommandSavePackingSlips, "PDFとして保存", true}};
    ShowContextMenu(entries, std::size(entries));
}

void LInvoiceListWindow::EmailShippingLabels() {
    // The ids are taken before the question, so the instructions go with the invoices selected
    // when the command was given. The empty test comes first so that nothing is asked without a
    // selection.
    std::vector<std::string> ids = SelectedIds();
    char instructions[260];
    if (ids.empty() || !ListAskShippingInstructions(*this, instructions)) return;
    ListEmailDocuments(*this, profile, ids, kShippingLabelListSend, instructions);
}

void LInvoiceListWindow::FaxPackingSlip() {
    if (SelectedCount() == 1) ListFaxDocument(*this, profile, SelectedIds(), kPackingSlipListSend);
}

// Opens a credit note for the one selected invoice and its customer, and refills only when the
// credit note window reports success.
void LInvoiceListWindow::CreateCreditNote() {
    char number[260];
    if (!OneSelected(kind.idColumn, number)) return;
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(profile, invoice, number)) return;
    char customer[260];
    invoice.record.GetString("Customer", "", customer);
    // The record is let go before any message or window opens; from here only the number and the
    // copied customer name are used.
    invoice.record.Reset();
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    // A missing customer stops the command here, unlike in RecordPayment, which makes the customer
    // again from the invoice.
    if (!customers.RecordExists(customer)) {
        LMessageBoxOK(GetViewHandle(), "取引先が見つかりません。貸方票を作成する前に取引先情報を入力してください。",
                      "貸方票を作成できません。");
        return;
    }
    if (OpenCreditNoteWindow(GetViewHandle(), profile, number, customer, false, true)) FillList();
}

// Checks the invoice afresh from its record. A draft gets a message, a fully paid invoice ends the
// command silently, and only the rest reach the dialog.
void LInvoiceListWindow::AssignCreditNote() {
    char number[260];
    if (!OneSelected(kind.idColumn, number)) return;
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(profile, invoice, number)) return;
    // An invoice also counts as a draft when its number is not in the table of recorded invoices,
    // whatever IsDraft says.
    bool draft = invoice.IsDraft() || !profile.recordedInvoices->RecordExists(number);
    // Paid means the payments reach the total: with a total of 10000, a paid amount of 10000 ends
    // the command and 9999 goes on. A total of zero counts as paid. Drafts are left out so that
    // they reach their message below.
    bool paid = !draft && invoice.record.GetInt64("AmountPaid", 0) >= invoice.record.GetInt64("Total", 0);
    invoice.record.Reset();
    if (paid) return;
    if (draft) {
        LMessageBoxOK(GetViewHandle(), "下書きの請求書に貸方票を割り当てることはできません。", "貸方票を割り当てられません");
        return;
    }
    if (ShowAssignCreditNoteDialog(GetViewHandle(), profile, "", number)) FillList();
}

// The same hook opens a new invoice and a copy. A new one gets an empty number and customer; a
// copy gets both from the selected row, along with the copy flag.
void LInvoiceListWindow::NewOrCopy(bool copy) {
    auto open = DocumentListHooks().openInvoice;
    if (!open) return;
    char number[260] = "", customer[260] = "";
    if (copy) {
        if (SelectedCount() != 1) return;
        int row = GetListViewFirstSelectedRow(kListId);
        GetListViewItemText(kListId, row, kind.idColumn, number);
        GetListViewItemText(kListId, row, kColumnCustomer, customer);
    }
    bool ok = open(*this, profile, number, customer, copy);
    // After a new invoice the list is refilled whatever the hook returned; after a copy only when
    // it succeeded.
    if (ok || !copy) FillList();
}

// Gives the hook the number with an empty customer and no copy flag, which sets it apart from the
// calls in NewOrCopy.
void LInvoiceListWindow::EditSelected() {
    auto open = DocumentListHooks().openInvoice;
    char number[260];
    if (!open || !OneSelected(kind.idColumn, number)) return;
    if (open(*this, profile, number, "", false)) FillList();
}

// The checks run from the invoice to its customer: found, not a draft, not yet paid, customer
// present. A customer is made again only once the payment itself is possible.
void LInvoiceListWindow::RecordPayment() {
    auto show = DocumentListHooks().showPaymentDialog;
    char number[260];
    if (!show || !OneSelected(kind.idColumn, number)) return;
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(profile, invoice, number)) return;
    if (invoice.IsDraft()) {
        LMessageBoxOK(GetViewHandle(), "下書きの請求書に入金処理を行うことはできません。", "入金処理ができません");
        return;
    }
    // Asked of the record, since the status text in the row dates from the last fill.
    if (InvoiceGetPaymentStatus(invoice, profile) == kPaymentPaid) return;
    char customer[260];
    invoice.record.GetString("Customer", "", customer);
    // A customer deleted after the warning still owes this invoice: it is made again
    // from the invoice, as recording makes it, and the user is told.
    bool made = false;
    // An invoice without a customer name skips the restoring and goes straight to the payment
    // dialog. When restoring fails, the command stops before the dialog.
    if (customer[0] && !DocumentRestoreCustomer(profile, invoice.record, made)) {
        MessageBox("取引先が見つかりません。入金処理を行う前に取引先を入力してください。", "入金処理ができません");
        return;
    }
    if (made) {
        char notice[600];
        DocumentRestoredCustomerNotice(customer, notice);
        MessageBox(notice, "入金処理");
    }
    char paymentId[260] = "";
    if (show(*this, profile, paymentId, customer, number, false)) ArmRefill();
}

// Asks, warns once about payments, deletes under a progress window, reports what is left and
// refills. The numbers are copied out first, so later changes in the selection do not alter what
// is deleted.
void LInvoiceListWindow::DeleteInvoices() {
    std::vector<std::string> numbers = SelectedIds();
    if (numbers.empty()) return;
    int n = int(numbers.size());
    if (!AskDeleteQuestion("DeleteInvoiceShowAgain", "請求書を削除", "選択した請求書を削除します。よろしいですか？",
                           "選択した%d通の請求書を削除します。よろしいですか？", n))
        return;
    // One question about paid invoices, however many of the selection were paid.
    for (const std::string& number : numbers) {
        // Looks for the first paid invoice and stops there. With three selected and the second
        // paid, the first is passed over, the question comes at the second and the third is not
        // looked up.
        if (DocumentGetAmountPaid(profile, number.c_str()) <= 0) continue;
        // The wording follows the number of selected invoices, not the number of paid ones.
        const char* text = n == 1 ? "この請求書は入金処理済みです。この請求書を削除してもよろしいですか？"
                                  : "選択した請求書は入金処理済みです。この請求書を削除してもよろしいですか？";
        LMessageBox box(GetViewHandle(), text, "請求書を削除");
        LMessageBox::SetText(box.button1, "削除");
        LMessageBox::SetText(box.button2, "キャンセル");
        // Any answer but the first button leaves the whole selection in place, the unpaid invoices
        // included, as deleting has not begun.
        if (box.Run() != 1) return;
        break;
    }
    DeleteTask task(*this, numbers);
    task.Execute(GetViewHandle());
    // The list may have been closed while the task ran; then neither the report nor the refill may
    // touch it.
    if (!IsAlive()) return;
    // A task whose window could not be made did not run: nothing was deleted.
    std::vector<std::string> left = task.ran ? task.left : numbers;
    ReportNotDeleted(left, "請求書を削除できませんでした");
    // Refilled even when some invoices are left, because others of the selection may be gone.
    FillList();
}

// Deletes one by one and carries on after a failure. Of three numbers, one deleted, one not found
// and one found but still there, only the last is returned: a document that no longer exists is
// not a failure.
std::vector<std::string> LInvoiceListWindow::DeleteInvoiceRecord(const std::vector<std::string>& numbers) {
    std::vector<std::string> left;
    bool queued = false;
    for (const std::string& number : numbers) {
        LDocumentDeletion done = InvoiceDeleteWithStock(profile, number.c_str());
        queued = queued || done.stockQueued;
        if (done.found && !done.gone) left.push_back(number);
    }
    // Posted once after the loop, however many of the deletions queued stock changes.
    if (queued) PostCommandToTarget(kCommandStockQueued);
    return left;
}

// Opens the full list with the default mode: no fixed customer, no excluded invoice and a free
// choice of kind. The window lives on this stack frame for as long as the modal run lasts.
void RunInvoiceList(LWindow& owner, LProfile& profile, const char* windowKey, int width, int height, int minWidth,
                    int minHeight) {
    LInvoiceListWindow window(profile, LDocumentListMode());
    window.CreateAndRunModal(owner.GetViewHandle(), windowKey, width, height, minWidth, minHeight);
}

// The kind is fixed to typeIndex and the user cannot change it. number260 must have room for 260
// bytes and is written only when the result is true.
bool PickInvoice(LViewHandle owner, LProfile& profile, int typeIndex, const char* customer, const char* excludeId,
                 char* number260) {
    LDocumentListMode mode;
    mode.selectMode = true;
    mode.defaultTypeIndex = typeIndex;
    mode.typeFilterLocked = true;
    mode.customerFilter = customer;
    mode.excludeId = excludeId;
    LInvoiceListWindow window(profile, mode);
    window.CreateAndRunModal(owner, "InvoiceList", 140, 30, 135, 15);
    // An empty id means the window closed without a choice; the caller's buffer then keeps what it
    // held.
    if (!window.selectedInvoiceId[0]) return false;
    LTextCopyUtf8(number260, window.selectedInvoiceId, 260);
    return true;
}
