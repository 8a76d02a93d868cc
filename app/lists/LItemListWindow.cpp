/*
 * Fills a window with one row per record of the "Items" folder, narrowed by a search box, and
 * offers the commands that change those records. FillListSelecting is the centre: search changes,
 * edits, tax choices, imports and deletions lead back to it, so the rows are read from the store
 * again instead of being patched. A row is identified by the code in its first cell; the methods
 * read that cell to find the record and to restore the selection after a refill. In select mode a
 * pick is copied into selectedItemCode, and PickItem reads it there once the modal run has ended.
 */
#include "app/lists/LItemListWindow.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/editors/EditorLook.h"
#include "app/editors/ItemSheet.h"
#include "app/lists/ListFillRefusals.h"
#include "app/records/DocumentItemChanges.h"
#include "app/records/DocumentLookups.h"
#include "app/records/ItemListRows.h"
#include "app/records/LProfile.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LItemListWindow;

const LToolBarItem kListToolBar[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい品目を追加する"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した品目を削除する"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した品目の品名を編集する"},
    {kToolBarItemPlain, W::kCommandReport, 352, "報告書", "報告書", "印刷一覧"},
};
// The same commands as the plain list with the pick in front, so items can still be added, edited
// and deleted while one is being chosen.
const LToolBarItem kSelectToolBar[] = {
    {kToolBarItemPlain, W::kCommandPick, 377, "選択", "選択", "この品目を選択"},
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい品目を追加する"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した品目を削除する"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した品目の品名を編集する"},
    {kToolBarItemPlain, W::kCommandReport, 352, "報告書", "報告書", "印刷一覧"},
};
// One key table serves both modes. Return sends kCommandPick in the plain list too, where
// OnCommand ignores it because selectMode is false.
const LKeyToCommandMap kKeys[] = {
    {LKey(kKeyCommand | 'N', 0), W::kCommandNew},        {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},   {LKey(kKeyCommand | kKeyForwardDelete, 0), W::kCommandDelete},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit}, {LKey(kKeyReturn, 0), W::kCommandPick},
};

// The order must match the kColumn enum of the header, because cells are written and read by those
// numbers. The entry with the null title ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"品目コード", 10, 0, true}, {"品名", 25, 0, true},        {"税金 ", 12, 0, false},
    {"価格 ", 12, 1, false},     {"数量 ", 12, 1, false},      {"前回使用日", 14, 2, false},
    {nullptr, -1, 4, false},
};
// Only the tax cell opens a drop-down; the -1 entry ends the table. OnFillList and OnItemChosen
// answer for the same column.
const LVExtCol kEditableColumns[] = {{W::kColumnTax, kLVExtPullDown}, {-1, 0}};

const int kSearchColumns[] = {W::kColumnCode, W::kColumnName, -1};
const LListFindTexts kFindTexts = {
    "品目を検索",
    "品目が見つかりませんでした",
    "「%s」に一致する品目が見つかりませんでした。",
    "「%s」に一致する品目はこれ以上見つかりませんでした。",
};

}  // namespace

// The table is created at the first call and shared by every caller. It is returned by reference
// so that it can be filled in from outside; the list looks entries up when it needs them, so an
// entry set later still counts.
LItemListOpeners& ItemListOpeners() {
    static LItemListOpeners openers;
    return openers;
}

// The sorter gets its pointer from the parameter, not from the profile member, because sorter is
// declared first and profile is not yet bound at that point. Both keep referring to the business,
// which must outlive the window.
LItemListWindow::LItemListWindow(LProfile& business, bool select)
    : sorter(&business.currencyFormat), profile(business), selectMode(select) {}

LItemListWindow::~LItemListWindow() = default;

void LItemListWindow::OnInit() {
    SetSettingsStem("Item", selectMode);
    SetListControl(kListId);
    LListWindow::OnInit();
    SetTitle("品目");
    if (selectMode) CreateToolBar(kSelectToolBar, std::size(kSelectToolBar), kKeys, std::size(kKeys));
    else CreateToolBar(kListToolBar, std::size(kListToolBar), kKeys, std::size(kKeys));
    CreateStaticTextAtRect(kSearchLabelId, "品目を検索:", LStaticTextStyle(), 0, 0, 120, 21);
    LEditFlags flags;
    CreateTextInputAtRect(kSearchId, flags, 0, 0, 160);
    SetTextChangeCommand(kSearchId, kCommandSearchChanged);
    CreatePushButton(kClearId, "クリア", 0, 0, 80, 24);
    LListFlags listFlags;
    listFlags.sortableHeader = true;
    CreateListViewWithFlags(kListId, listFlags);
    InitListViewColumnsEx(kListId, kColumns, GetColumnWidthsSection(), this, kEditableColumns);
    SetListViewMultipleSelection(kListId, true);
    // These columns are compared by value: as text, "100" would sort before "20". They are
    // registered before AttachAndSort so that the sorter knows them from the start.
    sorter.AddNumericColumn(kColumnPrice);
    sorter.AddNumericColumn(kColumnQuantity);
    sorter.AddNumericColumn(kColumnLastUsed);
    sorter.AttachAndSort(this, kListId, GetSortSettingsName());
    SetRightClickCommand(kListId, kCommandContextMenu);
    SetListViewDoubleClickCommand(kListId, kCommandDoubleClick);
    SetListViewSelectionCommand(kListId, kCommandSelectionChanged);
    ListSetBackgroundColor(kListId, GetPanelBackgroundColor());
    LItemListReader reader(profile);
    ListSetColumnTitle(kListId, kColumnCode, reader.CodeTitle());
    // The controls were created at 0,0, so they are placed once here by hand with the current
    // client size.
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnLayout(w, h);
    // Must be set before FillList. That call ends in UpdateControls, which returns at once while
    // ready is false and would leave the buttons in their initial state.
    ready = true;
    FillList();
}

void LItemListWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "itemslist"); }

// Places the label, search field and clear button in one line and gives the list the rest. Sizes
// follow the character size: with 8 by 16 pixel characters, t is 9, field 20 and gap 10, and the
// list starts 9 + 20 + 9 = 38 pixels below the top.
void LItemListWindow::OnLayout(int width, int height) {
    int left = 0, top = 0, w = width, h = height;
    GetClientArea(&left, &top, &w, &h);
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    int t = int(0.59f * ch + 0.5f), field = int(1.23f * ch + 0.5f), gap = int(1.25f * cw + 0.5f);
    // Below 20 characters of width or four field heights the controls stay where they are, which
    // also keeps the list height from going negative.
    if (w < 20 * cw || h < 4 * field) return;
    char label[260];
    GetLabelText(kSearchLabelId, label);
    int labelWidth = MeasureTextWidth(label) + 4;
    int x = left + gap;
    MoveControl(kSearchLabelId, x, top + t, labelWidth, field);
    x += labelWidth + gap;
    int inputWidth = int(17 * cw + 0.5f);
    MoveControl(kSearchId, x, top + t, inputWidth, field);
    x += inputWidth + gap;
    MoveControl(kClearId, x, top + t, GetButtonWidth(kClearId), field);
    int listTop = top + t + field + t;
    MoveListView(kListId, left, listTop, w, top + h - listTop, GetColumnWidthsSection());
}

// Remembers the code of the first selected row, not its index, since the refill may drop, add or
// reorder rows. Without a selection the code stays empty and nothing is reselected.
void LItemListWindow::FillList() {
    char code[260] = "";
    int row = GetListViewFirstSelectedRow(kListId);
    if (row >= 0) GetListViewItemText(kListId, row, kColumnCode, code);
    FillListSelecting(code);
}

// Rebuilds all rows from the store under the current search text. Null or empty code leaves the
// new list without a selection, and a code that has been deleted or filtered out finds no row.
void LItemListWindow::FillListSelecting(const char* code) {
    LListFillRefusals refusals(*this);
    char search[260];
    GetControlTextTrimmed(kSearchId, search);
    DeleteAllListViewRows(kListId);
    LItemListReader reader(profile);
    // The last-used days show in the business's look and sort as days in it.
    sorter.ReadDaysIn(reader.DayLook());
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LRecord item;
    LRecordEnumerator* walk = items.EnumerateRecords(item);
    // The loop ends when the record is no longer bound, and walk is only used while it is bound;
    // that is why the null check can wait until after the loop.
    for (; item.IsBound(); walk->Next(item)) {
        LItemRowTexts texts;
        reader.Texts(item, texts);
        // The search box matches as typed (case counts); find ignores case.
        if (search[0] && !strstr(item.GetId(), search) && texts.description.find(search) == std::string::npos) continue;
        // The returned index is valid for the other cells of this row because sorting waits until
        // all rows are in.
        int at = AddListViewRow(kListId, item.GetId(), -1, 0);
        ListSetItemText(kListId, at, kColumnName, texts.description.c_str());
        ListSetItemText(kListId, at, kColumnTax, texts.tax.c_str());
        // The trailing blank matches the one in the column's title.
        ListSetItemText(kListId, at, kColumnPrice, (texts.price + " ").c_str());
        ListSetItemText(kListId, at, kColumnQuantity, texts.quantity.c_str());
        ListSetItemText(kListId, at, kColumnLastUsed, texts.lastUsed.c_str());
    }
    if (walk) walk->DeleteThis();
    // Sort first, then select by text, then set the buttons from the resulting selection.
    sorter.Resort();
    if (code && *code) SelectListViewRowByText(kListId, code);
    UpdateControls();
}

// Deleting takes one row or more, editing and picking exactly one. ShowMenu repeats these
// conditions for its entries, so change both together.
void LItemListWindow::UpdateControls() {
    if (!ready || !IsAlive()) return;
    int selected = GetListViewSelectedCount(kListId);
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandEdit, selected == 1);
    EnableItem(kCommandPick, selected == 1);
    EnableItem(kCommandReport, ItemListOpeners().inventoryReport != nullptr);
}

void LItemListWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kClearId:
        SetControlText(kSearchId, "");
        FillList();
        return;
    case kCommandSearchChanged:
        FillList();
        return;
    case kCommandNew:
        NewOrEdit(false);
        return;
    case kCommandEdit:
        NewOrEdit(true);
        return;
    // A double click edits in the plain list and picks in select mode. The pick closes the window
    // through the cancel command; that loses nothing, because PickItem looks at selectedItemCode
    // and not at how the window was closed.
    case kCommandDoubleClick:
        if (!selectMode) NewOrEdit(true);
        else if (TakeItemSelection()) PostCommand(kCommandCancel);
        return;
    case kCommandPick:
        if (selectMode && TakeItemSelection()) PostCommand(kCommandCancel);
        return;
    case kCommandDelete:
        DeleteSelected();
        return;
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
    case kCommandCsvImport:
    // Both imports share one path. An unset opener does nothing, and the list is reloaded only
    // when the import answers true.
    case kCommandImportFromBusiness: {
        const LItemListOpeners& openers = ItemListOpeners();
        auto import = id == kCommandCsvImport ? openers.csvImport : openers.importFromBusiness;
        if (import && import(GetViewHandle(), profile)) FillList();
        return;
    }
    case kCommandReport:
        if (ItemListOpeners().inventoryReport) ItemListOpeners().inventoryReport(this, &profile);
        return;
    default:
        LListWindow::OnCommand(id, extraDetail);
    }
}

// Copies the code out of the list so that it outlasts the rows. With several rows selected the
// first one is taken. False means there is nothing to return: plain mode, no selection or an empty
// code.
bool LItemListWindow::TakeItemSelection() {
    int row = GetListViewFirstSelectedRow(kListId);
    if (!selectMode || row < 0) return false;
    char code[260];
    GetListViewItemText(kListId, row, kColumnCode, code);
    LTextCopyUtf8(selectedItemCode, code, sizeof selectedItemCode);
    return selectedItemCode[0] != 0;
}

// The plain list may close at any time. In select mode the window stays open with a tip until a
// row is selected.
bool LItemListWindow::OnOK() {
    if (!selectMode) return true;
    if (TakeItemSelection()) return true;
    ShowBubbleTip(kListId, "品目を選択してください");
    return false;
}

// The code buffer is empty for a new item and holds the selected code for an edit. The same buffer
// goes into the dialog and afterwards names the row to select. A dialog that answers false leaves
// the list as it is.
void LItemListWindow::NewOrEdit(bool edit) {
    char code[260] = "";
    if (edit) {
        if (GetListViewSelectedCount(kListId) != 1) return;
        GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), kColumnCode, code);
        if (!code[0]) return;
    }
    if (!ShowItemDialog(GetViewHandle(), profile, code)) return;
    FillListSelecting(code);
}

// Collects the codes before asking and deleting, so the work no longer depends on the rows. The
// first item that can't be deleted ends the run: with A, B and C selected and B refused, A is gone
// while B and C stay.
void LItemListWindow::DeleteSelected() {
    std::vector<std::string> codes;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowSelected(kListId, row)) continue;
        char code[260];
        GetListViewItemText(kListId, row, kColumnCode, code);
        codes.push_back(code);
    }
    if (codes.empty() || codes.front().empty()) return;
    if (!LMessageBoxYesNo(GetViewHandle(), "選択した品目を削除します。よろしいですか？", "品目を削除", "削除", "キャンセル"))
        return;
    for (const std::string& code : codes) {
        // Codes come from 260-byte cells; the message adds a fixed sentence around one.
        char text[600];
        if (DeleteItemUnlessUsed(profile, code.c_str(), text, sizeof text) != ItemDeleteResult::Deleted) {
            LMessageBoxOK(GetViewHandle(), text, "品目を削除");
            break;
        }
    }
    // Also runs after a refusal, since items before the refused one may already be gone.
    FillList();
}

void LItemListWindow::OnFillList(int, int column, int) {
    if (column == kColumnTax) FillTaxDropDown();
}

// The order of the entries is the stored value: OnTaxChosen saves the chosen index as "TaxRate". 0
// is the default, 1 no tax, and tax n is n + 1, so with a "TaxSystem" of 2 the list has four
// entries and the second tax is saved as 3. Inserting or reordering entries would change the
// meaning of saved items. Without a "Tax" record, or with a count of 0, only the default is
// offered.
void LItemListWindow::FillTaxDropDown() {
    AddOpenedPullDownItem("デフォルト");
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord tax;
    if (!misc.OpenRecord(tax, "Tax")) return;
    int count = tax.GetInt("TaxSystem", 0);
    if (count <= 0) return;
    AddOpenedPullDownItem("無し");
    for (int entry = 1; entry <= count; entry++) {
        char name[260];
        GetTaxName(tax, entry, name);
        AddOpenedPullDownItem(name);
    }
}

void LItemListWindow::OnItemChosen(int, int row, int column, int index, const char*) {
    if (column == kColumnTax) OnTaxChosen(row, index);
}

void LItemListWindow::OnTaxChosen(int row, int index) {
    char code[260];
    GetListViewItemText(kListId, row, kColumnCode, code);
    if (!code[0]) return;
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    // The callback changes just the one value on the record the update hands it, so the item's
    // other values are not written back from the list's cells.
    bool stored = items.UpdateRecordWith(code, [&](LRecord& item) {
        if (!item.GetValues()) return false;
        item.SetInt("TaxRate", index);
        return true;
    });
    if (!stored) {
        char text[600];
        snprintf(text, sizeof text, "品目「%s」の税金を保存できませんでした。", code);
        LMessageBoxOK(GetViewHandle(), text, "品目");
    }
    // Runs after a failure too, so the cell shows what the store holds and not the choice that was
    // not saved.
    FillListSelecting(code);
}

void LItemListWindow::ShowMenu() {
    int selected = GetListViewSelectedCount(kListId);
    bool rows = GetListViewRowCount(kListId) > 0;
    std::vector<LListMenuEntry> entries;
    if (selectMode) entries.push_back({kCommandPick, "この品目を選択", selected == 1});
    entries.push_back({kCommandNew, "新規品目を追加", true});
    entries.push_back({kCommandDelete, "この品目を削除", selected > 0});
    entries.push_back({kCommandEdit, "この品目を編集", selected == 1});
    entries.push_back({0, nullptr, true});
    entries.push_back({kCommandFind, "品目を検索", rows});
    entries.push_back({kCommandFindNext, "次の品目を検索", rows && findText[0]});
    entries.push_back({0, nullptr, true});
    const LItemListOpeners& openers = ItemListOpeners();
    entries.push_back({kCommandCsvImport, "CSVから品目をインポート(&I)", openers.csvImport != nullptr});
    // The other businesses are counted only when the opener is set, as && stops at the null
    // pointer.
    entries.push_back({kCommandImportFromBusiness, "他の会社から品目をインポート",
                       openers.importFromBusiness != nullptr && CountOtherBusinesses()});
    ShowContextMenu(entries.data(), entries.size());
}

// code260 must have room for 260 bytes. It is written in either case and becomes empty when
// nothing was picked.
bool PickItem(LViewHandle owner, LProfile& business, char* code260) {
    LItemListWindow window(business, true);
    window.CreateAndRunModal(owner, "ItemList", 120, 30, 119, 15);
    snprintf(code260, 260, "%s", window.selectedItemCode);
    return window.selectedItemCode[0] != 0;
}

void RunItemList(LWindow& owner, LProfile& business) {
    LItemListWindow window(business, false);
    window.CreateAndRunModal(owner.GetViewHandle(), "ItemList", 120, 30, 119, 15);
}
