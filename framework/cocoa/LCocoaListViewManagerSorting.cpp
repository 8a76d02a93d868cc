// Sorting by a column and drags of a list's rows.
#include <string>

#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/cocoa/LCocoaListViewRowModel.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/gui/LListViewDragHandler.h"
#include "framework/gui/LListViewSorter.h"
#include "framework/gui/LWindow.h"

namespace {
// At most one list drag is in progress in the program.
LCocoaListViewManager* g_listDrag = nullptr;
}  // namespace

// Builds the sort rule for one data column. With a sorter set, both lambdas hold its bare pointer,
// so the sorter has to outlive the descriptors made from it; setLvSorter rebuilds the stored ones
// when the sorter changes.
LCocoaSortDescriptor LCocoaListViewManager::sortDescriptorForColumn(int column, bool ascending) const {
    LCocoaSortDescriptor descriptor;
    descriptor.key = column;
    descriptor.ascending = ascending;
    if (!pSorter) return descriptor;  // texts as people read them
    LListViewSorter* sorter = pSorter;
    // The answer is turned over for a descending sort, and the descriptor turns it over
    // again: rows always end up in increasing order of Compare.
    descriptor.comparator = [sorter, ascending](const LCocoaOutlineViewItemModel* a, const LCocoaOutlineViewItemModel* b) {
        // The row data reaches Compare through these two fields of the sorter, so they must be set
        // before the call. A missing cell counts as data 0 and an empty text.
        sorter->dataA = a ? a->data : 0;
        sorter->dataB = b ? b->data : 0;
        int c = sorter->Compare(a && a->hasText ? a->text.c_str() : "", b && b->hasText ? b->text.c_str() : "");
        if (c == 0) return 0;
        return (c > 0) == ascending ? 1 : -1;
    };
    std::string probe;
    // A trial call with an empty text asks whether the sorter makes keys for this column; if it
    // refuses, keyOf is not set.
    if (sorter->SortKey(column, "", probe))
        descriptor.keyOf = [sorter, column](const char* text, std::string& key) {
            sorter->SortKey(column, text ? text : "", key);
        };
    return descriptor;
}

void LCocoaListViewManager::setLvSorter(LListViewSorter* sorter) {
    pSorter = sorter;
    if (sorter) sorter->manager = this;
    outlineView->sortableHeader = true;
    // The prototypes compare through the sorter now (or, without one, by the texts).
    for (int i = 0; i < ColumnCount(); i++) m_prototypes[size_t(i)] = sortDescriptorForColumn(i, m_prototypes[size_t(i)].ascending);
    // The sort in force keeps its column and direction but gets the new comparator. No new sort of
    // the rows is started here.
    if (arrSortDesc.IsValid()) arrSortDesc = sortDescriptorForColumn(arrSortDesc.key, arrSortDesc.ascending);
}

void LCocoaListViewManager::sortRowsUsingColumn(int column, bool ascending) {
    if (column < 0 || column >= ColumnCount()) return;
    m_prototypes[size_t(column)] = sortDescriptorForColumn(column, ascending);
    // A sort by the program tells the window nothing.
    bool was = bIgnoreSelectionChangeNotification;
    // The old value is put back afterwards instead of false, so a call made while notifications
    // are already off leaves them off.
    bIgnoreSelectionChangeNotification = true;
    outlineViewSortDescriptorsDidChange(m_prototypes[size_t(column)]);
    bIgnoreSelectionChangeNotification = was;
}

int LCocoaListViewManager::getSortColumn() const { return arrSortDesc.IsValid() ? arrSortDesc.key : 0; }

bool LCocoaListViewManager::isSortAscending() const { return HasViewSortDescriptor() && arrSortDesc.ascending; }

void LCocoaListViewManager::HeaderClicked(int viewColumn) {
    if (viewColumn < 0 || size_t(viewColumn) >= m_viewColumns.size()) return;
    int column = m_viewColumns[size_t(viewColumn)].dataColumn;
    if (!outlineView->sortableHeader) {
        if (m_headerClickCommand >= 0 && column >= 0 && pWindow && pWindow->IsAlive())
            LWindow::LWindowSendCommand(pWindow, m_headerClickCommand, column);
        return;
    }
    if (column < 0) return;
    bool ascending = true;
    // A second click on the sorted column turns the direction over; another column starts
    // ascending. From an unsorted list, clicks on columns 2, 2, 3 give 2 ascending, 2 descending,
    // 3 ascending.
    if (HasViewSortDescriptor() && arrSortDesc.key == column) ascending = !arrSortDesc.ascending;
    m_prototypes[size_t(column)] = sortDescriptorForColumn(column, ascending);
    outlineViewSortDescriptorsDidChange(m_prototypes[size_t(column)]);
    // Told after the sort, and for header clicks alone: sortRowsUsingColumn does not come through
    // here.
    if (pSorter) pSorter->OnUserSorted(column, ascending);
}

LCocoaListViewManager* LCocoaListViewManager::DragInProgress() { return g_listDrag; }

const char* LCocoaListViewManager::pasteboardTypeForItem(const LCocoaTreeNode* node) const {
    if (!pDragHandler) return LCocoaOutlineViewManager::pasteboardTypeForItem(node);
    return node ? LCocoaListViewRowModel::kPasteboardType : nullptr;
}

void LCocoaListViewManager::draggingSessionWillBegin(const std::vector<LCocoaTreeNode*>& nodes) {
    if (!pDragHandler) {
        LCocoaOutlineViewManager::draggingSessionWillBegin(nodes);
        return;
    }
    draggedNodes = nodes;
    draggingSession = true;
    // Set before OnDragStart, so the handler already finds this list through DragInProgress.
    g_listDrag = this;
    pDragHandler->OnDragStart(outlineView->tag());
    outlineView->selectRowIndexes(RowsOfNodes(nodes), false);
}

void LCocoaListViewManager::draggingSessionMoved(int x, int y) {
    if (g_listDrag == this && pDragHandler) pDragHandler->OnDragMove(outlineView->tag(), x, y);
}

void LCocoaListViewManager::draggingSessionEndedAt(int dropRowInView, bool above, int x, int y) {
    // A drag begun without a drag handler did not set g_listDrag and is finished by the base
    // class.
    if (g_listDrag != this) {
        LCocoaOutlineViewManager::draggingSessionEnded(x, y);
        return;
    }
    // Without a row under the drop, above picks the start of the list and otherwise its end: in a
    // list of 5 rows, -1 becomes 0 or 5.
    int dropRow = dropRowInView >= 0 ? dropRowInView : above ? 0 : int(rowCount());
    LListViewDragHandler* handler = pDragHandler;
    // The drag state is cleared before the handler runs, so its callbacks see no drag in progress.
    // OnDrop comes before OnDragEnd.
    g_listDrag = nullptr;
    draggedNodes.clear();
    draggingSession = false;
    if (!handler) return;
    handler->OnDrop(outlineView->tag(), dropRow);
    handler->OnDragEnd(outlineView->tag(), x, y);
}
