/*
 * Shows the record ids of one folder as a single column of names, with everything specific to a
 * kind of name taken from the Kind it was built with. OnInit builds the controls and ends with the
 * first fill; later fills read the folder again and reselect by name. Commands it doesn't handle
 * itself go on to LListWindow.
 */
#include "app/lists/LNameListWindow.h"

#include <cstdio>

#include "app/lists/ListFillRefusals.h"
#include "app/records/LProfile.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

const int kSearchColumns[] = {0, -1};

}  // namespace

// Keeps references to business and kind, so both must outlive the window. The sorter takes its
// pointer from the parameter because it is initialised before profile.
LNameListWindow::LNameListWindow(LProfile& business, const Kind& kind, bool selectMode)
    : sorter(&business.currencyFormat), profile(business), m_kind(kind), m_selectMode(selectMode) {}

void LNameListWindow::OnInit() {
    SetSettingsStem(m_kind.settingsStem, m_selectMode);
    SetListControl(kListId);
    LListWindow::OnInit();
    SetTitle(m_kind.title);
    CreateToolBar(m_kind.toolBar, m_kind.toolBarCount, m_kind.keys, m_kind.keyCount);
    LListFlags flags;
    flags.sortableHeader = true;
    CreateListViewWithFlags(kListId, flags);
    InitListViewColumns(kListId, m_kind.columns, GetColumnWidthsSection());
    SetListViewMultipleSelection(kListId, true);
    sorter.AttachAndSort(this, kListId, GetSortSettingsName());
    SetRightClickCommand(kListId, kCommandContextMenu);
    SetListViewDoubleClickCommand(kListId, kCommandDoubleClick);
    SetListViewSelectionCommand(kListId, kCommandSelectionChanged);
    // The first layout is done by hand, before the rows are filled in.
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    OnLayout(w, h);
    FillList();
}

void LNameListWindow::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), m_kind.helpTopic); }

void LNameListWindow::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kCommandFind:
        Find(kSearchColumns, *m_kind.findTexts);
        return;
    case kCommandFindNext:
        FindNext(kSearchColumns, *m_kind.findTexts);
        return;
    case kCommandSelectionChanged:
        UpdateControls();
        return;
    default:
        LListWindow::OnCommand(id, extraDetail);
    }
}

// The name to reselect is copied before the rows are deleted, as it may have to come from one of
// them. Null keeps the first selected name; an empty string selects nothing.
void LNameListWindow::FillListSelecting(const char* name) {
    LListFillRefusals refusals(*this);
    char remembered[260] = "";
    int row = GetListViewFirstSelectedRow(kListId);
    if (name) snprintf(remembered, sizeof remembered, "%s", name);
    else if (row >= 0) GetListViewItemText(kListId, row, 0, remembered);
    DeleteAllListViewRows(kListId);
    LRecordTable names;
    names.OpenFolder(profile.dataFolder, m_kind.table);
    LRecord record;
    LRecordEnumerator* walk = names.EnumerateRecords(record);
    // A folder without records leaves the record unbound, so walk is not touched before its null
    // check.
    while (record.IsBound()) {
        AddListViewRow(kListId, record.GetId(), -1, 0);
        walk->Next(record);
    }
    if (walk) walk->DeleteThis();
    // Sorting comes before selecting, and the selection before UpdateControls, which depends on
    // it.
    sorter.Resort();
    if (remembered[0]) SelectListViewRowByText(kListId, remembered);
    UpdateControls();
}

// Returns copies, so a caller can delete or rename records and refill the list while going through
// them. Without a selection the result is empty.
std::vector<std::string> LNameListWindow::SelectedNames() const {
    std::vector<std::string> names;
    for (int row = 0, rows = GetListViewRowCount(kListId); row < rows; row++) {
        if (!IsListViewRowSelected(kListId, row)) continue;
        char name[260];
        GetListViewItemText(kListId, row, 0, name);
        names.push_back(name);
    }
    return names;
}
