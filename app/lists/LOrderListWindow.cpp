/*
 * Adapts the shared document list to orders: kOrderKind gives the base its texts, columns and
 * folders, and the overrides supply rows, button states, menu and commands. AddRowsFromTable marks
 * each row that can become an invoice, and SelectionConvertible reads the marks for the buttons or
 * the records themselves before a conversion. Editors and the invoice window are reached through
 * DocumentListHooks, where an unset hook disables its command. Changes are made in the store
 * first, then FillList rebuilds the rows. In select mode the pick is left in selectedOrderIds for
 * PickOrders.
 */
#include "app/lists/LOrderListWindow.h"

#include <cstring>
#include <iterator>

#include "app/lists/DocumentListOutput.h"
#include "app/lists/DocumentListSend.h"
#include "app/lists/DocumentListHooks.h"
#include "app/records/DamagedListMark.h"
#include "app/records/DocumentDeletion.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/InvoiceListRows.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LOrderListWindow;

const LToolBarItem kListTools[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい注文書を追加"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した注文書を削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した注文書の内容を編集"},
    {kToolBarItemPlain, W::kCommandConvertToInvoice, 365, "請求書", "請求書", "この注文書を請求書に変換"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, 1014, 353, "プレビュー", "プレビュー", "選択した注文書の印刷プレビューを表示"},
    {kToolBarItemPlain, 1011, 352, "印刷", "印刷", "選択した注文書を印刷"},
    {kToolBarItemPlain, 1012, 351, "電子メール", "電子メール", "選択した注文書を電子メール送信"},
    {kToolBarItemPlain, 1013, 354, "Fax", "Fax", "選択した注文書をFaxで送信"},
    {kToolBarItemPlain, 1015, 303, "保存", "保存", "注文書をPDFファイルで保存"},
};
const LToolBarItem kSelectTools[] = {
    {kToolBarItemPlain, W::kCommandPick, 377, "選択", "選択", "この注文書を選択"},
};
// The keys for print, preview, mail and the rest send the same numbers as the toolbar, so
// OnCommand treats both alike.
const LKeyToCommandMap kListKeys[] = {
    {LKey(kKeyCommand | 'E', 0), 1012},
    {LKey(kKeyCommand | 'N', 0), W::kCommandNew},
    {LKey(kKeyCommand | kKeyShift | 'P', 0), 1014},
    {LKey(kKeyCommand | 'P', 0), 1011},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit},
    {LKey(kKeyCommand | kKeyDelete, 0), W::kCommandDelete},
    {LKey(kKeyReturn, 0), W::kCommandPick},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFindOrder},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNextOrder},
};
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kKeyReturn, 0), W::kCommandPick},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFindOrder},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNextOrder},
};
// The order is shared by the texts array in AddRowsFromTable, the column lists below, idColumn and
// amountColumn in kOrderKind, and kColumnCustomer. Moving a column means changing all of them.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 11, 0, false},      {"注文書", 8, 0, false}, {"見積書", 8, 0, false}, {"取引先", 17, 0, true},
    {"営業担当者", 14, 0, true}, {"状況", 14, 0, true},   {"金額 ", 12, 1, false}, {nullptr, -1, 4, false},
};
// Order number, quote number and amount sort by value, so order 9 comes before order 10.
const int kNumericColumns[] = {1, 2, 6, -1};
const int kSearchColumns[] = {0, 1, 2, 3, 4, -1};
const char* const kKindTitles[] = {"記録済み", "下書き", "全て", nullptr};

// The values are positional, so their order must follow the fields of LDocumentListKindTable. In
// the two summary texts the count (%d) has to stay before the amount (%s).
const LDocumentListKindTable kOrderKind = {
    "Order", kWebListOrders, "受注書", W::kListId, kColumns, kNumericColumns, kSearchColumns,
    /*idColumn*/ 1, /*amountColumn*/ 6,
    {"注文書検索", "注文書が見つかりませんでした", "「%s」に一致する情報は見つかりませんでした。",
     "「%s」に一致する注文書はこれ以上見つかりませんでした。"},
    "全%d通　　合計金額：%s", "%d通の注文書を選択しました　　合計：%s", "注文書を選択してください",
    "表示する注文書：", kKindTitles, "Orders", "OrdersDrafts",
    kListTools, std::size(kListTools), kSelectTools, std::size(kSelectTools),
    kListKeys, std::size(kListKeys), kSelectKeys, std::size(kSelectKeys),
    "orderslist", "ordersselectlist",
    /*customerPullDown*/ true, /*newestFirst*/ false,
};

constexpr int kColumnCustomer = 3;
// A row's data: a recorded order not yet invoiced.
constexpr uint64_t kRowConvertible = 1;

}  // namespace

// With hide set, orders that already have an invoice are left out of the rows; PickOrders uses
// this and RunOrderList doesn't.
LOrderListWindow::LOrderListWindow(LProfile& profile, const LDocumentListMode& mode, bool hide)
    : LDocumentListWindow(profile, kOrderKind, mode), hideInvoiced(hide) {}

// Adds a row for each order of one folder that passes the filter. The base keeps the numeric total
// beside the cell texts, so the sums needn't be parsed back from the formatted amount.
void LOrderListWindow::AddRowsFromTable(const char* tableName, bool drafts) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, tableName);
    LOrderRecord order;
    LRecordEnumerator* walk = table.EnumerateRecords(order.record);
    char date[260], quote[260], customer[260], person[260], amount[260];
    for (; walk && order.record.IsBound(); walk->Next(order.record)) {
        int status = order.record.GetInt("Status", 0);
        // Status 1 is an invoiced order; the same value decides about conversion below and in
        // SelectionConvertible.
        if (status == 1 && hideInvoiced) continue;
        if (!PassesFilter(order.record)) continue;
        order.record.GetString("Date", "", date);
        order.record.GetString("QuoteNumber", "", quote);
        order.record.GetString("Customer", "", customer);
        order.record.GetString("SalesPerson", "", person);
        int64_t total = 0;
        ListedDocumentTotal(profile, order.record, "", amount, total);
        // Adds the blank that the column title also ends with. The bound leaves room for the
        // terminator: with 259 characters already in the buffer it is 0 and nothing is added.
        strncat(amount, " ", sizeof amount - strlen(amount) - 1);
        // Same order as kColumns.
        const char* texts[] = {date, order.record.GetId(), quote, customer, person, OrderStateText(status), amount};
        // The condition covers both tests: a recorded order with status 0 gets the mark, while a
        // recorded one with status 1 and any draft get 0.
        AddDocumentRow(texts, int(std::size(texts)), total, !drafts && status != 1 ? kRowConvertible : 0);
    }
    if (walk) walk->DeleteThis();
}

// True when at least one row is selected and all selected orders can be invoiced. Without
// fromStore it uses the marks set at the last fill, which is cheap enough for every selection
// change. With fromStore it opens each record in "Orders", so an order invoiced or removed since
// that fill is noticed; a number not found there makes the answer false.
bool LOrderListWindow::SelectionConvertible(bool fromStore) const {
    if (!fromStore) {
        int selected = 0;
        for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
            if (!IsListViewRowSelected(kListId, row)) continue;
            if (!(GetListViewItemData(kListId, row) & kRowConvertible)) return false;
            selected++;
        }
        return selected > 0;
    }
    std::vector<std::string> numbers = SelectedIds();
    if (numbers.empty()) return false;
    LRecordTable orders;
    orders.OpenFolder(profile.dataFolder, "Orders");
    for (const std::string& number : numbers) {
        LRecord order;
        if (!orders.OpenRecord(order, number.c_str()) || order.GetInt("Status", 0) == 1) return false;
    }
    return true;
}

// Mail takes one order or more, fax exactly one, and select mode turns off mail, fax and the print
// group. ShowMenu repeats these rules for its entries, so keep the two in step.
void LOrderListWindow::UpdateKindControls(int selected) {
    const LDocumentListHooks& hooks = DocumentListHooks();
    EnableItem(kCommandNew, hooks.openOrder != nullptr);
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandEdit, hooks.openOrder != nullptr && selected == 1);
    EnableItem(kCommandConvertToInvoice, hooks.openInvoiceFromOrders != nullptr && SelectionConvertible());
    EnableItem(kListCommandEmail, !IsSelectMode() && SelectedCount() > 0);
    EnableItem(kListCommandFax, !IsSelectMode() && SelectedCount() == 1);
    for (int command : {kListCommandPrint, kListCommandPreview, kListCommandSavePdf})
        EnableItem(command, !IsSelectMode() && ListOutputEnabled(command, SelectedCount()));
}

void LOrderListWindow::ShowMenu() {
    const LDocumentListHooks& hooks = DocumentListHooks();
    int selected = SelectedCount();
    bool rows = GetListViewRowCount(kListId) > 0;
    std::vector<LListMenuEntry> entries;
    // The head of the menu depends on the state: the pick in select mode, only a new order without
    // a selection, otherwise the commands for the selected orders.
    if (IsSelectMode()) {
        entries = {{kCommandPick, "注文書を選択", selected == 1}, {0, nullptr, true}};
    } else if (selected == 0) {
        entries = {{kCommandNew, "新規注文書", hooks.openOrder != nullptr}, {0, nullptr, true}};
    } else {
        entries = {{kCommandNew, "新規注文書", hooks.openOrder != nullptr},
                   {kCommandDelete, "注文書を削除", true},
                   {kCommandEdit, "注文書を編集", hooks.openOrder != nullptr && selected == 1},
                   {kCommandConvertToInvoice, "この注文書を請求書に変換",
                    hooks.openInvoiceFromOrders != nullptr && SelectionConvertible()},
                   {0, nullptr, true}};
    }
    entries.push_back({kCommandFindOrder, "注文書検索", rows});
    entries.push_back({kCommandFindNextOrder, "次の注文書を検索", rows && findText[0]});
    // The import is offered only when nothing is selected; with a selection its place is taken by
    // the output commands.
    if (!IsSelectMode() && selected == 0) {
        entries.push_back({0, nullptr, true});
        entries.push_back({kCommandImportCsv, "CSVから注文書をインポート", DocumentListHooks().importCsv != nullptr});
    } else if (!IsSelectMode()) {
        entries.push_back({0, nullptr, true});
        // Only the first element names std::pair. The type of the whole list is deduced from it,
        // and the other braces are converted to that type.
        for (auto [id, title] : {std::pair{1011, "注文書を印刷"}, {1014, "印刷プレビュー"}, {1012, "注文書をメールで送付"},
                                 {1013, "注文書をFaxで送付"}, {1015, "PDFで保存"}})
            entries.push_back({id, title, id == kListCommandFax ? selected == 1 : ListOutputEnabled(id, selected)});
    }
    ShowContextMenu(entries.data(), entries.size());
}

// Import, output, mail and fax are tried before the switch, so they never reach the base's
// handling. ListOutputCommand answers true when the command was its own; false lets the checks go
// on.
void LOrderListWindow::OnCommand(int id, int extraDetail) {
    if (id == kCommandImportCsv) {
        ImportCsv(1505);
        return;
    }
    if (!IsSelectMode() && ListOutputCommand(*this, profile, id, SelectedIds(), kOrderListOutput)) return;
    if ((id == kListCommandEmail || id == kListCommandFax) && !IsSelectMode()) {
        if (id == kListCommandEmail) ListEmailDocuments(*this, profile, SelectedIds(), kOrderListSend);
        else ListFaxDocument(*this, profile, SelectedIds(), kOrderListSend);
        return;
    }
    switch (id) {
    // This list finds with 1007/1008, where the others convert and copy.
    case kCommandFindOrder:
        Find(kind.searchColumns, kind.findTexts);
        return;
    case kCommandFindNextOrder:
        FindNext(kind.searchColumns, kind.findTexts);
        return;
    case kCommandNew:
        if (!IsSelectMode() && DocumentListHooks().openOrder) {
            DocumentListHooks().openOrder(*this, profile, "", "", false);
            FillList();
        }
        return;
    case kCommandEdit:
        if (!IsSelectMode()) EditSelected();
        return;
    case kCommandConvertToInvoice:
        if (!IsSelectMode()) ConvertToInvoice();
        return;
    case kCommandPick:
    case kCommandDoubleClick:
        // The number is stored before the base gets the command, because PickOrders reads
        // selectedOrderIds after the window has closed. Clearing first keeps an earlier pick from
        // being joined to this one.
        if (IsSelectMode() && SelectedCount() == 1) {
            selectedOrderIds.clear();
            for (const std::string& number : SelectedIds())
                selectedOrderIds += (selectedOrderIds.empty() ? "" : ",") + number;
        }
        LDocumentListWindow::OnCommand(id, extraDetail);
        return;
    default:
        LDocumentListWindow::OnCommand(id, extraDetail);
    }
}

// Does nothing without a hook or unless exactly one row is selected. The edit may have changed the
// order's customer, so the customer filter is refilled before the rows.
void LOrderListWindow::EditSelected() {
    auto open = DocumentListHooks().openOrder;
    char number[260];
    if (!open || !OneSelected(kind.idColumn, number)) return;
    open(*this, profile, number, "", false);
    FillCustomerFilter();
    FillList();
}

void LOrderListWindow::ConvertToInvoice() {
    // Asks the store again, since the button was enabled from marks that may be out of date by
    // now.
    if (!SelectionConvertible(true)) return;
    // The customer column is passed along so that orders of different customers can be told apart;
    // the third text is the message for that case.
    ConvertSelection(kColumnCustomer, "選択した注文書から請求書を作成しますか？", "この注文書を請求書に変換",
                     "請求書作成に、別の取引先の注文書が選択されました。", DocumentListHooks().openInvoiceFromOrders);
}

// Deletes every selected order after one question. A failure doesn't stop the run, unlike in the
// item list; the numbers that could not be deleted are gathered and reported together.
void LOrderListWindow::DeleteOrders() {
    std::vector<std::string> numbers = SelectedIds();
    if (numbers.empty()) return;
    char detail[260];
    if (numbers.size() == 1) snprintf(detail, sizeof detail, "選択した注文書を削除します。よろしいですか？");
    else snprintf(detail, sizeof detail, "合計%d通の選択した注文書を削除します。よろしいですか？", int(numbers.size()));
    if (!LMessageBoxYesNo(GetViewHandle(), detail, numbers.size() == 1 ? "注文書を削除" : "書類を削除", "削除",
                          "キャンセル"))
        return;
    std::vector<std::string> left;
    bool queued = false;
    for (const std::string& number : numbers) {
        LDocumentDeletion done = OrderDeleteWithStock(profile, number.c_str());
        queued = queued || done.stockQueued;
        // An order that was not found counts as done, since it is no longer there. Of three
        // orders, one deleted, one not found and one found but still present, only the last goes
        // into left.
        if (done.found && !done.gone) left.push_back(number);
    }
    // Posted once after the loop, however many of the deletions queued stock work.
    if (queued) PostCommandToTarget(kCommandStockQueued);
    ReportNotDeleted(left, "注文書を削除できませんでした");
    FillList();
}

void RunOrderList(LWindow& owner, LProfile& profile, const char* windowKey, int width, int height, int minWidth,
                  int minHeight) {
    LOrderListWindow window(profile, LDocumentListMode(), false);
    window.CreateAndRunModal(owner.GetViewHandle(), windowKey, width, height, minWidth, minHeight);
}

// True with the pick in ids260, which must hold 260 bytes. Without a pick the buffer is left
// untouched, so callers must go by the result.
bool PickOrders(LViewHandle owner, LProfile& profile, char* ids260) {
    LDocumentListMode mode;
    mode.selectMode = true;
    LOrderListWindow window(profile, mode, true);
    window.CreateAndRunModal(owner, "OrderList", 134, 30, 133, 15);
    if (window.selectedOrderIds.empty()) return false;
    LTextCopyUtf8(ids260, window.selectedOrderIds.c_str(), 260);
    return true;
}
