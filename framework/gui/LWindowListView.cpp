// List views of a window, addressed by control id: made here, driven through the
// back-end's list manager.
#include <algorithm>
#include <cstdarg>
#include <vector>

#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewDragHandler.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// Lists are created 500 x 30 points until the layout places them.
constexpr int kUnplacedListWidth = 500;
constexpr int kUnplacedListHeight = 30;
}  // namespace

bool LWindow::CreateListView(int id) { return CreateListViewWithFlags(id, LListFlags{}); }

bool LWindow::CreateListViewWithFlags(int id, const LListFlags& flags) {
    return m_peer && m_peer->CreateListView(id, flags, 0, 0, kUnplacedListWidth, kUnplacedListHeight);
}

// Takes points, unlike MoveListView, which works in pixels. Without a peer there is no scale to
// round with, so nothing is made.
bool LWindow::CreateListViewAtRect(int id, const LListFlags& flags, int x, int y, int width, int height) {
    if (!m_peer) return false;
    // Edges on whole backing pixels; the horizontal scroller is always there.
    float s = m_peer->GetBackingScale();
    // Rounds a point value to the nearest backing pixel and gives it back in points. At scale
    // 1.25, 10 points are 12.5 pixels, which become 13 pixels, or 10.4 points.
    auto px = [s](double v) { return double(int(v * s + 0.5)) / s; };
    LListFlags withScroller = flags;
    // Set on a copy, whatever the caller's flags ask for.
    withScroller.noHorizontalScroller = false;
    double left = px(x), top = px(y);
    // The size is the distance between two rounded edges, so lists that share an edge meet without
    // a gap. At scale 1.25, x 10 and width 10 give edges 10.4 and 20, so the width is 9.6.
    return m_peer->CreateListView(id, withScroller, left, top, px(x + width) - left, px(y + height) - top);
}

bool LWindow::InitListViewColumns(int id, const LVColDynamicGlobal* columns, const char* section) {
    if (!m_peer || !m_peer->InitListViewColumns(id, columns, section)) return false;
    // The manager can be looked up only after the peer has made the columns, so this adjustment
    // cannot come earlier.
    if (LListViewControl* list = GetListView(id)) list->adjustColumns(columns);
    return true;
}

// The manager is detached last because each earlier step works through it: the widths are saved
// while the columns still exist, and the drag handler is told to let go before the list forgets
// it. The view itself stays.
void LWindow::DestroyListView(int id, const char* section) {
    LListViewControl* list = GetListView(id);
    if (!list) return;
    list->destroyClickHandler();
    list->saveColumnWidths(section);
    if (LListViewDragHandler* drag = list->lvDragHandler()) drag->Detach();
    list->setLvDragHandler(nullptr);
    m_peer->DetachListViewManager(id);
}

// Null without a peer, for an unknown id, and for a list that has no columns yet. Calls that go
// through here therefore do nothing between CreateListView and InitListViewColumns.
LListViewControl* LWindow::GetListView(int id) const { return m_peer ? m_peer->GetListViewControl(id) : nullptr; }

// The text goes in as an array of one. The answer is the new row, or -1 without a list.
int LWindow::AddListViewRow(int id, const char* utf8, int image, uint64_t data) {
    LListViewControl* list = GetListView(id);
    return list ? list->addRow(&utf8, 1, image, data) : -1;
}

void LWindow::ListSetItemText(int id, int row, int column, const char* utf8) {
    if (LListViewControl* list = GetListView(id)) list->setItemText(utf8, row, column);
}

// The buffer is emptied first, so it is a valid string even when the answer is null for a missing
// list.
char* LWindow::GetListViewItemText(int id, int row, int column, char (&buffer)[260]) const {
    buffer[0] = '\0';
    LListViewControl* list = GetListView(id);
    return list ? list->getItemText(buffer, row, column) : nullptr;
}

// 0 can mean a missing list as well as a row stored with 0, so callers that need to tell them
// apart must not use 0 as data.
uint64_t LWindow::GetListViewItemData(int id, int row) const {
    LListViewControl* list = GetListView(id);
    return list ? list->getItemData(row, 0) : 0;
}

int LWindow::GetListViewRowCount(int id) const {
    LListViewControl* list = GetListView(id);
    return list ? int(list->rowCount()) : 0;
}

void LWindow::DeleteAllListViewRows(int id) {
    if (LListViewControl* list = GetListView(id)) list->deleteAllRows();
}

void LWindow::DeleteListViewRow(int id, int row) {
    if (LListViewControl* list = GetListView(id)) list->deleteRow(row);
}

int LWindow::FindListViewRow(int id, int column, const char* utf8, int startRow) const {
    LListViewControl* list = GetListView(id);
    return list ? list->findRowWithText(utf8, column, startRow) : -1;
}

int LWindow::FindListViewRowPartial(int id, int column, const char* utf8, int startRow) const {
    LListViewControl* list = GetListView(id);
    return list ? list->findRowWithTextPartialMatch(utf8, column, startRow, true) : -1;
}

void LWindow::SetListViewCheckboxes(int id) {
    if (LListViewControl* list = GetListView(id)) list->setHasCheckboxColumn(true);
}

void LWindow::SetListViewRowChecked(int id, int row, bool checked) {
    LListViewControl* list = GetListView(id);
    if (!list) return;
    // The reload runs before the check state changes, so that the change is made on the reloaded
    // rows.
    list->ReloadAndRestoreSelectionsNow(true);
    list->changeCheckState(row, checked);
}

bool LWindow::IsListViewRowChecked(int id, int row) const {
    LListViewControl* list = GetListView(id);
    return list && list->rowCount() > 0 && list->isRowChecked(row);
}

int LWindow::ListCountChecked(int id) const {
    LListViewControl* list = GetListView(id);
    int count = 0;
    // A missing list counts as zero rows, so the loop body never touches a null list.
    for (int row = 0, rows = list ? list->rowCount() : 0; row < rows; row++)
        if (list->isRowChecked(row)) count++;
    return count;
}

void LWindow::SetListViewCheckCommand(int id, int command) {
    if (LListViewControl* list = GetListView(id)) list->setCheckStateChangeCommand(command);
}

void LWindow::SetListViewSelectionCommand(int id, int command) {
    if (LListViewControl* list = GetListView(id)) list->setSelectionChangeCommand(command);
}

void LWindow::SetListViewDoubleClickCommand(int id, int command) {
    if (LListViewControl* list = GetListView(id)) list->setDoubleClickCommand(command);
}

void LWindow::SetListViewHeaderClickCommand(int id, int command) {
    if (LListViewControl* list = GetListView(id)) list->setHeaderClickCommand(command);
}

int LWindow::GetListViewFirstSelectedRow(int id) const {
    LListViewControl* list = GetListView(id);
    return list && list->rowCount() > 0 ? list->FirstSelectedRow() : -1;
}

int LWindow::GetListViewSelectedCount(int id) const {
    LListViewControl* list = GetListView(id);
    return list && list->rowCount() > 0 ? list->SelectedRowCount() : 0;
}

bool LWindow::IsListViewRowSelected(int id, int row) const {
    LListViewControl* list = GetListView(id);
    return list && list->IsRowSelected(row);
}

void LWindow::ClearListViewSelection(int id) {
    // Row -1 stands for no row, so selecting only it clears the selection.
    if (LListViewControl* list = GetListView(id)) list->SelectOnlyRow(-1, false);
}

// Does more than scroll: row becomes the only selected row. Use ScrollListViewToRow to leave the
// selection to the caller.
void LWindow::EnsureListViewRowVisible(int id, int row) {
    if (LListViewControl* list = GetListView(id)) list->SelectOnlyRow(row, true);
}

// Searches column 0 from the first row. When nothing matches, the selection stays as it was.
void LWindow::SelectListViewRowByText(int id, const char* utf8) {
    LListViewControl* list = GetListView(id);
    int row = list ? list->findRowWithText(utf8, 0, 0) : -1;
    if (row >= 0) list->SelectOnlyRow(row, false);
}

void LWindow::ScrollListViewToRow(int id, int row) {
    if (LListViewControl* list = GetListView(id)) list->ScrollRowToVisible(row);
}

void LWindow::SetListViewMultipleSelection(int id, bool multiple) {
    if (LListViewControl* list = GetListView(id)) list->SetMultipleSelection(multiple);
}

void LWindow::SetListViewDefaultText(int id, const char* utf8) {
    if (LListViewControl* list = GetListView(id)) list->setDefaultText(utf8);
}

void LWindow::ListSetRowTextColor(int id, int row, const LRGBColor& color) {
    if (LListViewControl* list = GetListView(id)) list->setTextColor(row, color);
}

void LWindow::ListSetRowBackgroundColor(int id, int row, const LRGBColor& color) {
    if (LListViewControl* list = GetListView(id)) list->setBackgroundColor(row, color);
}

void LWindow::ListSetColumnTitle(int id, int column, const char* utf8) {
    if (LListViewControl* list = GetListView(id)) list->setColumnHeaderTitle(utf8, column);
}

// Adds one row with a text for each column. The arguments must end with a null pointer, as the
// loop has no other way to stop. Answers the new row, or -1 when the list or first is missing.
int LWindow::FillPullDown(int id, const char* first, ...) {
    LListViewControl* list = GetListView(id);
    if (!list || !first) return -1;
    std::vector<const char*> texts{first};
    va_list args;
    va_start(args, first);
    while (const char* text = va_arg(args, const char*)) texts.push_back(text);
    va_end(args);
    // At most ten texts go in with the row; the others are set cell by cell.
    constexpr size_t kTextsWithRow = 10;
    int row = list->addRow(texts.data(), int(std::min(texts.size(), kTextsWithRow)), -1, 0);
    // Twelve texts put columns 0 to 9 in with the row and set columns 10 and 11 here. If adding
    // the row failed, row is negative and nothing more is set.
    for (size_t c = kTextsWithRow; c < texts.size() && row >= 0; c++) list->setItemText(texts[c], row, int(c));
    return row;
}

// The rectangle is in pixels, as MoveControl takes it. The reload follows the move, so the rows
// are rebuilt at the new size.
void LWindow::MoveListViewKeepSelection(int id, int x, int y, int width, int height) {
    LListViewControl* list = GetListView(id);
    if (!list) return;
    MoveControl(id, x, y, width, height);
    list->ReloadAndRestoreSelectionsNow(false);
}

// Also takes the manager off the list, so later calls with this id find no list until the columns
// are made again. Unlike DestroyListView, it neither saves the column widths nor detaches the drag
// handler.
void LWindow::RemoveListClickHandler(int id) {
    LListViewControl* list = GetListView(id);
    if (!list) return;
    list->destroyClickHandler();
    m_peer->DetachListViewManager(id);
}

void LWindow::ShowListColumn(int id, int column, bool show) {
    // showHideColumn takes a hide flag, hence the negation.
    if (LListViewControl* list = GetListView(id)) list->showHideColumn(column, !show);
}

bool LWindow::IsListViewColumnHidden(int id, int column) const {
    LListViewControl* list = GetListView(id);
    return list && list->isColumnHidden(column);
}

void LWindow::MoveListView(int id, int x, int y, int width, int height, const char* widthsKey) {
    int cx = 0, cy = 0, cw = 0, ch = 0;
    LListViewControl* list = GetListView(id);
    // An unchanged rectangle returns early and spares the reload and the trip through the
    // preferences. If the current rectangle cannot be read, the move goes ahead.
    if (!list || (GetControlRect(id, &cx, &cy, &cw, &ch) && cx == x && cy == y && cw == width && ch == height))
        return;
    // The widths go through the preferences around the move, so the list keeps them.
    list->saveColumnWidths(widthsKey);
    MoveListViewKeepSelection(id, x, y, width, height);
    // The list is looked up again and the earlier pointer is not reused, so the widths go to
    // whatever manager the id has after the move.
    if (LListViewControl* moved = GetListView(id)) moved->loadColumnWidths(widthsKey);
}
