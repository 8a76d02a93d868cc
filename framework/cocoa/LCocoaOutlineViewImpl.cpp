/*
 * Keeps one selection and expansion interface for a list, whether or not a display is attached.
 * With a display, calls are passed on to it; without one, this object holds the selected rows
 * itself and tells the manager about changes. Between a change of rows and the reload the display
 * is out of step, so selection queries go to the manager's nodes, and selection changes first
 * force the reload.
 */
#include "framework/cocoa/LCocoaOutlineViewImpl.h"

#include <algorithm>

#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/cocoa/LCocoaOutlineViewRowModel.h"
#include "framework/cocoa/LCocoaTreeNode.h"

LCocoaOutlineViewImpl::LCocoaOutlineViewImpl(LWindow* window) : pWindow(window) {}

LCocoaOutlineViewImpl::~LCocoaOutlineViewImpl() = default;

int LCocoaOutlineViewImpl::firstSelectedRow() const {
    std::vector<int> rows;
    selectedRowIndexes(rows);
    return rows.empty() ? -1 : rows.front();
}

// Without a manager this is false even for a display out of step, so callers may use m_manager
// freely once it is true.
bool LCocoaOutlineViewImpl::IsDetached() const { return m_display && !m_display->IsInSync() && m_manager; }

void LCocoaOutlineViewImpl::selectedRowIndexes(std::vector<int>& out) const {
    out.clear();
    if (IsDetached()) out = m_manager->RowsOfNodes(m_manager->SelectedNodes());
    else if (m_display) m_display->SelectedRows(out);
    else out = m_selection;
}

int LCocoaOutlineViewImpl::numberOfSelectedRows() const {
    std::vector<int> rows;
    selectedRowIndexes(rows);
    return int(rows.size());
}

bool LCocoaOutlineViewImpl::isRowSelected(int row) const {
    if (row < 0) return false;
    if (IsDetached()) {
        std::vector<int> rows;
        selectedRowIndexes(rows);
        // The binary search needs ascending rows, so RowsOfNodes has to deliver them in that
        // order.
        return std::binary_search(rows.begin(), rows.end(), row);
    }
    if (m_display) return m_display->IsRowSelected(row);
    return std::binary_search(m_selection.begin(), m_selection.end(), row);
}

void LCocoaOutlineViewImpl::selectRowIndexes(const std::vector<int>& rows, bool extend) {
    // A change of selection lands on the rows as they stand: a pending reload goes first.
    if (IsDetached()) m_manager->ReloadAndRestoreSelectionsNow(false);
    // Rows outside the visible count are dropped; without a manager the count is 0 and none
    // remain.
    int count = m_manager ? m_manager->VisibleRowCount() : 0;
    std::vector<int> valid;
    valid.reserve(rows.size());
    for (int row : rows)
        if (row >= 0 && row < count) valid.push_back(row);
    // Single selection keeps the first valid row and replaces instead of extending: {4, 7} becomes
    // {4}. An extension with no valid row leaves the selection alone, whereas an empty list
    // without extend clears it.
    if (!m_multipleSelection && (extend || valid.size() > 1)) {
        if (valid.empty()) return;
        valid.resize(1);
        extend = false;
    }
    if (m_display) {
        m_display->SelectRows(valid, extend);
        return;
    }
    // m_selection stays ascending and free of duplicates, as the searches require: {2, 5} extended
    // by {5, 3} gives {2, 3, 5}. An unchanged result sends no notification.
    std::vector<int> next = extend ? m_selection : std::vector<int>();
    next.insert(next.end(), valid.begin(), valid.end());
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    if (next == m_selection) return;
    m_selection.swap(next);
    SelectionChanged();
}

void LCocoaOutlineViewImpl::deselectRow(int row) {
    if (IsDetached()) m_manager->ReloadAndRestoreSelectionsNow(false);
    if (m_display) {
        m_display->DeselectRow(row);
        return;
    }
    // lower_bound gives the place where the row would be, so the value found there must be
    // compared as well.
    auto found = std::lower_bound(m_selection.begin(), m_selection.end(), row);
    if (found == m_selection.end() || *found != row) return;
    m_selection.erase(found);
    SelectionChanged();
}

void LCocoaOutlineViewImpl::deselectAll() {
    if (IsDetached()) m_manager->ReloadAndRestoreSelectionsNow(false);
    if (m_display) {
        m_display->DeselectAll();
        return;
    }
    if (m_selection.empty()) return;
    m_selection.clear();
    SelectionChanged();
}

// Only the mode changes here; rows already held in m_selection are not trimmed.
void LCocoaOutlineViewImpl::SetSelectionMode(bool multiple, bool allowEmpty) {
    m_multipleSelection = multiple;
    m_emptySelection = allowEmpty;
    singleRowSelection = !multiple;
    if (m_display) m_display->SetSelectionMode(multiple, allowEmpty);
}

void LCocoaOutlineViewImpl::SelectionChanged() {
    if (m_manager) m_manager->outlineViewSelectionDidChange();
}

void LCocoaOutlineViewImpl::reloadData() {
    m_reloads++;
    if (m_display) {
        m_display->ReloadData();
        return;
    }
    // As the on-screen view does: a reload forgets the selection (the manager restores it).
    if (!m_selection.empty()) {
        m_selection.clear();
        SelectionChanged();
    }
}

void LCocoaOutlineViewImpl::reloadDataForRow(int row, int column) {
    if (m_display && row >= 0) m_display->ReloadRow(row, column);
}

void LCocoaOutlineViewImpl::expandItem(LCocoaTreeNode* node) {
    // Leaves have nothing to open, and a node without a parent is the root, which is not a row.
    if (!node || node->isLeaf() || !node->parentNode()) return;
    if (m_display) {
        m_display->ExpandNode(node);
        return;
    }
    // No widget is there to report the expansion, so the manager is told directly.
    if (m_manager) m_manager->outlineViewItemDidExpand(node);
}

void LCocoaOutlineViewImpl::collapseItem(LCocoaTreeNode* node) {
    if (!node || !node->parentNode()) return;
    if (m_display) {
        m_display->CollapseNode(node);
        return;
    }
    if (m_manager) m_manager->outlineViewItemDidCollapse(node);
}

void LCocoaOutlineViewImpl::scrollRowToVisible(int row) {
    if (m_display && row >= 0) m_display->ScrollRowToVisible(row);
}
