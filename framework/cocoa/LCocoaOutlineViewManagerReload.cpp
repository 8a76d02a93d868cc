// Reloads keeping the selection, the queued reload, header sorting and command delivery.
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/cocoa/LCocoaOutlineViewImpl.h"
#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/cocoa/LCocoaOutlineViewRowModel.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/gui/LWindow.h"

// Selection notices are muted throughout, as the view loses and regains its selection without the
// user doing anything. The earlier mute state is put back at the end, so a caller that had already
// muted them stays muted.
void LCocoaOutlineViewManager::reloadAndRestoreGivenSelections(const std::vector<LCocoaTreeNode*>* nodes) {
    bool wasIgnoring = bIgnoreSelectionChangeNotification;
    bIgnoreSelectionChangeNotification = true;
    // Taken by node before reloadData, which clears the selection and may come after rows have
    // moved.
    std::vector<LCocoaTreeNode*> keep = nodes ? *nodes : SelectedNodes();
    endRowEditing();
    outlineView->reloadData();
    // The saved selection has served its purpose; the next change to the rows saves a new one.
    m_detachedSelection.clear();
    std::vector<int> rows = RowsOfNodes(keep);
    if (!rows.empty()) outlineView->selectRowIndexes(rows, true);
    bIgnoreSelectionChangeNotification = wasIgnoring;
}

// A later list replaces an earlier one, and a null call leaves the earlier list in place. Queuing
// {a}, then null, then {b} gives one reload that selects b.
void LCocoaOutlineViewManager::queueReloadAndRestoreSelections(const std::vector<LCocoaTreeNode*>* nodes) {
    if (nodes) {
        arrSelectedRowsQueued = *nodes;
        m_queuedHasNodes = true;
    }
    if (bReloadQueued) return;
    bReloadQueued = true;
    // A source can still be pending after its reload was done early, and is then used again. High
    // idle priority runs ahead of GTK's resizing and redrawing, so the rows are up to date before
    // they are drawn.
    if (!m_idleSource) m_idleSource = g_idle_add_full(G_PRIORITY_HIGH_IDLE, RunQueuedReload, this, nullptr);
}

int LCocoaOutlineViewManager::RunQueuedReload(void* self) {
    auto* manager = static_cast<LCocoaOutlineViewManager*>(self);
    // The source ends with this call. Clearing its id first keeps the destructor from removing a
    // source that is gone, and lets a reload queued from here on start a new one.
    manager->m_idleSource = 0;
    if (!manager->bReloadQueued || !manager->bAsyncValid) return G_SOURCE_REMOVE;
    manager->ReloadAndRestoreSelectionsNow(true);
    LWindow* window = manager->pWindow;
    // The reload ran with selection notices muted, so the window's controls are brought up to date
    // here, once.
    if (window && window->IsAlive() && !window->IsDestroying() && window->IsVisible()) window->UpdateControls();
    return G_SOURCE_REMOVE;
}

void LCocoaOutlineViewManager::ReloadAndRestoreSelectionsNow(bool onlyIfQueued) {
    if (onlyIfQueued && !bReloadQueued) return;
    // The flag and the node list are taken out before the reload, so a request made during it
    // counts as a new one. An idle source left over from an early reload finds the flag clear and
    // does nothing.
    bReloadQueued = false;
    std::vector<LCocoaTreeNode*> nodes;
    bool given = m_queuedHasNodes;
    if (given) nodes.swap(arrSelectedRowsQueued);
    m_queuedHasNodes = false;
    reloadAndRestoreGivenSelections(given ? &nodes : nullptr);
}

void LCocoaOutlineViewManager::sortRows() {
    if (arrSortDesc.IsValid()) outlineViewSortDescriptorsDidChange(arrSortDesc);
}

void LCocoaOutlineViewManager::outlineViewSortDescriptorsDidChange(const LCocoaSortDescriptor& descriptor) {
    if (!outlineView->sortableHeader || !descriptor.IsValid()) return;
    endRowEditing();
    arrSortDesc = descriptor;
    m_viewSorted = true;
    SortTree(descriptor);
}

// The selected nodes are collected before any level is reordered, because row numbers lead to them
// only in the old order. All levels are then sorted, collapsed ones included, and the view is
// reloaded.
void LCocoaOutlineViewManager::SortTree(const LCocoaSortDescriptor& descriptor) {
    // A reload still queued belongs to the rows as they were: its selection is taken over.
    std::vector<LCocoaTreeNode*> selected;
    LCocoaOutlineViewDisplay* display = outlineView->Display();
    if (bReloadQueued && display && !display->IsInSync()) {
        // The view is given the rows once, sorted: the selection the queued reload would
        // have restored is kept by node until then.
        bReloadQueued = false;
        std::vector<LCocoaTreeNode*> queued;
        if (m_queuedHasNodes) queued.swap(arrSelectedRowsQueued);
        else queued = SelectedNodes();
        m_queuedHasNodes = false;
        std::vector<int> rows = RowsOfNodes(queued);
        // A view with single selection keeps the topmost row of the old order. Queued nodes at
        // rows 4 and 2 become rows 2 and 4, and the node of row 2 stays selected wherever the sort
        // puts it.
        if (!outlineView->AllowsMultipleSelection() && rows.size() > 1) rows.resize(1);
        for (int row : rows) selected.push_back(treeNodeOfRow(row, nullptr));
    } else {
        if (bReloadQueued) ReloadAndRestoreSelectionsNow(true);
        selected = SelectedNodes();
    }
    WillChangeRows();
    const int column = descriptor.key;
    auto cell = [column](const LCocoaTreeNode* n) -> const LCocoaOutlineViewItemModel* {
        return n->representedObject()->findColumnItem(column);
    };
    // What a comparison reads is taken from the rows once per level, side by side: each
    // row's key, or the cells for a comparator, not a walk through each row's node, row
    // and cell per comparison.
    struct Cell {
        LCocoaOutlineViewItemModel item;
        bool present;
    };
    // Sorts positions, not nodes, so that keys and cells can be looked up by the original index.
    std::function<void(LCocoaTreeNode*)> sortLevel = [&](LCocoaTreeNode* parent) {
        const auto& children = parent->childNodes();
        std::vector<uint32_t> order(children.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = uint32_t(i);
        if (descriptor.keyOf) {
            std::vector<std::string> keys(children.size());
            for (size_t i = 0; i < children.size(); i++) {
                const LCocoaOutlineViewItemModel* item = cell(children[i]);
                descriptor.keyOf(item && item->hasText ? item->text.c_str() : "", keys[i]);
            }
            // Rows with equal keys keep their order in both directions, since descending flips the
            // test and not the result. Keys b, a, b give positions 1, 0, 2 ascending and 0, 2, 1
            // descending.
            std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
                int c = keys[a].compare(keys[b]);
                return descriptor.ascending ? c < 0 : c > 0;
            });
        } else if (descriptor.comparator) {
            std::vector<Cell> cells;
            cells.reserve(children.size());
            for (const LCocoaTreeNode* child : children) {
                const LCocoaOutlineViewItemModel* item = cell(child);
                // A row without a cell in this column is marked absent, and the comparator gets
                // null for it.
                cells.push_back(item ? Cell{*item, true} : Cell{{}, false});
            }
            std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
                const Cell& x = cells[a];
                const Cell& y = cells[b];
                int c = descriptor.comparator(x.present ? &x.item : nullptr, y.present ? &y.item : nullptr);
                return descriptor.ascending ? c < 0 : c > 0;
            });
        } else {
            std::vector<std::string> keys;
            keys.reserve(children.size());
            for (const LCocoaTreeNode* child : children)
                keys.push_back(LCocoaLocalizedNumericKey(child->representedObject()->getColumnText(column)));
            std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
                int c = keys[a].compare(keys[b]);
                return descriptor.ascending ? c < 0 : c > 0;
            });
        }
        // children refers to the parent's own list, so the new order is complete before
        // ReorderChildren changes that list.
        std::vector<LCocoaTreeNode*> nodes;
        nodes.reserve(order.size());
        for (uint32_t i : order) nodes.push_back(children[i]);
        parent->ReorderChildren(std::move(nodes));
        for (LCocoaTreeNode* child : parent->childNodes())
            if (!child->isLeaf()) sortLevel(child);
    };
    sortLevel(rootNode.get());
    if (!selected.empty()) reloadAndRestoreGivenSelections(&selected);
    else outlineView->reloadData();
}

void LCocoaOutlineViewManager::outlineViewSelectionDidChange() {
    if (bIgnoreSelectionChangeNotification) {
        bReceivedSelectionChangeNotification = true;
        return;
    }
    SendCommand(_selectionChangeCommand);
}

// The new state is stored before the command goes out, so its receiver reads the state after the
// click.
void LCocoaOutlineViewManager::handleCheckboxClick(LCocoaTreeNode* node, bool checked) {
    if (node) node->representedObject()->checkboxState = checked;
    SendCommand(_checkStateChangeCommand);
}

// A sink takes every command, negative ones too, and the window is then left alone. Without one, a
// command that was not set (-1) still refreshes the controls of a visible window.
void LCocoaOutlineViewManager::SendCommand(int command) {
    if (m_commandSink) {
        m_commandSink(command);
        return;
    }
    if (!pWindow || !pWindow->IsAlive()) return;
    if (command >= 0) LWindow::LWindowSendCommand(pWindow, command, 0);
    else if (pWindow->IsVisible()) pWindow->UpdateControls();
}
