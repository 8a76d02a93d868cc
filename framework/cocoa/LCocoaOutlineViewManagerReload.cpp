// Reloads keeping the selection, the queued reload, header sorting and command delivery.
#include <glib.h>

#include <algorithm>

#include "framework/cocoa/LCocoaOutlineViewImpl.h"
#include "framework/cocoa/LCocoaOutlineViewManager.h"
#include "framework/cocoa/LCocoaOutlineViewRowModel.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/gui/LWindow.h"

void LCocoaOutlineViewManager::reloadAndRestoreGivenSelections(const std::vector<LCocoaTreeNode*>* nodes) {
    bool wasIgnoring = bIgnoreSelectionChangeNotification;
    bIgnoreSelectionChangeNotification = true;
    std::vector<LCocoaTreeNode*> keep = nodes ? *nodes : SelectedNodes();
    endRowEditing();
    outlineView->reloadData();
    m_detachedSelection.clear();
    std::vector<int> rows = RowsOfNodes(keep);
    if (!rows.empty()) outlineView->selectRowIndexes(rows, true);
    bIgnoreSelectionChangeNotification = wasIgnoring;
}

void LCocoaOutlineViewManager::queueReloadAndRestoreSelections(const std::vector<LCocoaTreeNode*>* nodes) {
    if (nodes) {
        arrSelectedRowsQueued = *nodes;
        m_queuedHasNodes = true;
    }
    if (bReloadQueued) return;
    bReloadQueued = true;
    if (!m_idleSource) m_idleSource = g_idle_add_full(G_PRIORITY_HIGH_IDLE, RunQueuedReload, this, nullptr);
}

int LCocoaOutlineViewManager::RunQueuedReload(void* self) {
    auto* manager = static_cast<LCocoaOutlineViewManager*>(self);
    manager->m_idleSource = 0;
    if (!manager->bReloadQueued || !manager->bAsyncValid) return G_SOURCE_REMOVE;
    manager->ReloadAndRestoreSelectionsNow(true);
    LWindow* window = manager->pWindow;
    if (window && window->IsAlive() && !window->IsDestroying() && window->IsVisible()) window->UpdateControls();
    return G_SOURCE_REMOVE;
}

void LCocoaOutlineViewManager::ReloadAndRestoreSelectionsNow(bool onlyIfQueued) {
    if (onlyIfQueued && !bReloadQueued) return;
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

void LCocoaOutlineViewManager::SortTree(const LCocoaSortDescriptor& descriptor) {
    // A reload still queued belongs to the rows as they were: its selection is taken over.
    if (bReloadQueued) ReloadAndRestoreSelectionsNow(true);
    std::vector<LCocoaTreeNode*> selected = SelectedNodes();
    WillChangeRows();
    const int column = descriptor.key;
    auto cell = [column](const LCocoaTreeNode* n) -> const LCocoaOutlineViewItemModel* {
        return n->representedObject()->findColumnItem(column);
    };
    if (descriptor.comparator) {
        rootNode->SortChildren(
            [&](const LCocoaTreeNode* a, const LCocoaTreeNode* b) {
                int c = descriptor.comparator(cell(a), cell(b));
                return descriptor.ascending ? c < 0 : c > 0;
            },
            true);
    } else {
        // Each row's key is made once, not once per comparison.
        std::function<void(LCocoaTreeNode*)> sortLevel = [&](LCocoaTreeNode* parent) {
            std::vector<std::pair<std::string, const LCocoaTreeNode*>> keys;
            keys.reserve(parent->childNodes().size());
            for (const LCocoaTreeNode* child : parent->childNodes())
                keys.emplace_back(LCocoaLocalizedNumericKey(child->representedObject()->getColumnText(column)), child);
            std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
                int c = a.first.compare(b.first);
                return descriptor.ascending ? c < 0 : c > 0;
            });
            std::vector<LCocoaTreeNode*> order;
            order.reserve(keys.size());
            for (auto& k : keys) order.push_back(const_cast<LCocoaTreeNode*>(k.second));
            parent->ReorderChildren(std::move(order));
            for (LCocoaTreeNode* child : parent->childNodes())
                if (!child->isLeaf()) sortLevel(child);
        };
        sortLevel(rootNode.get());
    }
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

void LCocoaOutlineViewManager::handleCheckboxClick(LCocoaTreeNode* node, bool checked) {
    if (node) node->representedObject()->checkboxState = checked;
    SendCommand(_checkStateChangeCommand);
}

void LCocoaOutlineViewManager::SendCommand(int command) {
    if (m_commandSink) {
        m_commandSink(command);
        return;
    }
    if (!pWindow || !pWindow->IsAlive()) return;
    if (command >= 0) LWindow::LWindowSendCommand(pWindow, command, 0);
    else if (pWindow->IsVisible()) pWindow->UpdateControls();
}
