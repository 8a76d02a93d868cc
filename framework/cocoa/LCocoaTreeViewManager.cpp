/*
 * Runs a one-column tree on top of the outline view manager. Items are tree nodes whose row models
 * hold text, images and check state; a change is written to the model first, and then the item's
 * row is reloaded if it has one. Adding items reloads the rows before the new node is scrolled
 * into view. The root node only holds the top level: a null parent stands for it, and the calls
 * that edit an item refuse it. The handle overloads convert and pass on to the node versions.
 */
#include "framework/cocoa/LCocoaTreeViewManager.h"

#include <algorithm>

#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/cocoa/LCocoaTreeViewImpl.h"
#include "framework/cocoa/LCocoaTreeViewRowModel.h"
#include "framework/core/LUtf.h"

LCocoaTreeViewManager::LCocoaTreeViewManager(LCocoaTreeViewImpl* view, LWindow* window)
    : LCocoaOutlineViewManager(view, window) {
    arrColumnIDs.push_back(kColumnId);
    dictAlign.push_back(0);
    nszColumn0ID = kColumnId;
    arrSortDesc.key = 0;
    arrSortDesc.ascending = true;
}

// The caller takes ownership of the row. An image outside the image list leaves the model's
// default in place.
LCocoaTreeViewRowModel* LCocoaTreeViewManager::createItem(const char* text, int image, uint64_t data) const {
    auto* row = new LCocoaTreeViewRowModel();
    LCocoaOutlineViewItemModel& item = row->item();
    item.canShowImage = true;
    item.SetText(text);
    item.data = data;
    if (image >= 0 && image < ImageCount()) item.image = image;
    return row;
}

LCocoaTreeNode* LCocoaTreeViewManager::Insert(const char* text, LCocoaTreeNode* parent, int index, int image,
                                              uint64_t data) {
    LCocoaTreeNode* node = new LCocoaTreeNode(std::unique_ptr<LCocoaOutlineViewRowModel>(createItem(text, image, data)));
    InsertNode(node, parent, index);
    return node;
}

LCocoaTreeNode* LCocoaTreeViewManager::addItem(const char* text, LCocoaTreeNode* parent, LCocoaTreeNode* after,
                                               int image, uint64_t data) {
    LCocoaTreeNode* under = parent ? parent : RootNode();
    int index = -1;
    // A sibling counts only if it sits under the same parent: after position 2 the new node goes
    // to 3. Otherwise -1 is passed on as the index.
    if (after && after->parentNode() == under) index = int(after->IndexInParent()) + 1;
    LCocoaTreeNode* node = Insert(text, under, index, image, data);
    // The width only grows. A top-level node has depth 1 and adds no indent; one at depth 3 needs
    // two indents plus the minimum.
    m_columnMinWidth = std::max(m_columnMinWidth, (node->Depth() - 1) * kIndentPerLevel + kMinimumColumnWidth);
    // The rows must be reloaded first, because ensureVisible looks up the new node's row number.
    reloadAndRestoreSelections();
    ensureVisible(node);
    return node;
}

LCocoaTreeNode* LCocoaTreeViewManager::addItemFirst(const char* text, LCocoaTreeNode* parent, int image,
                                                    uint64_t data) {
    LCocoaTreeNode* node = Insert(text, parent ? parent : RootNode(), 0, image, data);
    reloadAndRestoreSelections();
    ensureVisible(node);
    return node;
}

void LCocoaTreeViewManager::ReloadItem(LCocoaTreeNode* item) {
    // An item without a row needs no redraw, as its model already holds the change.
    int row = indexOfNode(item);
    if (row >= 0) outlineView->reloadDataForRow(row, 0);
}

void LCocoaTreeViewManager::setText(const char* text, LCocoaTreeNode* item) {
    if (!item || item == RootNode()) return;
    // The cast relies on the tree's items carrying the row type that createItem makes.
    static_cast<LCocoaTreeViewRowModel*>(item->representedObject())->item().SetText(text);
    ReloadItem(item);
}

char* LCocoaTreeViewManager::getText(char (&buffer)[260], LCocoaTreeNode* item) const {
    // Null, the root and a cell without text thus give an empty string, not what the buffer held
    // before.
    buffer[0] = '\0';
    if (!item || item == RootNode()) return buffer;
    const LCocoaOutlineViewItemModel& cell = static_cast<LCocoaTreeViewRowModel*>(item->representedObject())->item();
    if (cell.hasText) LTextCopyUtf8(buffer, cell.text.c_str(), sizeof buffer);
    return buffer;
}

void LCocoaTreeViewManager::setSelectedImage(int image, LCocoaTreeNode* item) {
    if (!item || item == RootNode() || image < 0 || image >= ImageCount()) return;
    static_cast<LCocoaTreeViewRowModel*>(item->representedObject())->item().selectedImage = image;
    ReloadItem(item);
}

// Falls back to 0 for null, the root or an index outside the image list, so 0 does not prove that
// the item was given the first image.
int LCocoaTreeViewManager::imageForItem(LCocoaTreeNode* item) const {
    if (!item || item == RootNode()) return 0;
    int image = static_cast<LCocoaTreeViewRowModel*>(item->representedObject())->item().image;
    return image >= 0 && image < ImageCount() ? image : 0;
}

void LCocoaTreeViewManager::deleteItem(LCocoaTreeNode* item) {
    if (!item || item == RootNode()) return;
    RemoveNode(item);
    // An on-screen view let the rows go for the change: it takes them again at the end
    // of this turn rather than showing rows that are gone.
    if (outlineView->Display()) queueReloadAndRestoreSelections(nullptr);
}

// With several rows selected this is the first of them.
LCocoaTreeNode* LCocoaTreeViewManager::getSelectedNode() const {
    return treeNodeOfRow(outlineView->firstSelectedRow(), nullptr);
}

void LCocoaTreeViewManager::selectNode(LCocoaTreeNode* item) {
    if (!item) {
        outlineView->deselectAll();
        return;
    }
    if (item == RootNode() || !item->representedObject()) return;
    // The ancestors are opened first so that the item can have a row. The old selection is cleared
    // only once that row is found, so a failed lookup leaves it as it was.
    expandAncestors(item);
    int row = indexOfNode(item);
    if (row < 0) return;
    outlineView->deselectAll();
    outlineView->selectRowIndexes({row}, false);
    outlineView->scrollRowToVisible(row);
}

int LCocoaTreeViewManager::getItemIndex(LCocoaTreeNode* item) const { return item ? indexOfNode(item) : -1; }

LCocoaTreeNode* LCocoaTreeViewManager::getItem(int row) const { return treeNodeOfRow(row, nullptr); }

// Null asks for the first top-level item.
LCocoaTreeNode* LCocoaTreeViewManager::firstChildOfItem(LCocoaTreeNode* item) const {
    const LCocoaTreeNode* parent = item ? item : RootNode();
    return parent->childNodes().empty() ? nullptr : parent->childNodes().front();
}

LCocoaTreeNode* LCocoaTreeViewManager::nextSiblingOfItem(LCocoaTreeNode* item) const {
    // The root and a detached node have no parent, and so no siblings.
    if (!item || !item->parentNode()) return nullptr;
    const auto& siblings = item->parentNode()->childNodes();
    size_t next = item->IndexInParent() + 1;
    return next < siblings.size() ? siblings[next] : nullptr;
}

LCocoaTreeNode* LCocoaTreeViewManager::previousSiblingOfItem(LCocoaTreeNode* item) const {
    // Position 0 has to be refused before the subtraction below, which would wrap around in an
    // unsigned index.
    if (!item || !item->parentNode() || item->IndexInParent() == 0) return nullptr;
    return item->parentNode()->childNodes()[item->IndexInParent() - 1];
}

// Returns the first top-level item, or null in an empty tree, not the hidden root node.
LCocoaTreeNode* LCocoaTreeViewManager::getRoot() const { return firstChildOfItem(nullptr); }

void LCocoaTreeViewManager::expandItem(LCocoaTreeNode* item) {
    if (item && item != RootNode()) outlineView->expandItem(item);
}

void LCocoaTreeViewManager::collapseItem(LCocoaTreeNode* item) {
    if (item && item != RootNode()) outlineView->collapseItem(item);
}

// Collects the ancestors from the bottom up and opens them from the top down, so each one's parent
// is open before it. For C inside B inside A, A is expanded, then B; C itself is left as it is.
void LCocoaTreeViewManager::expandAncestors(LCocoaTreeNode* item) {
    if (!item) return;
    std::vector<LCocoaTreeNode*> ancestors;
    for (LCocoaTreeNode* p = item->parentNode(); p && p != RootNode(); p = p->parentNode()) ancestors.push_back(p);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) expandItem(*it);
}

void LCocoaTreeViewManager::ensureVisible(LCocoaTreeNode* item) {
    expandAncestors(item);
    int row = item ? indexOfNode(item) : -1;
    if (row >= 0) outlineView->scrollRowToVisible(row);
}

void LCocoaTreeViewManager::changeCheckState(int row, bool check) {
    LCocoaTreeNode* node = treeNodeOfRow(row, nullptr);
    if (!node) return;
    // The state goes into the model before the reload, which draws the row from it.
    node->representedObject()->checkboxState = check;
    outlineView->reloadDataForRow(row, 0);
}

bool LCocoaTreeViewManager::isRowChecked(int row) const {
    LCocoaTreeNode* node = row >= 0 ? treeNodeOfRow(row, nullptr) : nullptr;
    return node && node->representedObject()->checkboxState;
}

// An item that lost its row while being edited is not reported.
void LCocoaTreeViewManager::handleEndEditing(LCocoaTreeNode* item, const char* text) {
    // The item keeps its text: the handler stores the new one if it wants it.
    if (pEditHandler && item && indexOfNode(item) >= 0) pEditHandler->OnEndEdit(outlineView->tag(), item, text);
}

LTreeViewItem LCocoaTreeViewManager::addItem(const char* text, LTreeViewItem parent, LTreeViewItem after, int image,
                                             uint64_t data) {
    return ItemOf(addItem(text, NodeOf(parent), NodeOf(after), image, data));
}

LTreeViewItem LCocoaTreeViewManager::addItemFirst(const char* text, LTreeViewItem parent, int image, uint64_t data) {
    return ItemOf(addItemFirst(text, NodeOf(parent), image, data));
}

LTreeViewItem LCocoaTreeViewManager::getSelectedItem() const { return ItemOf(getSelectedNode()); }

void LCocoaTreeViewManager::selectItem(LTreeViewItem item) { selectNode(NodeOf(item)); }

void LCocoaTreeViewManager::outlineViewSelectionDidChange() {
    LCocoaOutlineViewManager::outlineViewSelectionDidChange();
    // Rows that left or joined the selection draw their other image. Their sizes stay:
    // drawing again is enough, and it leaves a click in progress (a check box) alone.
    std::vector<LCocoaTreeNode*> now = SelectedNodes();
    // The lists are compared as pointers in order, so a notification that leaves the same nodes
    // selected costs no redraw.
    if (now != m_selectedNodes && outlineView->Display()) outlineView->Display()->Redraw();
    m_selectedNodes = std::move(now);
}

const char* LCocoaTreeViewManager::pasteboardTypeForItem(const LCocoaTreeNode* node) const {
    if (!pDragHandler || !node) return nullptr;
    // The base call is made for its effects only; its result is dropped in favour of the tree's
    // own type.
    LCocoaOutlineViewManager::pasteboardTypeForItem(node);
    return LCocoaTreeViewRowModel::kPasteboardType;
}

void LCocoaTreeViewManager::ForgetNodes(const std::unordered_set<const LCocoaTreeNode*>& gone) {
    LCocoaOutlineViewManager::ForgetNodes(gone);
    // The remembered selection holds plain pointers. Left in, a removed node could match a new one
    // allocated at the same address, and the redraw on a selection change would be skipped.
    std::erase_if(m_selectedNodes, [&](LCocoaTreeNode* n) { return gone.count(n) != 0; });
}
