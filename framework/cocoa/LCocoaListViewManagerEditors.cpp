// The cell editors of a list (pull-downs, combo boxes, edited texts, clickable cells)
// and the walks over the rows selected at one moment.
#include <algorithm>

#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaListViewRowModel.h"
#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LListViewLabelEditHandler.h"
#include "framework/gui/LVExtCol.h"
#include "framework/gui/LWindow.h"

// The handler gets a pointer back to this list. The list keeps only a plain pointer to the
// handler, which forgetHandler clears. Null detaches the present handler.
void LCocoaListViewManager::setExtColumnsHandler(LListViewExtColumnHandler* handler) {
    pExtColumnsHandler = handler;
    if (handler) handler->manager = this;
}

void LCocoaListViewManager::setEditHandler(LListViewLabelEditHandler* handler) {
    pEditHandler = handler;
    if (handler) handler->manager = this;
}

// Takes a position on screen, not a data column. Requests outside the present rows or columns are
// ignored.
void LCocoaListViewManager::editItem(int row, int viewColumn) {
    if (row < 0 || uint64_t(row) >= rowCount() || viewColumn < 0 || size_t(viewColumn) >= m_viewColumns.size()) return;
    if (outlineView->Display()) outlineView->Display()->EditCell(row, viewColumn);
}

void LCocoaListViewManager::setColumnEditable(int viewColumn, bool editable) {
    if (viewColumn < 0 || size_t(viewColumn) >= m_viewColumns.size()) return;
    m_viewColumns[size_t(viewColumn)].editable = editable;
    bool anyEditable = false;
    // The view as a whole is editable as long as one column is, so switching off one of two
    // editable columns leaves it on.
    for (const LCocoaListColumn& column : m_viewColumns) anyEditable = anyEditable || column.editable;
    outlineView->editable = anyEditable;
    ColumnsChangedOnScreen();
}

void LCocoaListViewManager::setDropDownHandler(LListViewDropDownHandler* handler) {
    pDropDownHandler = handler;
    if (handler) handler->manager = this;
}

void LCocoaListViewManager::setExtColumns(const LVExtCol* columns) {
    bool anyEditable = false;
    // The table ends at a negative column, and also at the first one beyond the existing columns,
    // so the columns have to exist before this is called.
    for (const LVExtCol* c = columns; c && c->column >= 0 && size_t(c->column) < m_viewColumns.size(); c++) {
        LCocoaListColumn& column = m_viewColumns[size_t(c->column)];
        column.editable = c->kind == kLVExtEditText;
        column.kind = c->kind;
        anyEditable = anyEditable || column.editable;
    }
    outlineView->editable = anyEditable;
    ColumnsChangedOnScreen();
}

void LCocoaListViewManager::setDropDownColumns(const LVDropDownCol* columns) {
    for (const LVDropDownCol* c = columns; c && c->column >= 0 && size_t(c->column) < m_viewColumns.size(); c++)
        m_viewColumns[size_t(c->column)].kind = kLVExtPullDown;
    ColumnsChangedOnScreen();
}

// Returns 0 for a position outside the list, so the -1 of viewColumnOfData can be passed in
// unchecked.
int LCocoaListViewManager::kindOfViewColumn(int viewColumn) const {
    return viewColumn >= 0 && size_t(viewColumn) < m_viewColumns.size() ? m_viewColumns[size_t(viewColumn)].kind : 0;
}

// Takes a data column and acts by the kind of the column showing it. Clickable cells react only
// when click is set, while text cells open their editor either way.
void LCocoaListViewManager::showExtControlForRow(int row, int column, bool click) {
    if (column < 0 || column >= ColumnCount()) return;
    // Done before the row is compared with rowCount, so that the check and the editor see the
    // current rows.
    ReloadAndRestoreSelectionsNow(true);
    int viewColumn = viewColumnOfData(column);
    switch (kindOfViewColumn(viewColumn)) {
        case kLVExtClickable:
            if (click && pExtColumnsHandler) pExtColumnsHandler->OnCellClick(row, column);
            break;
        case kLVExtEditText:
            if (row < 0 || uint64_t(row) >= rowCount()) break;
            editItem(row, viewColumn);
            if (pExtColumnsHandler) pExtColumnsHandler->OnBeginEdit(outlineView->tag(), viewColumn, row);
            break;
        default:
            break;
    }
}

// Changes only the row's model, creating the item if the cell has none yet. A missing row or
// column is ignored.
void LCocoaListViewManager::SetCellText(int row, int dataColumn, const char* text) {
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (!model || dataColumn < 0 || dataColumn >= ColumnCount()) return;
    model->getOrCreateItem(dataColumn)->SetText(text);
}

// Fills the pull-down just before it opens and returns the index of the entry equal to the cell's
// text, or -1. With the entries Low, Normal and High and the cell text Normal, the result is 1. If
// entries repeat, the first one counts.
int LCocoaListViewManager::pullDownWillOpen(int row, int viewColumn) {
    int column = dataColumnForView(viewColumn);
    _openedPDL = {};
    if (!pDropDownHandler || column < 0) return -1;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    const char* text = model ? model->getColumnText(column) : nullptr;
    _openedPDL.open = true;
    _openedPDL.row = row;
    _openedPDL.dataColumn = column;
    _openedPDL.title = text ? text : "";
    // This and the open flag must be set before OnFillList: addOpenedPullDownItem refuses entries
    // while nothing is open.
    OpenedCellList() = this;
    pDropDownHandler->OnFillList(outlineView->tag(), column, row);
    // The handler may have closed it meanwhile (a window going away).
    if (!_openedPDL.open) return -1;
    auto found = std::find(_openedPDL.items.begin(), _openedPDL.items.end(), _openedPDL.title);
    return found == _openedPDL.items.end() ? -1 : int(found - _openedPDL.items.begin());
}

// Empties the entries but leaves the pull-down open, so a handler can fill it again. An open combo
// box is not touched.
void LCocoaListViewManager::clearOpenedPullDown() {
    if (!_openedPDL.open) return;
    _openedPDL.items.clear();
    if (outlineView->Display()) outlineView->Display()->OpenedPullDownChanged();
}

bool LCocoaListViewManager::addOpenedPullDownItem(const char* utf8) {
    // If both are open, the entry goes to the pull-down.
    LCocoaOpenedPullDown* opened = _openedPDL.open ? &_openedPDL : _openedComboBox.open ? &_openedComboBox : nullptr;
    if (!opened || !utf8 || !*utf8) return false;
    opened->items.emplace_back(utf8);
    if (outlineView->Display()) outlineView->Display()->OpenedPullDownChanged();
    return true;
}

void LCocoaListViewManager::handlePDLItemSelection(int row, int viewColumn, int index, const char* title) {
    int column = dataColumnForView(viewColumn);
    if (row < 0 || column < 0) return;
    // Stored before the handler is told, so a handler that reads the cell finds the new text.
    SetCellText(row, column, title);
    if (pDropDownHandler) pDropDownHandler->OnItemChosen(outlineView->tag(), row, column, index, title ? title : "");
}

// Prepares the state for the entries as pullDownWillOpen does, but selects none of them.
void LCocoaListViewManager::comboBoxWillPopUp(int row, int viewColumn) {
    int column = dataColumnForView(viewColumn);
    _openedComboBox = {};
    if (!pExtColumnsHandler || column < 0 || row < 0) return;
    _openedComboBox.open = true;
    _openedComboBox.row = row;
    _openedComboBox.dataColumn = column;
    OpenedCellList() = this;
    // Row comes before column here, the reverse of the pull-down handler's OnFillList.
    pExtColumnsHandler->OnFillList(outlineView->tag(), row, column);
}

void LCocoaListViewManager::pullDownDidClose() {
    _openedPDL = {};
    // The slot is shared between lists: it is cleared only if it still names this one, and kept
    // while this list's combo box is open.
    if (OpenedCellList() == this && !_openedComboBox.open) OpenedCellList() = nullptr;
}

void LCocoaListViewManager::comboBoxWillDismiss() {
    _openedComboBox = {};
    if (OpenedCellList() == this && !_openedPDL.open) OpenedCellList() = nullptr;
}

// Reports the start and then the initial text as a first change, so the column handler knows the
// content before anything is typed. Without a text only the edit handler is told.
void LCocoaListViewManager::handleBeginEditing(int row, int viewColumn, const char* text) {
    int column = dataColumnForView(viewColumn);
    if (row < 0 || column < 0) return;
    if (pEditHandler) pEditHandler->OnBeginEdit(outlineView->tag());
    if (!pExtColumnsHandler || !text) return;
    pExtColumnsHandler->OnBeginEdit(outlineView->tag(), column, row);
    pExtColumnsHandler->OnEditChange(outlineView->tag(), row, column, text);
}

void LCocoaListViewManager::handleEditChanging(int row, int viewColumn, const char* text) {
    int column = dataColumnForView(viewColumn);
    if (row < 0 || column < 0 || !pExtColumnsHandler) return;
    pExtColumnsHandler->OnEditChange(outlineView->tag(), row, column, text ? text : "");
}

// A null text means there is nothing to store: the cell keeps its content and no handler is told,
// but the window is still redrawn.
void LCocoaListViewManager::handleEndEditing(int row, int viewColumn, const char* text) {
    int column = dataColumnForView(viewColumn);
    if (row >= 0 && column >= 0 && text) {
        SetCellText(row, column, text);
        if (pEditHandler) pEditHandler->OnEndEdit(outlineView->tag(), text);
        // The pointer is tested only now, after the edit handler has run, because that call may
        // lead to forgetHandler.
        if (pExtColumnsHandler) pExtColumnsHandler->OnEndEdit(outlineView->tag(), row, column, text, pWindow);
    }
    // Asked after the handlers, since their code may have closed the window.
    if (pWindow && pWindow->IsAlive()) pWindow->Invalidate();
}

void LCocoaListViewManager::handleCellClick(int row, int viewColumn) {
    int column = dataColumnForView(viewColumn);
    if (row < 0 || column < 0 || !pExtColumnsHandler) return;
    pExtColumnsHandler->OnCellClick(row, column);
}

// For a handler that is going away; it may be registered in more than one role, so all three
// pointers are compared.
void LCocoaListViewManager::forgetHandler(const void* handler) {
    if (handler == pExtColumnsHandler) pExtColumnsHandler = nullptr;
    if (handler == pEditHandler) pEditHandler = nullptr;
    if (handler == pDropDownHandler) {
        pDropDownHandler = nullptr;
        // If this happens inside OnFillList, pullDownWillOpen finds the pull-down closed and
        // returns -1.
        _openedPDL = {};
    }
}

// Remembers the selected rows as nodes, because row numbers shift when rows are deleted. Returns a
// handle for the other walk methods, to be given to endSelectedRowsIteration at the end. With
// nothing selected it returns 0 and no walk is started.
int LCocoaListViewManager::beginSelectedRowsIteration() {
    ReloadAndRestoreSelectionsNow(true);
    std::vector<LCocoaTreeNode*> selected = SelectedNodes();
    if (selected.empty()) return 0;
    SelectedRowsWalk walk;
    walk.handle = ++m_lastWalk;
    walk.nodes = selected;
    walk.start = selected;
    m_walks.push_back(std::move(walk));
    // Rows deleted during the walk tell the window nothing until it ends.
    if (m_walkDepth++ == 0) bIgnoreSelectionChangeNotification = true;
    return m_walks.back().handle;
}

// Rows deleted meanwhile still count, so a loop up to this number reaches every entry.
int LCocoaListViewManager::selectedRowsIterationCount(int handle) const {
    for (const SelectedRowsWalk& w : m_walks)
        if (w.handle == handle) return int(w.nodes.size());
    return 0;
}

int LCocoaListViewManager::selectedRowsIterationRow(int handle, int index) const {
    for (const SelectedRowsWalk& w : m_walks) {
        if (w.handle != handle || index < 0 || size_t(index) >= w.nodes.size()) continue;
        // Gives the row's present position. With rows 2 and 5 selected and row 2 deleted, index 0
        // gives -1 and index 1 gives 4.
        return w.nodes[size_t(index)] ? indexOfNode(w.nodes[size_t(index)]) : -1;
    }
    return -1;
}

void LCocoaListViewManager::endSelectedRowsIteration(int handle) {
    auto found = std::find_if(m_walks.begin(), m_walks.end(), [&](const SelectedRowsWalk& w) { return w.handle == handle; });
    if (found == m_walks.end()) return;
    // Deleted rows of the start read as null there: the selection differs then.
    std::vector<LCocoaTreeNode*> start = found->start;
    m_walks.erase(found);
    if (--m_walkDepth > 0) return;
    bIgnoreSelectionChangeNotification = false;
    // Changes noticed during the walk are dropped in favour of the comparison below, which sends
    // at most one command.
    bReceivedSelectionChangeNotification = false;
    if (SelectedNodes() != start && _selectionChangeCommand >= 0) SendCommand(_selectionChangeCommand);
}

// Has to run when nodes go away, or the walks would keep pointers to them. Entries are set to null
// rather than removed, which keeps the indexes of a running walk stable.
void LCocoaListViewManager::ForgetNodes(const std::unordered_set<const LCocoaTreeNode*>& gone) {
    LCocoaOutlineViewManager::ForgetNodes(gone);
    for (SelectedRowsWalk& w : m_walks)
        for (LCocoaTreeNode*& n : w.nodes)
            if (n && gone.count(n)) n = nullptr;
    for (SelectedRowsWalk& w : m_walks) {
        for (LCocoaTreeNode*& n : w.start)
            if (n && gone.count(n)) n = nullptr;
    }
}
