/*
 * Supplies the sales person list with its tables of toolbar items, keys, columns and find texts,
 * which one Kind record hands to the base class, and handles the commands that change the list.
 * OnCommand takes new, edit, double click, delete and the context menu itself and leaves the rest,
 * find among them, to LNameListWindow. Edit needs exactly one selected row and delete at least
 * one, in UpdateControls and ShowMenu alike.
 */
#include "app/lists/LSalesPersonListWindow.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/editors/LSalesPersonDialog.h"
#include "app/records/LProfile.h"
#include "app/shell/LSalesPersonUpdateTask.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LVColDynamicGlobal.h"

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

// Passed on without a count, unlike the toolbar and the keys, so the row with the null title
// closes the table.
const LVColDynamicGlobal kColumns[] = {
    {"名前", 30, 0, true},
    {nullptr, -1, 4, false},
};

const LListFindTexts kFindTexts = {
    "営業担当者を検索",
    "営業担当者が見つかりませんでした",
    "「%s」に一致する情報は見つかりませんでした。",
    "「%s」に一致する営業担当者はこれ以上見つかりませんでした。",
};

const LNameListWindow::Kind kKind = {
    "SalesPerson", "営業担当者", "SalesPerson", "salespersonlist", kColumns,
    kToolBar,      std::size(kToolBar), kKeys,  std::size(kKeys), &kFindTexts,
};

}  // namespace

LSalesPersonListWindow::LSalesPersonListWindow(LProfile& profile) : LNameListWindow(profile, kKind, false) {}

LSalesPersonListWindow::~LSalesPersonListWindow() = default;

void LSalesPersonListWindow::UpdateControls() {
    if (!IsAlive()) return;
    int selected = GetListViewSelectedCount(kListId);
    EnableItem(kCommandNew, true);
    EnableItem(kCommandDelete, selected > 0);
    EnableItem(kCommandEdit, selected == 1);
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
    case kCommandContextMenu:
        ShowMenu();
        return;
    default:
        LNameListWindow::OnCommand(id, extraDetail);
    }
}

// One buffer carries the name into the dialog and on to the fill that selects the row, so a name
// the dialog writes there is the one selected. It stays empty for a new person.
void LSalesPersonListWindow::AddOrEdit(bool edit) {
    char name[260] = "";
    if (edit) {
        // Holds for every way in, the double click included, whatever UpdateControls last enabled.
        if (GetListViewSelectedCount(kListId) != 1) return;
        GetListViewItemText(kListId, GetListViewFirstSelectedRow(kListId), 0, name);
        if (!name[0]) return;
    }
    if (ShowSalesPersonDialog(*this, profile, name)) FillListSelecting(name);
}

void LSalesPersonListWindow::DeleteSelected() {
    // The names are copies taken before the question, so the loop does not depend on the rows of
    // the list.
    std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    if (!LMessageBoxYesNo(GetViewHandle(),
                          "選択した営業担当者を削除します。よろしいですか？この営業担当者に関するデータが全て削除されます。",
                          "営業担当者を削除", "削除", "キャンセル"))
        return;
    // A name that fails to delete does not stop the others. Only a failure after which the window
    // is gone ends the loop, and then the list must not be filled again.
    for (const std::string& name : names)
        if (!DeleteSalesPerson(GetViewHandle(), profile, name.c_str()) && !IsAlive()) return;
    FillList();
}

void LSalesPersonListWindow::ShowMenu() {
    int selected = GetListViewSelectedCount(kListId);
    // Find needs rows to search, and find next also a text in findText to repeat.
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
