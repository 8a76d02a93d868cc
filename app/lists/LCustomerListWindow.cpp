/*
 * Lists the customers of a business, filtered by group and dormant state, and in select mode
 * returns one of them. OnInit builds the controls and arms the first fill; FillListSelecting reads
 * the Customers table, applies both filters and restores a selection by name. Commands meet in
 * OnCommand, and changes are written to the records, with the rows refilled from there. Documents,
 * imports and group management go through the function pointers of CustomerListOpeners, where null
 * means the feature is unavailable. The group filter is kept in the LastSelect setting, which the
 * group list updates on a rename.
 */
#include "app/lists/LCustomerListWindow.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/lists/ListFillRefusals.h"
#include "app/records/DamagedListMark.h"
#include "app/records/DocumentLookups.h"
#include "app/editors/CustomerSheet.h"
#include "app/editors/EditorLook.h"
#include "app/lists/LCustomerGroupListWindow.h"
#include "app/records/BusinessFormat.h"
#include "app/records/CustomerRules.h"
#include "app/records/LProfile.h"
#include "app/records/LRecalcBalancesTask.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LCustomerListWindow;

// This text is the first pull-down item, the default of LastSelect and the value FillListSelecting
// compares with to switch the group filter off. Changing it means that a setting saved under the
// old text no longer matches by name.
constexpr const char* kAllGroups = "全て";

// The two drop-down kinds need a matching SetDropDownCommand call in OnInit. The statement button
// has a command of its own beside its menu, whereas the save button just opens a menu and so uses
// one id for both.
const LToolBarItem kListToolBar[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい取引先を追加"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した取引先を削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した取引先の情報を編集"},
    {kToolBarItemSeparator, 0, 0, "", "", ""},
    {kToolBarItemPlain, W::kCommandNewQuote, 360, "見積書", "見積書", "選択した取引先宛ての新規見積書を作成"},
    {kToolBarItemPlain, W::kCommandNewOrder, 359, "注文書", "注文書", "選択した取引先宛てのを新規注文書を作成"},
    {kToolBarItemPlain, W::kCommandNewInvoice, 365, "請求書", "請求書", "選択した取引先宛の新規請求書を作成"},
    {kToolBarItemPlain, W::kCommandPayment, 366, "入金", "入金", "選択した取引先からの入金処理を行う"},
    {kToolBarItemSplitDropDown, W::kCommandStatement, 362, "明細書", "明細書", "選択した取引先宛の明細書を作成"},
    {kToolBarItemWholeDropDown, W::kCommandReportSaveMenu, 303, "保存", "保存", "全ての取引先情報を保存"},
};
const LToolBarItem kSelectToolBar[] = {
    {kToolBarItemPlain, W::kCommandPick, 377, "選択", "選択", "この取引先を選択"},
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい取引先を追加"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した取引先を削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した取引先の情報を編集"},
};

// The window's table is asked first: Command+Q makes a quote here, it does not quit.
const LKeyToCommandMap kListKeys[] = {
    {LKey(kKeyCommand | 'E', 0), W::kCommandEmailCustomer}, {LKey(kKeyCommand | 'S', 0), W::kCommandStatement},
    {LKey(kKeyCommand | 'I', 0), W::kCommandNewInvoice}, {LKey(kKeyCommand | 'N', 0), W::kCommandNew},
    {LKey(kKeyCommand | 'Y', 0), W::kCommandPayment},    {LKey(kKeyCommand | 'Q', 0), W::kCommandNewQuote},
    {LKey(kKeyCommand | 'O', 0), W::kCommandNewOrder},   {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},   {LKey(kKeyForwardDelete, 0), W::kCommandDelete},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit}, {LKey(kKeyReturn, 0), W::kCommandPick},
};
// The picker leaves out the shortcuts for documents, payments, statements and e-mail, in step with
// its shorter toolbar and menu.
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kKeyCommand | 'N', 0), W::kCommandNew},        {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},   {LKey(kKeyForwardDelete, 0), W::kCommandDelete},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit}, {LKey(kKeyReturn, 0), W::kCommandPick},
};

// Cells are written and read by the kColumn numbers, so the order here must agree with them. The
// entry with a null title ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"取引先", 16, 0, true},      {"残高 ", 10, 1, false},     {"支払い期日", 12, 2, false},
    {"直近の請求書", 14, 2, false}, {"営業担当者", 14, 0, false}, {"グループ", 12, 0, false},
    {"電話番号", 12, 0, false},    {nullptr, -1, 4, false},
};
// These two columns can be changed in the row itself: FillDropDown supplies the choices, and
// OnItemChosen passes the chosen one to CellEdited. The entry with -1 ends the table.
const LVExtCol kEditableColumns[] = {{W::kColumnSalesPerson, kLVExtPullDown}, {W::kColumnGroup, kLVExtPullDown}, {-1, 0}};

const int kSearchColumns[] = {W::kColumnName, W::kColumnSalesPerson, W::kColumnPhone, -1};
const LListFindTexts kFindTexts = {
    "取引先検索",
    "取引先が見つかりませんでした",
    "「%s」に一致する取引先が見つかりませんでした。",
    "「%s」に一致する取引先はこれ以上見つかりませんでした。",
};

// Collects the ids of a whole table, which here are the names shown to the user. An unbound record
// marks the end of the walk. The enumerator may be null, and since Next is called without a test,
// the loop relies on the record being unbound in that case.
std::vector<std::string> RecordIds(const char* dataFolder, const char* tableName) {
    std::vector<std::string> ids;
    LRecordTable table;
    table.OpenFolder(dataFolder, tableName);
    LRecord record;
    LRecordEnumerator* walk = table.EnumerateRecords(record);
    while (record.IsBound()) {
        ids.push_back(record.GetId());
        walk->Next(record);
    }
    if (walk) walk->DeleteThis();
    return ids;
}

}  // namespace

// One shared table, built on first use with just the group manager filled in. It is returned as a
// changeable reference so that the program can set the other openers, and the windows look at it
// again when they need it.
LCustomerListOpeners& CustomerListOpeners() {
    static LCustomerListOpeners openers = [] {
        LCustomerListOpeners made;
        made.manageGroups = ManageCustomerGroups;
        return made;
    }();
    return openers;
}

// The sorter receives the address of the profile's currency format, so the profile has to outlive
// the window.
LCustomerListWindow::LCustomerListWindow(LProfile& business, bool select)
    : sorter(&business.currencyFormat), profile(business), selectMode(select) {}

LCustomerListWindow::~LCustomerListWindow() = default;

void LCustomerListWindow::OnInit() {
    SetSettingsStem("Customer", selectMode);
    SetListControl(kListId);
    LListWindow::OnInit();
    SetTitle("取引先");
    if (selectMode) CreateToolBar(kSelectToolBar, std::size(kSelectToolBar), kSelectKeys, std::size(kSelectKeys));
    else {
        CreateToolBar(kListToolBar, std::size(kListToolBar), kListKeys, std::size(kListKeys));
        SetDropDownCommand(kCommandStatement, kCommandStatementMenu);
        SetDropDownCommand(kCommandReportSaveMenu, kCommandReportSaveMenu);
    }
    LListFlags flags;
    flags.sortableHeader = true;
    CreateListViewWithFlags(kListId, flags);
    InitListViewColumnsEx(kListId, kColumns, GetColumnWidthsSection(), this, kEditableColumns);
    SetListViewMultipleSelection(kListId, true);
    // These columns hold formatted amounts and days. Compared as plain text, "1000" would come
    // before "200", so the sorter must be told before AttachAndSort.
    sorter.AddNumericColumn(kColumnBalance);
    sorter.AddNumericColumn(kColumnDue);
    sorter.AddNumericColumn(kColumnLastInvoice);
    sorter.AttachAndSort(this, kListId, GetSortSettingsName());
    SetRightClickCommand(kListId, kCommandContextMenu);
    SetListViewDoubleClickCommand(kListId, kCommandDoubleClick);
    SetListViewSelectionCommand(kListId, kCommandSelectionChanged);
    ListSetBackgroundColor(kListId, GetPanelBackgroundColor());
    CreateStaticTextAtRect(kGroupLabelId, "取引先グループを表示：", LStaticTextStyle(), 0, 0, 200, 21);
    CreatePullDownListAtRect(kGroupFilterId, 0, 0, 240, 21);
    // The first fill runs before the selection command is attached, so the selections it makes
    // while searching cannot arrive as kCommandGroupChanged and overwrite LastSelect.
    FillGroupPullDown();
    SetPullDownSelectionCommand(kGroupFilterId, kCommandGroupChanged);
    CreateCheckBox(kShowDormantId, "休眠取引先を表示", 0, 0, 200, 21);
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnLayout(w, h);
    ArmRefill();
    // Set last, because UpdateControls returns at once until then and so does not work on a
    // half-built window.
    ready = true;
}

// Cleared before the base class tears the window down, so a late selection change finds
// UpdateControls switched off.
void LCustomerListWindow::OnDestroy() {
    ready = false;
    LListWindow::OnDestroy();
}

void LCustomerListWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "customerslist"); }

// Places label, group filter and dormant check box in one row and gives the list the remaining
// height. Sizes follow the character size, with 0.5 added to round to the nearest pixel. With
// characters 8 wide and 16 high, t is 9, field 20, margin 16 and gap 10, so the list starts 9 + 20
// + 9 = 38 pixels below the top, and a client area under 320 by 80 is left alone.
void LCustomerListWindow::OnLayout(int width, int height) {
    int left = 0, top = 0, w = width, h = height;
    GetClientArea(&left, &top, &w, &h);
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    int t = int(0.59f * ch + 0.5f), field = int(1.23f * ch + 0.5f), margin = int(2 * cw + 0.5f);
    int gap = int(1.25f * cw + 0.5f);
    // Before the window has its size there is nothing to arrange.
    if (w < 40 * cw || h < 4 * field) return;
    char label[260];
    GetLabelText(kGroupLabelId, label);
    int labelWidth = MeasureTextWidth(label) + 4;
    int x = left + margin;
    MoveControl(kGroupLabelId, x, top + t, labelWidth, field);
    x += labelWidth + gap;
    int pullDownWidth = int(30 * cw + 0.5f);
    MoveControl(kGroupFilterId, x, top + t, pullDownWidth, field);
    x += pullDownWidth + gap;
    // The check box takes what is left up to the right margin but at least 20 characters, so in a
    // narrow window it can reach past the edge instead of shrinking to nothing.
    MoveControl(kShowDormantId, x, top + t, std::max(int(20 * cw), left + w - margin - x), field);
    int listTop = top + t + field + t;
    MoveListView(kListId, left, listTop, w, top + h - listTop, GetColumnWidthsSection());
}

// Rebuilds the filter from the group records and selects the one named in LastSelect, ignoring
// case. If that group is gone, chosen stays 0 and the list falls back to kAllGroups.
void LCustomerListWindow::FillGroupPullDown() {
    ClearPullDown(kGroupFilterId);
    AddPullDownItem(kGroupFilterId, kAllGroups);
    for (const std::string& group : RecordIds(profile.dataFolder, "CustomerGroups"))
        AddPullDownItem(kGroupFilterId, group.c_str());
    char last[260];
    LUserSettingsGetString("CustomerGroup", "LastSelect", kAllGroups, last);
    int chosen = 0;
    // The text is read from the selected item, so the items are selected in turn to compare them;
    // the call after the loop sets the final choice.
    for (int i = 0, n = GetPullDownItemCount(kGroupFilterId); i < n; i++) {
        SelectPullDownItem(kGroupFilterId, i);
        char title[260];
        GetPullDownText(kGroupFilterId, title);
        if (strcasecmp(title, last) == 0) {
            chosen = i;
            break;
        }
    }
    SelectPullDownItem(kGroupFilterId, chosen);
}

// OnLayout does nothing while the window is too small, so the layout is repeated here with the
// size the window has by now.
void LCustomerListWindow::OnTimer(int id) {
    LListWindow::OnTimer(id);
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnLayout(w, h);
}

// Succeeds for exactly one selected row with a name. On failure name is an empty string, and the
// array reference makes the compiler insist on a 260-byte buffer.
bool LCustomerListWindow::SelectedName(char (&name)[260]) const {
    name[0] = 0;
    if (GetListViewSelectedCount(kListId) != 1) return false;
    GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), kColumnName, name);
    return name[0] != 0;
}

// Keeps the selection over a refill by name, since row numbers change. Of several selected rows
// just the first is selected again.
void LCustomerListWindow::FillList() {
    char name[260] = "";
    int row = GetListViewFirstSelectedRow(kListId);
    if (row >= 0) GetListViewItemText(kListId, row, kColumnName, name);
    FillListSelecting(name);
}

// Rebuilds the rows from the records and then selects name; null or an empty name selects nothing.
// The group filter is read from the pull-down, so after a change to the groups FillGroupPullDown
// has to run first.
void LCustomerListWindow::FillListSelecting(const char* name) {
    LListFillRefusals refusals(*this);
    char filter[260];
    GetPullDownText(kGroupFilterId, filter);
    bool allGroups = strcasecmp(filter, kAllGroups) == 0;
    bool showDormant = GetCheck(kShowDormantId);
    DeleteAllListViewRows(kListId);
    // The oldest due days show in the business's look and sort as days in it.
    LDateLook dayLook = ProfileGetDateFieldLook(profile);
    sorter.ReadDaysIn(dayLook);
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    while (customer.IsBound()) {
        char group[260], text[260];
        customer.GetString("Group", kDefaultCustomerGroup, group);
        // A record without an Active value counts as active, so only customers explicitly marked
        // otherwise are hidden as dormant.
        bool active = customer.GetBool("Active", 1);
        // Both filters must pass. With "VIP" chosen, a dormant customer of group "vip" matches the
        // group, as case is ignored, but appears only while the check box is set.
        if ((allGroups || strcasecmp(group, filter) == 0) && (showDormant || active)) {
            int row = AddListViewRow(kListId, customer.GetId(), -1, 0);
            int64_t balance = 0;
            ListedAmount(profile, customer, "Balance", " ", text, balance);
            ListSetItemText(kListId, row, kColumnBalance, text);
            const struct {
                int column;
                const char* key;
            } cells[] = {{kColumnDue, "OldestDue"},
                         {kColumnLastInvoice, "LastInvoice"},
                         {kColumnSalesPerson, "SalesPerson"},
                         {kColumnPhone, "Phone"}};
            for (const auto& cell : cells) {
                customer.GetString(cell.key, "", text);
                // The stored day is turned into the business's look, the same one given to
                // ReadDaysIn; with two different looks the sorter could not read the column as
                // days.
                if (cell.column == kColumnDue) {
                    char day[260];
                    FormatStoredDayInLook(dayLook, text, day);
                    ListSetItemText(kListId, row, cell.column, day);
                } else {
                    ListSetItemText(kListId, row, cell.column, text);
                }
            }
            ListSetItemText(kListId, row, kColumnGroup, group);
            if (!active) ListSetRowBackgroundColor(kListId, row, LRGBColor::FromBytes(255, 221, 238));
        }
        walk->Next(customer);
    }
    if (walk) walk->DeleteThis();
    // Sorted once after the last row instead of per row; the selection follows by name and does
    // not depend on where the row ends up.
    sorter.Resort();
    if (name && *name) SelectListViewRowByText(kListId, name);
    UpdateControls();
}

// Commands for a single customer need exactly one row, and those that create a document also need
// their opener to be set. Deleting accepts several rows, and saving depends on the list having
// rows, not on a selection.
void LCustomerListWindow::UpdateControls() {
    if (!ready || !IsAlive()) return;
    int selected = GetListViewSelectedCount(kListId);
    const LCustomerListOpeners& openers = CustomerListOpeners();
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandEdit, selected == 1);
    EnableItem(kCommandPick, selected == 1);
    EnableItem(kCommandNewInvoice, selected == 1 && openers.newInvoice);
    EnableItem(kCommandPayment, selected == 1 && openers.newPayment);
    EnableItem(kCommandNewQuote, selected == 1 && openers.newQuote);
    EnableItem(kCommandNewOrder, selected == 1 && openers.newOrder);
    EnableItem(kCommandStatement, selected == 1);
    EnableItem(kCommandReportSaveMenu, GetListViewRowCount(kListId) > 0);
}

void LCustomerListWindow::OnCommand(int id, int extraDetail) {
    // Outside select mode the output commands are offered first to OnOutputCommand. Statement,
    // e-mail and mail merge have no case in the switch below, so a picker passes them on to the
    // base class.
    if (!selectMode && OnOutputCommand(id)) return;
    switch (id) {
    case kCommandNew:
        NewOrEdit(false);
        return;
    case kCommandEdit:
        NewOrEdit(true);
        return;
    case kCommandDoubleClick:
        if (!selectMode) NewOrEdit(true);
        else if (TakeSelection(kColumnName)) snprintf(selectedCustomerId, sizeof selectedCustomerId, "%s", selectedId);
        return;
    case kCommandPick:
        if (TakeSelection(kColumnName)) snprintf(selectedCustomerId, sizeof selectedCustomerId, "%s", selectedId);
        return;
    case kCommandDelete:
        DeleteSelected();
        return;
    case kCommandRecalculate:
        Recalculate();
        return;
    case kCommandChangeSalesPerson:
        ChangeSelected(kColumnSalesPerson);
        return;
    case kCommandChangeGroup:
        ChangeSelected(kColumnGroup);
        return;
    case kCommandNewQuote:
    case kCommandNewOrder:
    case kCommandNewInvoice:
    case kCommandPayment:
        OpenDocument(id);
        return;
    case kCommandGroupChanged: {
        // Kept at once: the filter is chosen again from it when the groups are refilled
        // (after a group was renamed, under the new name) and at the next opening.
        char group[260];
        GetPullDownText(kGroupFilterId, group);
        LSettingsSetUserString("CustomerGroup", "LastSelect", group);
        ArmRefill();
        return;
    }
    // The check box reports its own control id as the command.
    case kShowDormantId:
        FillList();
        return;
    case kCommandManageGroups:
        if (CustomerListOpeners().manageGroups) {
            CustomerListOpeners().manageGroups(GetViewHandle(), profile);
            // The pull-down comes before the list because FillList takes its filter from it.
            FillGroupPullDown();
            FillList();
        }
        return;
    case 4022:
    case 4023:
    case 4024: {
        const LCustomerListOpeners& openers = CustomerListOpeners();
        // 4022 is the CSV import, 4023 the import from another business and 4024 the address book.
        // A missing opener does nothing, and the groups and rows are read again only if the import
        // returns true.
        auto import = id == 4022 ? openers.csvImport : id == 4023 ? openers.importFromBusiness : openers.importAddressBook;
        if (import && import(GetViewHandle(), profile)) {
            FillGroupPullDown();
            FillList();
        }
        return;
    }
    case kCommandFind:
        Find(kSearchColumns, kFindTexts);
        return;
    case kCommandFindNext:
        FindNext(kSearchColumns, kFindTexts);
        return;
    case kCommandContextMenu:
        ShowMenu();
        return;
    case kCommandSelectionChanged:
        UpdateControls();
        return;
    default:
        LListWindow::OnCommand(id, extraDetail);
    }
}

// In select mode OK needs exactly one selected customer; otherwise a tip is shown and false is
// returned.
bool LCustomerListWindow::OnOK() {
    if (!selectMode) return true;
    char name[260];
    if (!SelectedName(name)) {
        ShowBubbleTip(kListId, "取引先を選択してください");
        return false;
    }
    snprintf(selectedCustomerId, sizeof selectedCustomerId, "%s", name);
    return true;
}

// An empty name opens the sheet for a new customer, a filled one for editing. The same buffer is
// used afterwards to select the saved customer, so it has to hold the name as saved, which may
// differ from the one passed in.
void LCustomerListWindow::NewOrEdit(bool edit) {
    char name[260] = "";
    if (edit && !SelectedName(name)) return;
    bool saved = ShowCustomerDialog(GetViewHandle(), profile, name);
    // The sheet's group button manages the groups: a group renamed or added there shows
    // here, whether or not the customer was saved.
    FillGroupPullDown();
    if (saved) FillListSelecting(name);
    else FillList();
}

// Deletes the selected customers after one question for the whole selection. The names are copied
// out of the rows first, so the loop works on records and does not depend on row numbers.
void LCustomerListWindow::DeleteSelected() {
    std::vector<std::string> names;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowSelected(kListId, row)) continue;
        char name[260];
        GetListViewItemText(kListId, row, kColumnName, name);
        names.push_back(name);
    }
    if (names.empty()) return;
    if (!LMessageBoxYesNo(GetViewHandle(), "選択した取引先を削除します。よろしいですか？", "取引先を削除", "削除",
                          "キャンセル"))
        return;
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    for (const std::string& name : names) {
        LRecord customer;
        // Only a balance above 0 brings a second question; at 0 or below, or if the record cannot
        // be opened, the first answer is enough.
        if (customers.OpenRecord(customer, name.c_str()) && customer.GetInt64("Balance", 0) > 0) {
            char question[600];
            snprintf(question, sizeof question, "%sには未払金があります。この取引先を削除します。よろしいですか？",
                     name.c_str());
            if (!LMessageBoxYesNo(GetViewHandle(), question, "取引先を削除", "削除", "キャンセル")) return;
        }
        // The record is closed before it is deleted, so that this window does not hold it open
        // itself.
        customer.Close();
        customers.DeleteRecord(name.c_str());
    }
    FillList();
}

namespace {
// Runs LRecalcBalancesTask inside a progress window by handing itself over as the task's progress
// side. The arguments point straight into the caller's vector, so ids must neither be resized nor
// destroyed before the task has finished.
class RecalculateTask : public LProgressTask {
public:
    RecalculateTask(LProfile& profile, std::vector<const char*>& ids)
        : LProgressTask(LRecalcBalancesTask::kTitle), m_ids(ids) {
        m_arguments.profile = &profile;
        m_arguments.customerIds = ids.data();
        m_arguments.count = int(ids.size());
    }
    int Run() override {
        LRecalcBalancesTask task(*this, &m_arguments);
        task.Run();
        return task.result;
    }

private:
    std::vector<const char*>& m_ids;
    LRecalcBalancesArguments m_arguments;
};
}  // namespace

void LCustomerListWindow::Recalculate() {
    std::vector<std::string> names;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowSelected(kListId, row)) continue;
        char name[260];
        GetListViewItemText(kListId, row, kColumnName, name);
        names.push_back(name);
    }
    if (names.empty()) return;
    if (!LMessageBoxYesNo(GetViewHandle(), "選択した取引先の残高を再計算します。よろしいですか？",
                          "取引先の残高を再計算します", "再計算", "キャンセル"))
        return;
    // These pointers refer to the strings in names, so names must stay unchanged and alive until
    // Execute is done. The list is refilled whatever the task returns.
    std::vector<const char*> ids;
    for (const std::string& name : names) ids.push_back(name.c_str());
    RecalculateTask task(profile, ids);
    task.Execute(GetViewHandle());
    FillList();
}

// Gives the selected customers one common sales person or group. The dialog starts with the value
// of the first selected row: with rows of groups "A" and "B" it shows "A", and OK writes the
// entered text to both.
void LCustomerListWindow::ChangeSelected(int column) {
    std::vector<std::string> names;
    char value[260] = "";
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowSelected(kListId, row)) continue;
        char name[260];
        GetListViewItemText(kListId, row, kColumnName, name);
        if (names.empty()) GetListViewItemText(kListId, row, column, value);
        names.push_back(name);
    }
    if (names.empty() || names.front().empty()) return;
    bool person = column == kColumnSalesPerson;
    if (!LDialogAskText(value, person ? "営業担当者を変更" : "取引先名グループを変更", GetViewHandle(),
                        person ? "新規営業担当者を選択" : "新規取引先グループを選択",
                        person ? "changesalesperson" : "changecustomergroup", "", "OK"))
        return;
    // Rows are looked up again by name because their numbers may have changed since they were
    // collected; a customer no longer listed is skipped.
    for (const std::string& name : names) {
        int row = FindListViewRow(kListId, kColumnName, name.c_str(), 0);
        if (row >= 0) CellEdited(row, column, value);
    }
}

// Opens a new document for the one selected customer. A command other than quote, order or invoice
// counts as payment, so a further document type needs its own branch. The refill afterwards shows
// a balance or date the document may have changed.
void LCustomerListWindow::OpenDocument(int command) {
    char name[260];
    if (!SelectedName(name)) return;
    const LCustomerListOpeners& openers = CustomerListOpeners();
    auto open = command == kCommandNewQuote   ? openers.newQuote
                : command == kCommandNewOrder ? openers.newOrder
                : command == kCommandNewInvoice ? openers.newInvoice
                                                : openers.newPayment;
    if (!open) return;
    open(GetViewHandle(), profile, name);
    FillList();
}

void LCustomerListWindow::OnFillList(int listId, int column, int row) { FillDropDown(column); }

// Offers the choices for an editable cell when its pull-down opens. The empty first entry lets the
// user clear the sales person; the group column starts with the default group instead, so a
// customer can be put back there.
void LCustomerListWindow::FillDropDown(int column) {
    if (column == kColumnSalesPerson) {
        AddOpenedPullDownItem("");
        for (const std::string& id : RecordIds(profile.dataFolder, "SalesPerson")) AddOpenedPullDownItem(id.c_str());
    } else if (column == kColumnGroup) {
        AddOpenedPullDownItem(kDefaultCustomerGroup);
        for (const std::string& id : RecordIds(profile.dataFolder, "CustomerGroups"))
            AddOpenedPullDownItem(id.c_str());
    }
}

void LCustomerListWindow::OnItemChosen(int listId, int row, int column, int index, const char* title) {
    CellEdited(row, column, title ? title : "");
}

// Writes one cell to the customer's record, both for a choice in the row and for ChangeSelected. A
// column other than kColumnSalesPerson is taken as the group, so callers must pass one of these
// two. If the record's values cannot be read, the callback returns false without setting anything.
void LCustomerListWindow::CellEdited(int row, int column, const char* text) {
    char name[260];
    GetListViewItemText(kListId, row, kColumnName, name);
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    const char* key = column == kColumnSalesPerson ? "SalesPerson" : "Group";
    ArmRefill();
    customers.UpdateRecordWith(name, [&](LRecord& customer) {
        if (!customer.GetValues()) return false;
        customer.SetString(key, text);
        return true;
    });
}

// Builds the menu from the current selection, using the same conditions as UpdateControls for the
// commands they share. The picker's menu is shorter, without documents, imports or group
// management, and finding the next match needs both rows and an earlier search text.
void LCustomerListWindow::ShowMenu() {
    int selected = GetListViewSelectedCount(kListId);
    bool rows = GetListViewRowCount(kListId) > 0;
    const LCustomerListOpeners& openers = CustomerListOpeners();
    if (selectMode) {
        const LListMenuEntry entries[] = {
            {kCommandPick, "取引先を選択(&S)", selected == 1}, {0, nullptr, true},
            {kCommandNew, "新規取引先を追加(&A)", true},       {kCommandDelete, "この取引先を削除(&D)", selected > 0},
            {kCommandEdit, "この取引先を編集(&E)", selected == 1}, {0, nullptr, true},
            {kCommandFind, "取引先検索(&F)", rows},            {kCommandFindNext, "次の取引先を検索(&N)", rows && findText[0]},
        };
        ShowContextMenu(entries, std::size(entries));
        return;
    }
    const LListMenuEntry entries[] = {
        {kCommandNew, "新規取引先を追加(&A)", true},
        {kCommandDelete, "この取引先を削除(&D)", selected > 0},
        {kCommandEdit, "この取引先を編集(&E)", selected == 1},
        {kCommandChangeSalesPerson, "営業担当者を変更(&L)", selected > 0},
        {kCommandChangeGroup, "グループを変更(&G)", selected > 0},
        {0, nullptr, true},
        {kCommandNewQuote, "見積書作成(&Q)", selected == 1 && openers.newQuote},
        {kCommandNewOrder, "注文書作成(&O)", selected == 1 && openers.newOrder},
        {kCommandNewInvoice, "この取引先に請求書を送付(&I)", selected == 1 && openers.newInvoice},
        {kCommandPayment, "入金処理(&P)", selected == 1 && openers.newPayment},
        {0, nullptr, true},
        {kCommandEmailCustomer, "取引先にメール送信(&M)", selected == 1},
        {0, nullptr, true},
        {kCommandFind, "取引先検索(&F)", rows},
        {kCommandFindNext, "次の取引先を検索(&N)", rows && findText[0]},
        {0, nullptr, true},
        {kCommandManageGroups, "取引先グループを管理(&G)", openers.manageGroups != nullptr},
        // The imports run windows of their own, which the program hands the list; the one
        // from another business needs another business to take from.
        {4022, "CSVから取引先をインポート(&I)", openers.csvImport != nullptr},
        {4024, "Outlookから取引先をインポート", openers.importAddressBook != nullptr},
        {4023, "他の会社から取引先をインポート", openers.importFromBusiness != nullptr && CountOtherBusinesses()},
        {kCommandMailMerge, "CSVにエクスポート（差し込み印刷用）", selected > 0},
        {0, nullptr, true},
        {kCommandRecalculate, "取引先残高を再計算", selected > 0},
        {0, nullptr, true},
    };
    ShowContextMenu(entries, std::size(entries));
}

// name260 must hold 260 bytes. Unlike PickCustomerGroup, it is left untouched when nothing was
// picked, so a caller's earlier name survives a cancel.
bool PickCustomer(LViewHandle owner, LProfile& business, char* name260) {
    LCustomerListWindow window(business, true);
    window.CreateAndRunModal(owner, "CustomerList", 160, 30, 160, 15);
    if (!window.selectedCustomerId[0]) return false;
    snprintf(name260, 260, "%s", window.selectedCustomerId);
    return true;
}
