/*
 * Stores a flat list as tree nodes under one root, each with a row model that holds its cells, and
 * keeps the view in step with them. Changes go to the models at once; adding rows queues a reload,
 * while a change to one row redraws that row unless a reload is already queued. Calls that select
 * or scroll run the queued reload first, because the view must know the new rows. Data columns
 * number the cells and view columns number what is on screen, and the two differ once a check-box
 * column is put in front. Emptied rows stay in a spare pool that later fills draw from.
 */
#include "framework/cocoa/LCocoaListViewManager.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewRowModel.h"
#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/core/LPreferenceDouble.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LListViewLabelEditHandler.h"
#include "framework/gui/LListViewDragHandler.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LListViewSorter.h"
#include "framework/gui/LVColDynamicGlobal.h"

LCocoaListViewManager::LCocoaListViewManager(LCocoaListViewImpl* view, const LVColDynamicGlobal* columns,
                                             LWindow* window, double charWidthPt, const char* section)
    : LCocoaOutlineViewManager(view, window), m_listView(view) {
    // The table ends at the first null name, and a null table gives a list without columns.
    for (int i = 0; columns && columns[i].name; i++) {
        char id[300];
        // The index in the id keeps two columns with the same name apart, as in Name_0 and Name_1.
        snprintf(id, sizeof id, "%s_%d", columns[i].name, i);
        if (i == 0) nszColumn0ID = id;
        arrColumnIDs.push_back(id);
        // An alignment above 2 falls back to 0, left.
        dictAlign.push_back(columns[i].alignment <= 2 ? int(columns[i].alignment) : 0);
        LCocoaListColumn column;
        column.id = id;
        column.title = columns[i].name;
        column.alignment = dictAlign.back();
        // Table widths count characters: 20 characters at 7.5 points each give a minimum of 150
        // points.
        column.minWidth = columns[i].width * charWidthPt;
        char key[32];
        // Stored widths are numbered from 1, so data column 0 reads ColumnWidth1. Without a
        // section nothing is read, and the column starts at its minimum and fits its content.
        snprintf(key, sizeof key, "ColumnWidth%d", i + 1);
        column.width = section && *section ? ReadPreferenceDouble(section, key, column.minWidth) : column.minWidth;
        column.fitsContent = !(section && *section) || ColumnFitsContent(section, i + 1);
        column.resizable = columns[i].resizable;
        column.editable = view && view->editable && i == 0;
        column.dataColumn = i;
        m_viewColumns.push_back(column);
    }
    // One ascending sort descriptor is made per data column, and the first becomes the list's
    // initial sort order.
    for (int i = 0; i < ColumnCount(); i++) m_prototypes.push_back(sortDescriptorForColumn(i, true));
    if (!m_prototypes.empty()) arrSortDesc = m_prototypes[0];
}

LCocoaListViewManager::~LCocoaListViewManager() {
    // Spare nodes were taken out of the tree, so deleting the tree does not reach them.
    for (LCocoaTreeNode* node : m_spareRows) delete node;
    // A drag still running from this list is ended here with no drop row, while the members it
    // uses still exist.
    if (DragInProgress() == this) draggingSessionEndedAt(-1, false, 0, 0);
    if (OpenedCellList() == this) OpenedCellList() = nullptr;
    // The handlers belong to the window and may outlive the list: they forget it.
    if (pSorter && pSorter->manager == this) pSorter->manager = nullptr;
    // Each handler is cleared only if it still points to this list, since it may have been given
    // to another one meanwhile.
    if (pDragHandler && pDragHandler->manager == this) {
        pDragHandler->manager = nullptr;
        pDragHandler->listId = -1;
    }
    if (pExtColumnsHandler && pExtColumnsHandler->manager == this) pExtColumnsHandler->manager = nullptr;
    if (pDropDownHandler && pDropDownHandler->manager == this) pDropDownHandler->manager = nullptr;
    if (pEditHandler && pEditHandler->manager == this) pEditHandler->manager = nullptr;
}

LCocoaListViewRowModel* LCocoaListViewManager::createRow() const {
    return new LCocoaListViewRowModel(size_t(ColumnCount()));
}

// The cast relies on the rows being built by NewRowNode, which gives each node a list row model.
// An index without a node gives null.
LCocoaListViewRowModel* LCocoaListViewManager::rowAtIndex(int row) const {
    LCocoaTreeNode* node = treeNodeOfRow(row, nullptr);
    return node ? static_cast<LCocoaListViewRowModel*>(node->representedObject()) : nullptr;
}

// Null stands for a column out of range or a missing row, so the getters test the result before
// reading it.
LCocoaOutlineViewItemModel* LCocoaListViewManager::CellOf(int row, int column) const {
    if (column < 0 || column >= ColumnCount()) return nullptr;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    return model ? model->getColumnItem(column) : nullptr;
}

// An index outside the image list, such as -1 for no image, leaves the cell as it is and does not
// create one.
void LCocoaListViewManager::SetCellImage(LCocoaListViewRowModel* row, int column, int image) {
    if (image < 0 || image >= ImageCount()) return;
    LCocoaOutlineViewItemModel* item = row->getOrCreateItem(column);
    item->image = image;
    item->canShowImage = true;
}

LCocoaTreeNode* LCocoaListViewManager::NewRowNode() {
    if (m_spareRows.empty()) return new LCocoaTreeNode(std::unique_ptr<LCocoaListViewRowModel>(createRow()));
    LCocoaTreeNode* node = m_spareRows.back();
    m_spareRows.pop_back();
    // A spare row is cleared when it is taken, not when it is released, so it still holds its old
    // texts while it waits in the pool.
    static_cast<LCocoaListViewRowModel*>(node->representedObject())->ClearForReuse();
    return node;
}

void LCocoaListViewManager::ReleaseAllRows() {
    // Every row goes: a walk over the selected rows finds none of them any more.
    for (SelectedRowsWalk& w : m_walks) {
        std::fill(w.nodes.begin(), w.nodes.end(), nullptr);
        std::fill(w.start.begin(), w.start.end(), nullptr);
    }
    // The rows are kept for the next fill: a list filled again on every keystroke of
    // its search neither frees nor allocates thousands of rows each time.
    std::vector<LCocoaTreeNode*> rows = rootNode->TakeAllChildren();
    // The rows are added behind those already spare, because the pool may not have been used up by
    // the last fill.
    m_spareRows.insert(m_spareRows.end(), rows.begin(), rows.end());
}

// Texts beyond the last column are ignored, and a null array still creates the cells, without
// text. The value is stored in each cell filled here, so getItemData answers the same for any of
// them.
int LCocoaListViewManager::addRow(const char* const* texts, int count, int image, uint64_t data) {
    LCocoaTreeNode* node = NewRowNode();
    auto* row = static_cast<LCocoaListViewRowModel*>(node->representedObject());
    for (int i = 0; i < count && i < ColumnCount(); i++) {
        LCocoaOutlineViewItemModel* item = row->getOrCreateItem(i);
        item->SetText(texts ? texts[i] : nullptr);
        item->data = data;
    }
    SetCellImage(row, 0, image);
    InsertNode(node, nullptr, -1);
    queueReloadAndRestoreSelections(nullptr);
    // The node is in the tree already, so the last index is right even though the view has not
    // reloaded.
    return int(rowCount()) - 1;
}

int LCocoaListViewManager::insertRow(const char* text, int index, int image, uint64_t data) {
    // An index outside the rows appends: with 5 rows, both -1 and 5 put the new row at 5.
    if (index < 0 || uint64_t(index) >= rowCount()) return addRow(&text, 1, image, data);
    LCocoaTreeNode* node = NewRowNode();
    auto* row = static_cast<LCocoaListViewRowModel*>(node->representedObject());
    LCocoaOutlineViewItemModel* item = row->getOrCreateItem(0);
    item->SetText(text);
    item->data = data;
    SetCellImage(row, 0, image);
    // The selection stays on the same rows, not on the same numbers.
    std::vector<LCocoaTreeNode*> selected;
    // The selected nodes must be read before the insertion, while the view's row numbers still
    // agree with the tree. With row 2 selected, a row inserted at 0 moves that node to 3, and the
    // selection follows it. Once a reload is queued the view may lag behind the tree, so nothing
    // is captured.
    bool capture = !IsReloadQueued();
    if (capture) selected = SelectedNodes();
    InsertNode(node, nullptr, index);
    queueReloadAndRestoreSelections(capture ? &selected : nullptr);
    return index;
}

void LCocoaListViewManager::setItemText(const char* utf8, int row, int column) {
    if (row < 0 || uint64_t(row) >= rowCount() || column < 0 || column >= ColumnCount()) return;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    LCocoaOutlineViewItemModel* item = model->getOrCreateItem(column);
    item->SetText(utf8);
    // The cell takes the first column's value along with its text, so a cell created here answers
    // getItemData like the rest of its row.
    if (const LCocoaOutlineViewItemModel* first = model->findColumnItem(0)) item->data = first->data;
    // During a fill the queued reload draws the rows once; one cell alone is drawn
    // again only on a view that is current.
    if (!IsReloadQueued()) {
        // The redraw needs the view column: behind a check-box column, data column 0 is view
        // column 1.
        for (size_t v = 0; v < m_viewColumns.size(); v++)
            if (m_viewColumns[v].dataColumn == column) outlineView->reloadDataForRow(row, int(v));
    }
}

// Missing cells and cells without text both give an empty string. The copy is bounded by the 260
// bytes of the buffer; getItemLongText has no such bound and tells the two cases apart from an
// empty text by its result.
char* LCocoaListViewManager::getItemText(char (&buffer)[260], int row, int column) const {
    buffer[0] = '\0';
    if (row < 0 || column >= ColumnCount()) return buffer;
    // A cell the user is typing into answers what is typed, before it is committed.
    std::string live;
    if (outlineView->Display() && outlineView->Display()->LiveEditText(row, viewColumnOfData(column), live)) {
        LTextCopyUtf8(buffer, live.c_str(), sizeof buffer);
        return buffer;
    }
    const LCocoaOutlineViewItemModel* item = CellOf(row, column);
    if (item && item->hasText) LTextCopyUtf8(buffer, item->text.c_str(), sizeof buffer);
    return buffer;
}

// Unlike getItemText this passes over an edit in progress, so during typing it still answers the
// text stored in the model.
char* LCocoaListViewManager::getCommittedItemText(char (&buffer)[260], int row, int column) const {
    buffer[0] = '\0';
    if (row < 0 || column >= ColumnCount()) return buffer;
    const LCocoaOutlineViewItemModel* item = CellOf(row, column);
    if (item && item->hasText) LTextCopyUtf8(buffer, item->text.c_str(), sizeof buffer);
    return buffer;
}

bool LCocoaListViewManager::getItemLongText(std::string& out, int row, int column) const {
    out.clear();
    if (row >= 0 && column < ColumnCount() && outlineView->Display() &&
        outlineView->Display()->LiveEditText(row, viewColumnOfData(column), out))
        return true;
    const LCocoaOutlineViewItemModel* item = CellOf(row, column);
    // False means that the cell is missing or never had a text; a cell holding an empty text gives
    // true.
    if (!item || !item->hasText) return false;
    out = item->text;
    return true;
}

void LCocoaListViewManager::setItemData(uint64_t data, int row, int column) {
    if (column < 0 || column >= ColumnCount()) return;
    // The cell is created if it is not there yet. Nothing is redrawn, as the value is not shown.
    if (LCocoaListViewRowModel* model = rowAtIndex(row)) model->getOrCreateItem(column)->data = data;
}

// A result of 0 may be a stored zero or a missing cell; the caller cannot tell which.
uint64_t LCocoaListViewManager::getItemData(int row, int column) const {
    const LCocoaOutlineViewItemModel* item = CellOf(row, column);
    return item ? item->data : 0;
}

namespace {
// The cell begins with the text's characters (case-blind when asked); a shorter cell
// never matches.
bool PrefixMatches(const char* cell, const char* text, bool ignoreCase) {
    if (!cell || !text) return false;
    // The length is counted in characters, because the two strings may use different numbers of
    // bytes for them. For the text "éc" and the cell "école" n is 2, and end lies 3 bytes into the
    // cell. An empty text matches any cell that has a text.
    glong n = g_utf8_strlen(text, -1);
    if (g_utf8_strlen(cell, -1) < n) return false;
    const char* end = g_utf8_offset_to_pointer(cell, n);
    // Equal bytes are not enough: the text must also end where the cut piece of the cell ends.
    if (!ignoreCase) return strncmp(cell, text, size_t(end - cell)) == 0 && size_t(end - cell) == strlen(text);
    // Only the cut piece of the cell is folded, so the rest of a longer cell plays no part in the
    // comparison.
    gchar* a = g_utf8_casefold(cell, end - cell);
    gchar* b = g_utf8_casefold(text, -1);
    bool same = strcmp(a, b) == 0;
    g_free(a);
    g_free(b);
    return same;
}

// Folding both sides makes the comparison independent of case beyond ASCII too; both folded copies
// are freed here.
bool WholeMatches(const char* cell, const char* text, bool ignoreCase) {
    if (!cell || !text) return false;
    if (!ignoreCase) return strcmp(cell, text) == 0;
    gchar* a = g_utf8_casefold(cell, -1);
    gchar* b = g_utf8_casefold(text, -1);
    bool same = strcmp(a, b) == 0;
    g_free(a);
    g_free(b);
    return same;
}
}  // namespace

int LCocoaListViewManager::findRowWithText(const char* text, int column, int startRow) const {
    // A start of -1 is accepted and searches from row 0, while the other two searches refuse any
    // negative start.
    if (startRow < -1 || !text || column < 0 || column >= ColumnCount()) return -1;
    return searchForTreeNode(nullptr, startRow < 0 ? 0 : startRow, [&](const LCocoaTreeNode* n) {
        const char* cell = n->representedObject()->getColumnText(column);
        return cell && strcmp(cell, text) == 0;
    });
}

int LCocoaListViewManager::findRowWithTextPartialMatch(const char* text, int column, int startRow,
                                                       bool ignoreCase) const {
    if (startRow < 0 || !text || column < 0 || column >= ColumnCount()) return -1;
    return searchForTreeNode(nullptr, startRow, [&](const LCocoaTreeNode* n) {
        return PrefixMatches(n->representedObject()->getColumnText(column), text, ignoreCase);
    });
}

int LCocoaListViewManager::findRowWithText(const char* text, const int* columns, int startRow, bool partial,
                                           bool ignoreCase) const {
    if (startRow < 0 || !text || !columns) return -1;
    return searchForTreeNode(nullptr, startRow, [&](const LCocoaTreeNode* n) {
        // A row matches as soon as one listed column does. With columns 0, 2, -1 in a two-column
        // list, column 0 is tested, 2 is skipped as out of range, and -1 ends the walk.
        for (const int* c = columns; *c >= 0; c++) {
            if (*c >= ColumnCount()) continue;
            const char* cell = n->representedObject()->getColumnText(*c);
            if (partial ? PrefixMatches(cell, text, ignoreCase) : WholeMatches(cell, text, ignoreCase)) return true;
        }
        return false;
    });
}

void LCocoaListViewManager::setHasCheckboxColumn(bool has) {
    bool had = _hasCheckboxColumn;
    _hasCheckboxColumn = has;
    if (!has || had) return;
    LCocoaListColumn column;
    column.id = kCheckboxColumnId;
    column.width = column.minWidth = 20.0;
    column.isCheckBox = true;
    // Put in front, the column moves the others up by one view index. Its dataColumn stays -1, so
    // it never stands for a cell.
    m_viewColumns.insert(m_viewColumns.begin(), column);
    if (outlineView->Display()) outlineView->Display()->ColumnsChanged();
}

void LCocoaListViewManager::changeCheckState(int row, bool check) {
    if (LCocoaListViewRowModel* model = rowAtIndex(row)) {
        model->checkboxState = check;
        // The -1 names no single view column, as the row is redrawn as a whole.
        if (!IsReloadQueued()) outlineView->reloadDataForRow(row, -1);
    }
}

bool LCocoaListViewManager::isRowChecked(int row) const {
    if (!_hasCheckboxColumn) return false;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    // A row whose box is hidden counts as unchecked, but its state is kept and counts again when
    // showCheck brings the box back.
    return model && model->showCheckBox && model->checkboxState;
}

void LCocoaListViewManager::showCheck(int row, bool show) {
    if (LCocoaListViewRowModel* model = rowAtIndex(row)) {
        model->showCheckBox = show;
        if (!IsReloadQueued()) outlineView->reloadDataForRow(row, -1);
    }
}

// The member pointer chooses the background or the text colour, so both share the same row lookup
// and redraw rule.
void LCocoaListViewManager::SetRowColour(int row, LCocoaRowColor LCocoaOutlineViewRowModel::*which,
                                         const LCocoaRowColor& colour) {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!model) return;
    model->*which = colour;
    if (!IsReloadQueued()) outlineView->reloadDataForRow(row, -1);
}

bool LCocoaListViewManager::IsRowColourSet(int row, LCocoaRowColor LCocoaOutlineViewRowModel::*which) const {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    return model && (model->*which).set;
}

void LCocoaListViewManager::setBackgroundColor(int row, const LRGBColor& color) {
    SetRowColour(row, &LCocoaOutlineViewRowModel::backgroundColor, {true, color});
}

bool LCocoaListViewManager::isBackgroundColorSet(int row) const {
    return IsRowColourSet(row, &LCocoaOutlineViewRowModel::backgroundColor);
}

void LCocoaListViewManager::setTextColor(int row, const LRGBColor& color) {
    SetRowColour(row, &LCocoaOutlineViewRowModel::textColor, {true, color});
}

void LCocoaListViewManager::resetTextColor(int row) { SetRowColour(row, &LCocoaOutlineViewRowModel::textColor, {}); }

bool LCocoaListViewManager::isTextColorSet(int row) const {
    return IsRowColourSet(row, &LCocoaOutlineViewRowModel::textColor);
}

// These three ask the view without running a queued reload, so they answer from the selection the
// view holds now.
int LCocoaListViewManager::FirstSelectedRow() const { return outlineView->firstSelectedRow(); }

int LCocoaListViewManager::SelectedRowCount() const { return outlineView->numberOfSelectedRows(); }

bool LCocoaListViewManager::IsRowSelected(int row) const { return outlineView->isRowSelected(row); }

void LCocoaListViewManager::SelectOnlyRow(int row, bool scroll) {
    // Without this the view might not know a row that was just added, and selecting it by number
    // would miss.
    ReloadAndRestoreSelectionsNow(true);
    if (row < 0) {
        outlineView->deselectAll();
        return;
    }
    // A row past the end leaves the selection alone, while a negative one clears it.
    if (uint64_t(row) >= rowCount()) return;
    outlineView->selectRowIndexes({row}, false);
    if (scroll) outlineView->scrollRowToVisible(row);
}

void LCocoaListViewManager::ScrollRowToVisible(int row) {
    ReloadAndRestoreSelectionsNow(true);
    outlineView->scrollRowToVisible(row);
}

void LCocoaListViewManager::SetMultipleSelection(bool multiple) {
    // SetSelectionMode sets both properties, so the present rule for an empty selection is passed
    // back unchanged.
    outlineView->SetSelectionMode(multiple, outlineView->AllowsEmptySelection());
}

void LCocoaListViewManager::setDefaultText(const char* utf8) {
    m_listView->setDefaultText(utf8);
    if (outlineView->Display()) outlineView->Display()->ColumnsChanged();
}

void LCocoaListViewManager::setColumnHeaderTitle(const char* utf8, int column) {
    // The test for a negative column matters: the check-box column has dataColumn -1 and would
    // otherwise take the title meant for no column.
    for (LCocoaListColumn& c : m_viewColumns)
        if (c.dataColumn == column && column >= 0) c.title = utf8 ? utf8 : "";
    if (outlineView->Display()) outlineView->Display()->ColumnsChanged();
}

void LCocoaListViewManager::showHideColumn(int column, bool hide) {
    bool changed = false;
    for (LCocoaListColumn& c : m_viewColumns) {
        if (c.dataColumn != column || column < 0 || c.hidden == hide) continue;
        c.hidden = hide;
        changed = true;
    }
    // Nothing is laid out or reloaded when the column already has the wanted state or does not
    // exist.
    if (!changed) return;
    if (outlineView->Display()) outlineView->Display()->ColumnsChanged();
    reloadAndRestoreSelections();
}

// An unknown column counts as shown.
bool LCocoaListViewManager::isColumnHidden(int column) const {
    for (const LCocoaListColumn& c : m_viewColumns)
        if (c.dataColumn == column && column >= 0) return c.hidden;
    return false;
}
