/*
 * Lets the user reorder the item columns on a private copy of the caller's array. The constructor
 * copies the order in, FillRows shows it as titles, Swap changes the copy, and OnOK is the one
 * place that writes back, so leaving through Cancel keeps the caller's order as it was. Run must
 * be called while the caller's array is still alive, since the dialog holds just a pointer to it.
 */
#include "app/editors/LColumnOrderDialog.h"

#include "app/editors/ColumnTitles.h"
#include "app/records/LProfile.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The dialog now inside Run, or null; read through Current.
LColumnOrderDialog* g_current = nullptr;

const LVColDynamicGlobal kHeaderColumn[] = {{"ヘッダ", 15, 0, true}, {}};

void ColumnOrderLayout(LWindow* window, int x, int y, int withButtons) {
    window->CreateStaticTextAtRect(102, "カラムの並び順をカスタム化。", LStaticTextStyle(), x + 18, y + 14, 444, 21);
    LListFlags flags;
    flags.singleSelection = true;
    window->CreateListViewAtRect(kColumnOrderListId, flags, x + 18, y + 56, 320, 170);
    window->CreatePushButton(kColumnOrderUpId, "上に移動", x + 344, y + 56, 118, 21);
    window->CreatePushButton(kColumnOrderDownId, "下に移動", x + 344, y + 88, 118, 21);
    window->CreateSeparator(9501, x + 18, y + 236, 444);
    if (!withButtons) return;
    window->CreateHelpButton(x + 18, y + 252);
    window->CreatePushButton(kCommandCancel, "キャンセル", x + 248, y + 252, 100, 21);
    window->SetCancelButton(kCommandCancel);
    window->CreatePushButton(kCommandOK, "OK", x + 362, y + 252, 100, 21);
    window->SetDefaultButton(kCommandOK);
}

}  // namespace

// The count is held to 0..8, the size of order: -1 becomes 0 and 12 becomes 8, so the copy loop
// stays inside the array.
LColumnOrderDialog::LColumnOrderDialog(LProfile* business, int* targetOrder, int columns)
    : profile(business), target(targetOrder), count(columns < 0 ? 0 : columns > 8 ? 8 : columns) {
    for (int i = 0; i < count; i++) order[i] = target[i];
}

LColumnOrderDialog* LColumnOrderDialog::Current() { return g_current; }

// Blocks until the dialog closes. The former g_current is put back afterwards, so a nested run
// does not lose the outer dialog.
bool LColumnOrderDialog::Run(LViewHandle ownerView) {
    LDialogGenData desc;
    desc.Init("カラムの並び順", 480, 289, ColumnOrderLayout, false);
    LColumnOrderDialog* previous = g_current;
    g_current = this;
    bool ok = DoModal(ownerView, desc);
    g_current = previous;
    return ok;
}

void LColumnOrderDialog::OnInit() {
    InitListViewColumns(kColumnOrderListId, kHeaderColumn);
    ShowListViewHeader(kColumnOrderListId, false);
    SetListViewSelectionCommand(kColumnOrderListId, kColumnOrderSelectionCommand);
    FillRows();
    ShowControl(kColumnOrderUpId, true);
}

// Rebuilds the whole list from order. Row i must show order[i], because the selected row number is
// used directly as an index into order.
void LColumnOrderDialog::FillRows() {
    DeleteAllListViewRows(kColumnOrderListId);
    LRecordTable misc;
    misc.OpenFolder(profile->dataFolder, "Misc");
    LRecord invoice;
    misc.OpenRecord(invoice, "Invoice");
    for (int i = 0; i < count; i++) {
        char title[260];
        GetItemColumnTitle(invoice, order[i], title);
        AddListViewRow(kColumnOrderListId, title, -1, 0);
    }
}

void LColumnOrderDialog::UpdateControls() {
    int row = GetListViewFirstSelectedRow(kColumnOrderListId);
    EnableControl(kColumnOrderUpId, row > 0);
    EnableControl(kColumnOrderDownId, row >= 0 && row < count - 1);
}

// Moves the entry and then selects it at its new row, since FillRows deletes the selected one.
// With order {0,1,2}, Swap(2, 1) gives {0,2,1} and selects row 1, so repeated clicks carry the
// same column on.
void LColumnOrderDialog::Swap(int row, int other) {
    int kept = order[row];
    order[row] = order[other];
    order[other] = kept;
    FillRows();
    LListViewControl* list = GetListView(kColumnOrderListId);
    if (list) list->SelectOnlyRow(other, true);
}

void LColumnOrderDialog::OnCommand(int id, int extraDetail) {
    int row = GetListViewFirstSelectedRow(kColumnOrderListId);
    if (id == kColumnOrderUpId) {
        if (row > 0) Swap(row, row - 1);
        return;
    }
    // The bounds are tested here as well as in UpdateControls, so a command that arrives with no
    // row selected cannot index outside order.
    if (id == kColumnOrderDownId) {
        if (row >= 0 && row < count - 1) Swap(row, row + 1);
        return;
    }
    if (id == kColumnOrderSelectionCommand) return;
    LDialog::OnCommand(id, extraDetail);
}

bool LColumnOrderDialog::OnOK() {
    for (int i = 0; i < count; i++) target[i] = order[i];
    return true;
}

void LColumnOrderDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), "columnorder"); }
