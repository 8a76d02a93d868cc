/*
 * Lists recurring profiles and acts on them, with one body of code for invoices and orders: the
 * kind table supplies texts, tools and menu, and its invoice flag picks the record table, the
 * hooks and the schedule functions. OnInit builds the list and calls FillList, which rereads the
 * whole table. OnCommand leads to methods that take the profile's number from the selected row,
 * act on the stored record and call FillList again, so the rows are never edited in place. Dialogs
 * and hooks may close the window, hence the IsAlive tests after them.
 */
#include "app/lists/LRecurringListWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/editors/RecurringScheduleDialogs.h"
#include "app/lists/ListFillRefusals.h"
#include "app/lists/RecurringListHooks.h"
#include "app/lists/RecurringListRuns.h"
#include "app/records/BusinessFormat.h"
#include "app/records/DamagedListMark.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringScheduleValues.h"
#include "app/records/StoredDocument.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LRecurringListWindow;

// The three date columns belong here as well: FillList tells the sorter which date look to read
// them in. Customer and interval are left to sort as text.
const int kNumericColumns[] = {W::kColumnNumber, W::kColumnAmount, W::kColumnStart, W::kColumnLast, W::kColumnNext};
// Column indexes ended by -1. The amount, column 2, is not searched.
const int kFindColumns[] = {0, 1, 3, 4, 5, 6, -1};
// Find next leaves out the next-run column.
const int kFindNextColumns[] = {0, 1, 3, 4, 5, -1};

const LToolBarItem kSeparator = {kToolBarItemSeparator, 0, 0, "", "", ""};

const LToolBarItem kInvoiceTools[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい定期請求を追加"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した定期請求を削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した請求書の内容を編集"},
    {kToolBarItemPlain, W::kCommandSchedule, 355, "スケジュール", "スケジュール",
     "選択した請求書の定期発行スケジュールを変更する"},
    kSeparator,
    {kToolBarItemPlain, W::kCommandPreview, 353, "プレビュー", "プレビュー", "選択した請求書の印刷プレビューを表示"},
    kSeparator,
    {kToolBarItemPlain, W::kCommandGenerate, 382, "実行", "実行", "選択した請求書を今すぐ実行する"},
};

const LToolBarItem kOrderTools[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい定期発行請求書を追加"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "定期注文書を削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した注文書の内容を編集する"},
    {kToolBarItemPlain, W::kCommandSchedule, 355, "スケジュール", "スケジュール",
     "選択した注文書の定期発行スケジュールを変更"},
    kSeparator,
    {kToolBarItemPlain, W::kCommandPreview, 353, "プレビュー", "プレビュー", "選択した注文書の印刷プレビューを表示"},
    kSeparator,
    {kToolBarItemPlain, W::kCommandGenerate, 382, "実行", "実行",
     "選択した定期注文書のトランザクションをいますぐ実行"},
};

// Command is Ctrl, Option is Alt; the history key only where there is a history.
const LKeyToCommandMap kInvoiceKeys[] = {
    {LKey(kKeyCommand | 'N', 0), W::kCommandNew},
    {LKey(kKeyCommand | 'R', 0), W::kCommandGenerate},
    {LKey(kKeyCommand | kKeyShift | 'P', 0), W::kCommandPreview},
    {LKey(kKeyCommand | kKeyDelete, 0), W::kCommandDelete},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit},
    {LKey(kKeyReturn, 0), W::kCommandIgnored},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},
    {LKey(kKeyCommand | 'L', 0), W::kCommandHistory},
};
// Orders use the same key array without its last entry, 8 of 9 keys, so the history key must stay
// last and new keys go before it.
const size_t kOrderKeyCount = std::size(kInvoiceKeys) - 1;

// The order must match the Column enum and the texts FillList passes for a row. The entry with a
// null title ends the table.
const LVColDynamicGlobal kInvoiceColumns[] = {
    {"参照", 10, 0, false},      {"取引先", 20, 0, true},     {"金額 ", 12, 1, false},
    {"発行頻度", 11, 2, false},  {"初回発行日", 12, 0, false}, {"最終記録", 12, 0, false},
    {"次回発行日", 17, 0, false}, {nullptr, -1, 0, false},
};
const LVColDynamicGlobal kOrderColumns[] = {
    {"参照", 10, 0, false},      {"取引先", 20, 0, true},     {"金額 ", 12, 1, false},
    {"発行頻度", 11, 2, false},  {"初回発行日", 12, 0, false}, {"最終記録", 12, 0, false},
    {"次回発行日", 19, 0, false}, {nullptr, -1, 0, false},
};

// Entries with command 0 are separators. Whether the others are enabled is not stored here;
// ShowMenu works it out on a copy each time.
const LListMenuEntry kInvoiceMenu[] = {
    {W::kCommandNew, "新しい定期発行請求書"},
    {W::kCommandDelete, "定期請求を削除"},
    {W::kCommandSchedule, "定期スケジュールを編集"},
    {W::kCommandEdit, "定期請求を編集"},
    {W::kCommandHistory, "履歴を表示"},
    {0, nullptr},
    {W::kCommandFind, "定期請求を検索"},
    {W::kCommandFindNext, "次の定期請求を検索"},
    {0, nullptr},
    {W::kCommandGenerate, "請求書を今すぐ発行"},
};
const LListMenuEntry kOrderMenu[] = {
    {W::kCommandNew, "新規定期発行注文書"},
    {W::kCommandDelete, "定期注文書を削除"},
    {W::kCommandSchedule, "定期発行スケジュールを編集"},
    {W::kCommandEdit, "定期注文書の順序を編集"},
    {0, nullptr},
    {W::kCommandFind, "定期注文書を検索"},
    {W::kCommandFindNext, "次の定期注文書を検索"},
    {0, nullptr},
    {W::kCommandGenerate, "注文書を今すぐ発行"},
};

// The values are matched to LRecurringListKind by position. Some texts are printf formats whose
// arguments are fixed by the callers: the edited text takes two strings, number then date, and the
// made text takes one int. A changed text must keep these in the same number, type and order.
const LRecurringListKind kInvoiceList = {
    true, "定期請求", "RecurringInvoice", "recurringinvoicelist", kInvoiceTools, std::size(kInvoiceTools),
    kInvoiceKeys, std::size(kInvoiceKeys), kInvoiceColumns,
    {"定期請求を検索", "定期請求が見つかりませんでした", "「%s」に一致する情報は見つかりませんでした。",
     "「%s」に一致する請求書はこれ以上見つかりませんでした。"},
    "選択した請求書を削除します。よろしいですか？", "定期請求書%sの次の実行日は%sです", "Recurring Invoice",
    " %d通の請求書を作成しました。", "選択した期間の定期請求は既に作成済みです。", kInvoiceMenu, std::size(kInvoiceMenu),
};
const LRecurringListKind kOrderList = {
    false, "定期注文", "RecurringOrder", "recurringorderlist", kOrderTools, std::size(kOrderTools),
    kInvoiceKeys, kOrderKeyCount, kOrderColumns,
    {"定期注文書を検索", "定期注文書が見つかりませんでした", "「%s」に一致する情報は見つかりませんでした。",
     "「%s」に一致する注文書はこれ以上見つかりませんでした。"},
    "選択した注文書を削除します。よろしいですか？", "定期注文%sの次の実行日は%sです", "Recurring Order",
    "%d通の注文書を作成しました。", "選択した期間の定期発行注文書は既に作成済みです。", kOrderMenu, std::size(kOrderMenu),
};

}  // namespace

const LRecurringListKind& RecurringInvoiceListKind() { return kInvoiceList; }

// The kind and the profile are held by reference, and the sorter gets a pointer to the profile's
// currency format, so both must outlive the window.
LRecurringListWindow::LRecurringListWindow(const LRecurringListKind& kind, LProfile& profile)
    : kind(kind), sorter(&profile.currencyFormat), profile(profile) {
    for (int column : kNumericColumns) sorter.AddNumericColumn(column);
}

LRecurringListWindow::~LRecurringListWindow() = default;

LRecurringInvoiceListWindow::LRecurringInvoiceListWindow(LProfile& profile)
    : LRecurringListWindow(kInvoiceList, profile) {}

LRecurringOrderListWindow::LRecurringOrderListWindow(LProfile& profile) : LRecurringListWindow(kOrderList, profile) {}

// The settings stem is set first because CreateList asks for the widths section and the sort
// settings name. FillList comes last, when columns and sorter are ready. A double click opens the
// schedule, not the document.
void LRecurringListWindow::OnInit() {
    SetSettingsStem(kind.settingsStem, false);
    SetListControl(kListId);
    LListWindow::OnInit();
    SetTitle(kind.title);
    CreateToolBar(kind.toolBar, kind.toolBarCount, kind.keys, kind.keyCount);
    CreateList(false, nullptr);
    SetListViewDoubleClickCommand(kListId, kCommandSchedule);
    FillList();
}

void LRecurringListWindow::CreateList(bool checkBoxes, const char* emptyText) {
    LListFlags flags;
    flags.sortableHeader = true;
    CreateListViewWithFlags(kListId, flags);
    InitListViewColumns(kListId, kind.columns, GetColumnWidthsSection());
    if (checkBoxes) SetListViewCheckboxes(kListId);
    SetListViewMultipleSelection(kListId, true);
    if (emptyText) SetListViewDefaultText(kListId, emptyText);
    // The saved order can be restored only once the sorter is attached to the list.
    sorter.AttachAndSort(this, kListId, GetSortSettingsName());
    RestoreSort();
    SetRightClickCommand(kListId, kCommandContextMenu);
    SetListViewSelectionCommand(kListId, kCommandSelectionChanged);
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    // The list is made after the base OnInit, so it is laid out here at the present client size
    // without waiting for a resize.
    OnLayout(w, h);
}

// The sorter itself forgets its column; these lists keep it for the next opening.
void LRecurringListWindow::RestoreSort() {
    // An empty column means nothing was saved, and the list keeps the order it has. Any direction
    // other than "0" counts as ascending, which is also the default.
    char column[260], ascending[260];
    LUserSettingsGetString(GetSortSettingsName(), "Column", "", column);
    LUserSettingsGetString(GetSortSettingsName(), "Ascending", "1", ascending);
    if (*column) sorter.SortByColumnAscending(atoi(column), strcmp(ascending, "0") != 0);
}

// Writes what RestoreSort reads. Sorting by column 3 downwards is saved as "3" and "0"; on the
// next opening atoi gives 3 and the comparison with "0" gives descending.
void LRecurringListWindow::OnDestroy() {
    char column[32];
    snprintf(column, sizeof column, "%d", sorter.GetSortColumn());
    LSettingsSetUserString(GetSortSettingsName(), "Column", column);
    LSettingsSetUserString(GetSortSettingsName(), "Ascending", sorter.IsSortAscending() ? "1" : "0");
    LListWindow::OnDestroy();
}

void LRecurringListWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), kind.helpTopic); }

// The number is cleared first, so a caller gets "" and false when no row or several rows are
// selected. A single row with an empty number gives false too.
bool LRecurringListWindow::SelectedNumber(char (&number)[260]) const {
    number[0] = 0;
    if (GetListViewSelectedCount(kListId) != 1) return false;
    GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), kColumnNumber, number);
    return number[0] != 0;
}

// The one rule for tool bar, menu and commands. For the commands that go through a hook it also
// tests that the hook is set, so callers must ask here before they call it. Deleting accepts
// several rows; editing, previewing, scheduling, issuing and history need exactly one. Commands
// without a rule are allowed.
bool LRecurringListWindow::Available(int command) const {
    const LRecurringListHooks& hooks = RecurringListHooks();
    int selected = GetListViewSelectedCount(kListId);
    bool rows = GetListViewRowCount(kListId) > 0;
    switch (command) {
    case kCommandNew:
        return kind.invoice ? hooks.newInvoiceProfile != nullptr : hooks.newOrderProfile != nullptr;
    case kCommandDelete:
        return selected > 0;
    case kCommandEdit:
        return selected == 1 && (kind.invoice ? hooks.editInvoiceProfile : hooks.editOrderProfile) != nullptr;
    case kCommandPreview:
        return selected == 1 && hooks.showPreview != nullptr;
    case kCommandHistory:
        return kind.invoice && selected == 1 && hooks.showInvoiceLog != nullptr;
    case kCommandSchedule:
    case kCommandGenerate:
        return selected == 1;
    case kCommandFind:
        return rows;
    case kCommandFindNext:
        return rows && findText[0];
    default:
        return true;
    }
}

void LRecurringListWindow::UpdateControls() {
    if (!IsAlive()) return;
    for (int command : {kCommandNew, kCommandDelete, kCommandEdit, kCommandSchedule, kCommandPreview, kCommandGenerate})
        EnableItem(command, Available(command));
}

void LRecurringListWindow::FillList() {
    LListFillRefusals refusals(*this);
    // Rows are about to be deleted and may come back in another order, so the selection is
    // remembered by number and not by index. Just the first selected row is kept: of several
    // selected rows, one is selected again afterwards.
    char number[260] = "";
    int row = GetListViewFirstSelectedRow(kListId);
    if (row >= 0) GetListViewItemText(kListId, row, kColumnNumber, number);
    DeleteAllListViewRows(kListId);
    // The schedule's days show in the business's look and sort as days in it.
    LDateLook dayLook = ProfileGetDateFieldLook(profile);
    // Must agree with the look used for the rows below, or the sorter would misread day and month.
    sorter.ReadDaysIn(dayLook);
    LRecordTable* table = kind.invoice ? profile.recurringInvoices : profile.recurringOrders;
    if (table) {
        LInvoiceRecord invoice;
        LOrderRecord order;
        // Both records exist, but the reference leads to the one the kind needs. The cast gives
        // both branches one base type, so the expression yields the object itself and not a copy.
        LDocumentRecord& document = kind.invoice ? static_cast<LDocumentRecord&>(invoice) : order;
        LRecordEnumerator* walk = table->EnumerateRecords(document.record);
        // The enumerator has already put the first record in place, so the loop tests before it
        // moves on; an empty table gives no pass. An unbound record marks the end.
        for (; document.record.IsBound(); walk->Next(document.record)) {
            // A damaged profile is listed as stored: nothing is written back to it.
            bool damaged = DocumentIsDamaged(document.record, profile.currencyFormat.currencyDecimals);
            bool repriced = !damaged && (kind.invoice ? InvoiceRecurRefreshPrices(profile, document)
                                                      : OrderRecurRefreshPrices(profile, document));
            // Saved before Lists is asked, so new prices are kept even for a profile that gets no
            // row, as in the window of due invoices.
            if (repriced) table->WriteRecord(document.record);
            if (!Lists(document)) continue;
            char start[260], last[260], customer[260], next[260], day[260], amount[260];
            document.record.GetString("Customer", "", customer);
            document.record.GetString("RecurStart", "", day);
            FormatStoredDayInLook(dayLook, day, start);
            document.record.GetString("RecurLast", "", day);
            FormatStoredDayInLook(dayLook, day, last);
            int64_t total = 0;
            ListedDocumentTotal(profile, document.record, "", amount, total);
            // The limit of strncat leaves out the terminating zero, hence the 1 taken off the free
            // space.
            strncat(amount, " ", sizeof amount - strlen(amount) - 1);
            time_t nextRun = kind.invoice ? InvoiceGetNextRecurrence(document) : OrderGetNextRecurrence(document);
            // The next run takes the same path as the stored days: first a day text, then the
            // business's look. The day buffer is reused for all three dates, so each must be
            // formatted before the next is loaded.
            RecurringNextRunText(nextRun, day);
            FormatStoredDayInLook(dayLook, day, next);
            const char* interval = RecurringIntervalName(document.record.GetInt("RecurInterval", kRecurIntervalDefault));
            // One text for each column, in column order; the null ends the arguments.
            FillPullDown(kListId, document.record.GetId(), customer, amount, interval, start, last, next, nullptr);
        }
        document.record.Reset();
        if (walk) walk->DeleteThis();
    }
    // Sorting once after the last row is enough. The selection follows by number, and the controls
    // come last because their state depends on it.
    sorter.Resort();
    if (*number) SelectListViewRowByText(kListId, number);
    UpdateControls();
}

void LRecurringListWindow::OnCommand(int id, int extraDetail) {
    const LRecurringListHooks& hooks = RecurringListHooks();
    switch (id) {
    case kCommandNew:
        // The hook may be null, and a key can send this command as well as the button, so the rule
        // is asked again here.
        if (!Available(id)) return;
        if (kind.invoice) hooks.newInvoiceProfile(*this, profile);
        else hooks.newOrderProfile(*this, profile);
        if (IsAlive()) FillList();
        return;
    case kCommandDelete:
        DeleteSelected();
        return;
    case kCommandSchedule:
        EditSchedule();
        return;
    case kCommandEdit:
        Edit();
        return;
    case kCommandPreview:
        Preview();
        return;
    case kCommandFind:
        Find(kFindColumns, kind.findTexts);
        UpdateControls();
        return;
    case kCommandFindNext:
        // Without a text from an earlier Find there is nothing to repeat, and the command does
        // nothing.
        if (findText[0]) FindNext(kFindNextColumns, kind.findTexts);
        return;
    case kCommandGenerate:
        GenerateSelected();
        return;
    case kCommandHistory: {
        char number[260];
        if (Available(id) && SelectedNumber(number)) hooks.showInvoiceLog(*this, profile, number);
        return;
    }
    case kCommandContextMenu:
        ShowMenu();
        return;
    case kCommandSelectionChanged:
        UpdateControls();
        return;
    // Plain Return is mapped to this command, so it ends here and does not reach the base window.
    case kCommandIgnored:
        return;
    // A notice that arrives here is handed on to this window's own target.
    case kCommandNotifyTarget:
        PostCommandToTarget(kCommandNotifyTarget);
        return;
    default:
        LListWindow::OnCommand(id, extraDetail);
    }
}

// The window of due invoices uses this too: after a saved change the refill asks Lists again, so a
// profile moved to a later day leaves that list.
void LRecurringListWindow::EditSchedule() {
    char number[260];
    if (!SelectedNumber(number)) return;
    bool saved = kind.invoice ? ShowRecurringInvoiceScheduleDialog(profile, number, GetViewHandle(), nullptr)
                              : ShowRecurringOrderScheduleDialog(profile, number, GetViewHandle(), nullptr);
    if (saved && IsAlive()) FillList();
}

void LRecurringListWindow::Edit() {
    char number[260];
    if (!Available(kCommandEdit) || !SelectedNumber(number)) return;
    const LRecurringListHooks& hooks = RecurringListHooks();
    bool saved = kind.invoice ? hooks.editInvoiceProfile(*this, profile, number)
                              : hooks.editOrderProfile(*this, profile, number);
    // An invoice edit that was not saved stops here. For orders the result is not looked at, and
    // the refill and the note follow either way.
    if (!IsAlive() || (kind.invoice && !saved)) return;
    FillList();
    LInvoiceRecord invoice;
    LOrderRecord order;
    LDocumentRecord& document = kind.invoice ? static_cast<LDocumentRecord&>(invoice) : order;
    LRecordTable* table = kind.invoice ? profile.recurringInvoices : profile.recurringOrders;
    char next[260] = "";
    // The record is opened afresh because the edit may have moved the next run. If it cannot be
    // opened, the date in the note stays empty.
    if (table && table->OpenRecord(document.record, number))
        RecurringNextRunText(kind.invoice ? InvoiceGetNextRecurrence(document) : OrderGetNextRecurrence(document),
                             next);
    char text[800];
    snprintf(text, sizeof text, kind.editedText, number, next);
    infoBar.Show(text);
}

void LRecurringListWindow::Preview() {
    char number[260];
    if (!Available(kCommandPreview) || !SelectedNumber(number)) return;
    const LRecurringListHooks& hooks = RecurringListHooks();
    bool printed = hooks.showPreview(*this, profile, kind.previewKind, number);
    // The printing is logged for invoices alone, and only if the hook is set. It needs just the
    // profile and the copied number, so it comes before the test whether the window still lives.
    if (printed && kind.invoice && hooks.logInvoicePrinted) hooks.logInvoicePrinted(profile, number);
    if (IsAlive()) FillList();
}

// The numbers are copied out of the list before the question is shown, and one answer covers them
// all. Rows without a number are passed over.
void LRecurringListWindow::DeleteSelected() {
    std::vector<std::string> numbers;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowSelected(kListId, row)) continue;
        char number[260];
        GetListViewItemText(kListId, row, kColumnNumber, number);
        if (*number) numbers.push_back(number);
    }
    if (numbers.empty()) return;
    if (!LMessageBoxYesNo(GetViewHandle(), kind.deleteText, "品目を削除", "削除", "キャンセル")) return;
    LRecordTable* table = kind.invoice ? profile.recurringInvoices : profile.recurringOrders;
    for (const std::string& number : numbers) table->DeleteRecord(number.c_str());
    if (IsAlive()) FillList();
}

// Works in two passes: the first only counts the due runs, the second makes the documents.
// Counting stops once the threshold is passed. With a threshold of 10 and profiles owing 6, 7 and
// 4 runs, the sum is 13 after the second, the third is not opened, and the user is asked.
int LRecurringListWindow::GenerateDue(const char* const* numbers, size_t count) {
    LRecordTable* table = kind.invoice ? profile.recurringInvoices : profile.recurringOrders;
    int due = 0;
    for (size_t i = 0; i < count && due <= kRecurAskAboveRuns; i++) {
        LRecord record;
        if (table && table->OpenRecord(record, numbers[i]))
            due += RecurringDueRuns(record, RecurringNow(), kRecurAskAboveRuns + 1);
    }
    if (due > kRecurAskAboveRuns) {
        char question[400];
        RecurringCatchUpQuestion(kind.invoice ? "請求書" : "注文書", question, sizeof question);
        if (!LMessageBoxYesNo(GetViewHandle(), question, "定期", "作成", "キャンセル")) return -1;
    }
    int made = 0;
    // A run may close the window, which ends the loop. The count so far is still returned, so
    // callers must test IsAlive before they touch the list.
    for (size_t i = 0; i < count && IsAlive(); i++)
        made += kind.invoice ? RunRecurringInvoiceNow(*this, profile, numbers[i])
                             : RunRecurringOrderNow(*this, profile, numbers[i]);
    return made;
}

void LRecurringListWindow::GenerateSelected() {
    char number[260];
    if (!SelectedNumber(number)) return;
    const char* numbers[] = {number};
    int made = GenerateDue(numbers, 1);
    // -1 means the user declined and gets no note; 0 means nothing was due or made and gets a text
    // of its own.
    if (made < 0 || !IsAlive()) return;
    FillList();
    char text[400];
    if (made == 0) snprintf(text, sizeof text, "%s", kind.noneMadeText);
    else snprintf(text, sizeof text, kind.madeText, made);
    infoBar.Show(text);
}

void LRecurringListWindow::ShowMenu() {
    // The kind's menu is constant and shared, so the enabled flags are set on a copy. Separators
    // keep their default.
    std::vector<LListMenuEntry> entries(kind.menu, kind.menu + kind.menuCount);
    for (LListMenuEntry& entry : entries)
        if (entry.command) entry.enabled = Available(entry.command);
    ShowContextMenu(entries.data(), entries.size());
}

namespace {

// The modal call returns when the window is closed, so the window can live on the stack, and the
// profile it refers to outlasts it.
template <class Window>
void RunList(LProfile& profile, LWindow& parent, const char* key) {
    Window window(profile);
    window.CreateAndRunModal(parent.GetViewHandle(), key, 120, 30, 119, 15);
}

}  // namespace

void RunRecurringInvoiceList(LProfile& profile, LWindow& parent) {
    RunList<LRecurringInvoiceListWindow>(profile, parent, "RecurringList");
}

void RunRecurringOrderList(LProfile& profile, LWindow& parent) {
    RunList<LRecurringOrderListWindow>(profile, parent, "RecurringOrderList");
}
