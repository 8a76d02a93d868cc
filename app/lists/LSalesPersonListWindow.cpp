#include "app/lists/LSalesPersonListWindow.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/editors/LSalesPersonDialog.h"
#include "app/records/LProfile.h"
#include "app/shell/LSalesPersonUpdateTask.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

using W = LSalesPersonListWindow;

const LToolBarItem kToolBar[] = {
    {kToolBarItemPlain, W::kCommandNew, 378, "新規", "新規", "新しい営業担当者を追加"},
    {kToolBarItemPlain, W::kCommandDelete, 380, "削除", "削除", "選択した営業担当者を削除"},
    {kToolBarItemPlain, W::kCommandEdit, 381, "編集", "編集", "選択した営業担当者の情報を編集"},
};

const LKeyToCommandMap kKeys[] = {
    {LKey(kKeyCommand | 'N', 0), W::kCommandNew},
    {LKey(kKeyOption | kKeyReturn, 0), W::kCommandEdit},
    {LKey(kKeyForwardDelete, 0), W::kCommandDelete},
    {LKey(kKeyCommand | 'F', 0), W::kCommandFind},
    {LKey(kKeyCommand | 'G', 0), W::kCommandFindNext},
};

const LVColDynamicGlobal kColumns[] = {
    {"名前", 30, 0, true},
    {nullptr, -1, 4, false},
};

const int kSearchColumns[] = {0, -1};

const LListFindTexts kFindTexts = {
    "営業担当者を検索",
    "営業担当者が見つかりませんでした",
    "「%s」に一致する情報は見つかりませんでした。",
    "「%s」に一致する営業担当者はこれ以上見つかりませんでした。",
};

}  // namespace

LSalesPersonListWindow::LSalesPersonListWindow(LProfile& profile)
    : sorter(&profile.currencyFormat), profile(profile) {}

LSalesPersonListWindow::~LSalesPersonListWindow() = default;

void LSalesPersonListWindow::OnInit() {
    SetSettingsStem("SalesPerson", false);
    SetListControl(kListId);
    LListWindow::OnInit();
    SetTitle("営業担当者");
    CreateToolBar(kToolBar, std::size(kToolBar), kKeys, std::size(kKeys));
    LListFlags flags;
    flags.sortableHeader = true;
    CreateListViewWithFlags(kListId, flags);
    InitListViewColumns(kListId, kColumns, GetColumnWidthsSection());
    SetListViewMultipleSelection(kListId, true);
    sorter.AttachAndSort(this, kListId, GetSortSettingsName());
    SetRightClickCommand(kListId, kCommandContextMenu);
    SetListViewDoubleClickCommand(kListId, kCommandDoubleClick);
    SetListViewSelectionCommand(kListId, kCommandSelectionChanged);
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnLayout(w, h);
    FillList();
}

void LSalesPersonListWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "salespersonlist"); }

void LSalesPersonListWindow::UpdateControls() {
    if (!IsAlive()) return;
    int selected = GetListViewSelectedCount(kListId);
    EnableItem(kCommandNew, true);
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandEdit, selected == 1);
}

void LSalesPersonListWindow::FillList() {
    char name[260] = "";
    int row = GetListViewFirstSelectedRow(kListId);
    if (row >= 0) GetListViewItemText(kListId, row, 0, name);
    FillListSelecting(name);
}

void LSalesPersonListWindow::FillListSelecting(const char* name) {
    DeleteAllListViewRows(kListId);
    LRecordTable persons;
    persons.OpenFolder(profile.dataFolder, "SalesPerson");
    LRecord record;
    LRecordEnumerator* walk = persons.EnumerateRecords(record);
    while (record.IsBound()) {
        AddListViewRow(kListId, record.GetId(), -1, 0);
        walk->Next(record);
    }
    if (walk) walk->DeleteThis();
    sorter.Resort();
    if (name && *name) SelectListViewRowByText(kListId, name);
}

void LSalesPersonListWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandNew:
        AddOrEdit(false);
        return;
    case kCommandEdit:
    case kCommandDoubleClick:
        AddOrEdit(true);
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
        return;
    default:
        LListWindow::OnCommand(id, extraDetail);
    }
}

void LSalesPersonListWindow::AddOrEdit(bool edit) {
    char name[260] = "";
    if (edit) {
        if (GetListViewSelectedCount(kListId) != 1) return;
        GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), 0, name);
        if (!name[0]) return;
    }
    if (ShowSalesPersonDialog(*this, profile, name)) FillListSelecting(name);
}

void LSalesPersonListWindow::DeleteSelected() {
    std::vector<std::string> names;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowSelected(kListId, row)) continue;
        char name[260];
        GetListViewItemText(kListId, row, 0, name);
        names.push_back(name);
    }
    if (names.empty()) return;
    if (!LMessageBoxYesNo(GetViewHandle(),
                          "選択した営業担当者を削除します。よろしいですか？この営業担当者に関するデータが全て削除されます。",
                          "営業担当者を削除", "削除", "キャンセル"))
        return;
    for (const std::string& name : names)
        if (!DeleteSalesPerson(GetViewHandle(), profile, name.c_str()) && !IsAlive()) return;
    FillList();
}

void LSalesPersonListWindow::ShowMenu() {
    int selected = GetListViewSelectedCount(kListId);
    bool rows = GetListViewRowCount(kListId) > 0;
    const LListMenuEntry entries[] = {
        {kCommandNew, "新規営業担当者を追加", true},
        {kCommandDelete, "この営業担当者を削除", selected > 0},
        {kCommandEdit, "この営業担当者を編集", selected == 1},
        {0, nullptr, true},
        {kCommandFind, "営業担当者を検索", rows},
        {kCommandFindNext, "次の営業担当者を検索", rows && findText[0]},
    };
    ShowContextMenu(entries, std::size(entries));
}
