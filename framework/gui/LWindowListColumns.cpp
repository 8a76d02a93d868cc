// The columns, cell texts, cell editors and cell tips of a window's lists, addressed
// by control id; a missing list does nothing and answers the neutral value.
#include <string>

#include "framework/gui/LListView.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LListViewSorter.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/platform/LRGBColor.h"
#include "framework/platform/LRectangle.h"

// The order matters: InitListViewColumns gives the list its columns and its manager, and when it
// fails neither attach call runs, so handler is never tied to a list that has no columns.
bool LWindow::InitListViewColumnsEx(int id, const LVColDynamicGlobal* columns, const char* section,
                                    LListViewExtColumnHandler* handler, const LVExtCol* extColumns) {
    if (!InitListViewColumns(id, columns, section)) return false;
    LListViewExtColumnHandler::Attach(handler, this, id, extColumns);
    LListViewExtColumnHandler::AttachDropDownColumns(handler, this, id, extColumns);
    return true;
}

void LWindow::ResizeListViewColumns(int id, int count, int stretchViewColumn, int minWidthPixels) {
    if (LListViewControl* list = GetListView(id)) list->resizeColumns(count, stretchViewColumn, minWidthPixels);
}

void LWindow::SetListViewColumnOrder(int id, int count, const int* order) {
    if (LListViewControl* list = GetListView(id)) list->rearrangeColumns(count, order);
}

void LWindow::SetListViewCheckboxHeader(int id, const char* utf8) {
    if (LListViewControl* list = GetListView(id)) list->setCheckboxHeaderTitle(utf8);
}

// The width is cut to whole points before it is scaled, and the product is cut again. A column
// 80.6 points wide at scale 2 gives 80 x 2 = 160 pixels, not 161.
int LWindow::GetListViewColumnWidth(int id, int column) const {
    LListViewControl* list = GetListView(id);
    if (!list) return 0;
    return int(double(int(list->getColumnWidth(column))) * list->backingScale());
}

// The reverse of GetListViewColumnWidth, also cut to whole points: 101 pixels at scale 2 become 50
// points, which is 100 pixels again, so an odd pixel can be lost on the way.
void LWindow::SetListViewColumnWidth(int id, int column, int pixels) {
    LListViewControl* list = GetListView(id);
    if (list) list->setColumnWidth(double(int(pixels / list->backingScale())), column);
}

void LWindow::ShowListViewHeader(int id, bool show) {
    if (LListViewControl* list = GetListView(id)) list->showHeader(show);
}

void LWindow::SetListViewImages(int id, const unsigned* ids) {
    if (LListViewControl* list = GetListView(id)) list->setImages(ids);
}

// Goes through a std::string, so the text is not held to the 260 characters of the fixed-buffer
// getters. When the lookup fails, out is emptied and does not keep its old text.
void LWindow::GetListViewItemTextLong(int id, int row, int column, LStringLongTemplate<char>* out) const {
    if (!out) return;
    std::string text;
    LListViewControl* list = GetListView(id);
    if (list && list->getItemLongText(text, row, column)) out->SetText(text.c_str());
    else out->SetText("");
}

int LWindow::FindListViewRowInColumns(int id, const int* columns, const char* utf8, int startRow, bool partial) const {
    LListViewControl* list = GetListView(id);
    return list ? list->findRowWithTextInColumns(utf8, columns, startRow, partial, true) : -1;
}

// The answer is in pixels. out is zeroed before the lookup, so a missing list or cell leaves an
// empty rectangle.
void LWindow::GetListViewCellRect(int id, int row, int viewColumn, LRectangle* out) const {
    if (!out) return;
    *out = {};
    LListViewControl* list = GetListView(id);
    double x = 0, y = 0, w = 0, h = 0;
    if (!list || !list->getCellBounds(row, viewColumn, &x, &y, &w, &h)) return;
    const double s = list->backingScale();
    auto r = [](double v) { return int(v + 0.5); };
    out->left = r(x * s);
    out->top = r(y * s);
    // The size is rounded apart from the position, so it does not change with where the cell sits.
    // At scale 2, x 10.3 and w 20.3 give left 21 and right 21 + 41 = 62; rounding the edge itself
    // would give 61.
    out->right = out->left + r(w * s);
    out->bottom = out->top + r(h * s);
}

void LWindow::ShowListViewCellTip(int id, int row, int viewColumn, const char* utf8) {
    LListViewControl* list = GetListView(id);
    if (!list) return;
    LRectangle cell;
    GetListViewCellRect(id, row, viewColumn, &cell);
    const double s = list->backingScale();
    // The sum is halved in whole pixels, then turned into points for the test against the visible
    // rectangle: edges 21 and 62 give pixel 41, or 20.5 points at scale 2.
    const double px = ((cell.left + cell.right) / 2) / s, py = ((cell.top + cell.bottom) / 2) / s;
    double vx = 0, vy = 0, vw = 0, vh = 0;
    if (!list->getVisibleRect(&vx, &vy, &vw, &vh)) return;
    // Only a cell the user can see gets a tip.
    if (px < vx || py < vy || px >= vx + vw || py >= vy + vh) return;
    double cx = 0, cy = 0;
    if (!list->viewToContentPoints(px, py, &cx, &cy)) return;
    int wx = 0, wy = 0;
    GetWindowPosPixels(&wx, &wy);
    // The bubble tip takes global pixels, so the content point is scaled and added to the window's
    // position. Only y needs the title bar, which lies above the client area.
    ShowOwnBubbleTip(utf8, wx + int(cx * s), wy + GetTitleBarHeight() + int(cy * s));
}

void LWindow::GetListViewSelectedText(int id, char (&buffer)[260]) const {
    LListViewControl* list = GetListView(id);
    if (!list) return;
    buffer[0] = '\0';
    // An empty list is not asked for its selection; row stays -1 and the buffer stays empty.
    // Otherwise the text comes from column 0 of the first selected row.
    int row = list->rowCount() > 0 ? list->FirstSelectedRow() : -1;
    if (row >= 0) list->getItemText(buffer, row, 0);
}

void LWindow::RemoveListViewSorter(int id) {
    LListViewControl* list = GetListView(id);
    if (!list) return;
    // The sorter's pointer back to the list is cleared first, while lvSorter can still find the
    // sorter. The sorter itself is not deleted here.
    if (LListViewSorter* sorter = list->lvSorter()) sorter->manager = nullptr;
    list->setLvSorter(nullptr);
}

void LWindow::ListSetBackgroundColor(int id, const LRGBColor& color) {
    if (LListViewControl* list = GetListView(id)) list->setListBackgroundColor(color);
}

void LWindow::ListSetAlternatingRows(int id) {
    if (LListViewControl* list = GetListView(id)) list->setAlternatingRows(true);
}

// Takes no id: the target is whichever cell list is open now, and the text is dropped when that
// list belongs to another window.
void LWindow::AddOpenedPullDownItem(const char* utf8) {
    if (LListViewControl* list = LListViewControl::OpenedCellList(); list && list->ownerWindow() == this)
        list->addOpenedPullDownItem(utf8);
}

// Goes to the peer and not to the list's manager, because the same command also serves tree and
// edit views.
void LWindow::SetRightClickCommand(int id, int command) {
    if (m_peer) m_peer->SetRightClickCommand(id, command);
}

// columns must end with a negative value. The columns are tried in order, each from startRow, so a
// match at row 9 in the first column beats one at row 2 in the second.
bool ListFindAndSelect(LWindow* window, int id, const int* columns, const char* utf8, int startRow, int* nextRow) {
    int found = -1;
    bool tried = false;
    if (window && columns && utf8 && *utf8) {
        for (const int* c = columns; *c >= 0 && found < 0; c++) {
            tried = true;
            found = window->FindListViewRowPartial(id, *c, utf8, startRow);
        }
    }
    if (found >= 0) {
        // The row after the match, ready to be passed as startRow of the next search; a miss
        // stores 0, so that search begins at the top again.
        if (nextRow) *nextRow = found + 1;
        window->ScrollListViewToRow(id, found);
        // This call makes the selection, since EnsureListViewRowVisible selects the row as well.
        window->EnsureListViewRowVisible(id, found);
        return true;
    }
    if (nextRow) *nextRow = 0;
    // A miss passes a negative row on, which leaves no row selected, as ClearListViewSelection
    // does with -1.
    if (window) window->EnsureListViewRowVisible(id, tried ? found : -1);
    return false;
}
