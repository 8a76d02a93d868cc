/*
 * Keeps the rows of a list or tree view as a tree of nodes under a root that is not itself a row,
 * and turns row numbers into nodes and back by walking the expanded branches; a tree without
 * nested nodes skips the walk and indexes the root's children. Changes to the rows follow an
 * order: the selection is saved by node, the display lets go of the rows, the tree changes, and a
 * later reload puts the selection back. Nodes remembered for a queued reload, a drag or the saved
 * selection are forgotten before the tree deletes them.
 */
#include "framework/cocoa/LCocoaOutlineViewManager.h"

#include <glib-object.h>

#include <algorithm>
#include <cstring>

#include "framework/cocoa/LCocoaListControlClickHandler.h"
#include "framework/cocoa/LCocoaOutlineViewDisplay.h"
#include "framework/cocoa/LCocoaOutlineViewImpl.h"
#include "framework/cocoa/LCocoaOutlineViewRowModel.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/gui/LDropTarget.h"

namespace {
// The root needs a row model like any other node but stands for no row: the walks start at its
// children, so its first child is row 0.
class RootRowModel : public LCocoaOutlineViewRowModel {
public:
    RootRowModel() { canHaveChildRows = true; }
};
}  // namespace

// The view is held by plain pointer and must still exist when the manager is destroyed, because
// the destructor reads its link.
LCocoaOutlineViewManager::LCocoaOutlineViewManager(LCocoaOutlineViewImpl* view, LWindow* window)
    : pWindow(window), outlineView(view), rootNode(new LCocoaTreeNode(std::make_unique<RootRowModel>())) {
    if (view) view->SetManagerLink(this);
}

LCocoaOutlineViewManager::~LCocoaOutlineViewManager() {
    // The queued reload goes with its manager: nothing runs on a list that is gone.
    if (m_idleSource) g_source_remove(m_idleSource);
    destroyClickHandler();
    for (GdkPixbuf* image : arrImages) g_object_unref(image);
    // The link is cleared only while it still points here, so a manager attached to the view later
    // keeps its own.
    if (outlineView && outlineView->Manager() == this) outlineView->SetManagerLink(nullptr);
}

// The view's hierarchical flag decides here, not the shape of the tree, and nodes under collapsed
// rows count too. For the rows on show use VisibleRowCount.
uint64_t LCocoaOutlineViewManager::rowCount() const {
    if (!outlineView || !outlineView->hierarchical) return rootNode->childNodes().size();
    uint64_t count = 0;
    rootNode->VisitDescendants([&](LCocoaTreeNode*) { count++; });
    return count;
}

// Example: A is expanded with two children and B is a leaf, so the count below the root is 1 + 2 +
// 1 = 4; with A collapsed it is 2.
int LCocoaOutlineViewManager::VisibleCountBelow(const LCocoaTreeNode* node) const {
    int count = 0;
    for (const LCocoaTreeNode* child : node->childNodes()) {
        count++;
        if (!child->isLeaf() && child->representedObject()->expanded) count += VisibleCountBelow(child);
    }
    return count;
}

int LCocoaOutlineViewManager::VisibleRowCount() const {
    return IsFlat() ? int(rootNode->childNodes().size()) : VisibleCountBelow(rootNode.get());
}

namespace {
// The walk of visible rows: counter starts at -1 at the parent.
LCocoaTreeNode* WalkToRow(const LCocoaTreeNode* parent, int row, int& counter) {
    // The counter is shared by all levels of the recursion. With A expanded over a1 and a2,
    // followed by B, the rows are A 0, a1 1, a2 2, B 3, so row 3 gives B.
    for (LCocoaTreeNode* child : parent->childNodes()) {
        if (++counter == row) return child;
        if (!child->isLeaf() && child->representedObject()->expanded) {
            if (LCocoaTreeNode* found = WalkToRow(child, row, counter)) return found;
        }
    }
    return nullptr;
}

// Numbers rows as WalkToRow does, so a hit can be passed to treeNodeOfRow with the same parent.
// Rows before fromRow are still counted, but the predicate is not called for them.
int SearchWalk(const LCocoaTreeNode* parent, int fromRow, int& counter,
               const std::function<bool(const LCocoaTreeNode*)>& predicate) {
    for (LCocoaTreeNode* child : parent->childNodes()) {
        ++counter;
        if (counter >= fromRow && predicate(child)) return counter;
        if (!child->isLeaf() && child->representedObject()->expanded) {
            int found = SearchWalk(child, fromRow, counter, predicate);
            if (found >= fromRow) return found;
        }
    }
    return -1;
}
}  // namespace

// Row numbers are relative to parent: its first child is row 0. A negative row or one past the
// last shown row gives null.
LCocoaTreeNode* LCocoaOutlineViewManager::treeNodeOfRow(int row, LCocoaTreeNode* parent) const {
    if (row < 0) return nullptr;
    if (!parent) parent = rootNode.get();
    // A flat list finds its row directly; the walk would give the same node.
    if (parent == rootNode.get() && IsFlat())
        return size_t(row) < parent->childNodes().size() ? parent->childNodes()[size_t(row)] : nullptr;
    int counter = -1;
    return WalkToRow(parent, row, counter);
}

LCocoaTreeNode* LCocoaOutlineViewManager::treeNodeOfRow(const char* text, int column, LCocoaTreeNode* parent) const {
    if (!parent) parent = rootNode.get();
    for (LCocoaTreeNode* child : parent->childNodes()) {
        const char* childText = child->representedObject()->getColumnText(column);
        if (text && childText && strcmp(text, childText) == 0) return child;
        if (!child->isLeaf()) {
            LCocoaTreeNode* found = treeNodeOfRow(text, column, child);
            // The recursive call returns child itself when nothing below it matches, so only a
            // different node is a hit.
            if (found != child) return found;
        }
    }
    return parent;
}

int LCocoaOutlineViewManager::searchForTreeNode(LCocoaTreeNode* parent, int fromRow,
                                                const std::function<bool(const LCocoaTreeNode*)>& predicate) const {
    if (!parent) parent = rootNode.get();
    // In a flat tree the position among the root's children is the row number, so the search can
    // start at fromRow without counting the rows before it.
    if (parent == rootNode.get() && IsFlat()) {
        const auto& rows = parent->childNodes();
        for (size_t i = fromRow < 0 ? 0 : size_t(fromRow); i < rows.size(); i++)
            if (predicate(rows[i])) return int(i);
        return -1;
    }
    int counter = -1;
    return SearchWalk(parent, fromRow, counter, predicate);
}

// Gives -1 for null, for the root and for a node hidden under a collapsed ancestor. The ancestors
// are checked first, which spares a walk over all shown rows for a hidden node.
int LCocoaOutlineViewManager::indexOfNode(const LCocoaTreeNode* node) const {
    if (!node || node == rootNode.get()) return -1;
    if (IsFlat()) return node->parentNode() == rootNode.get() ? int(node->IndexInParent()) : -1;
    // Shown only when every ancestor below the root is expanded.
    for (const LCocoaTreeNode* p = node->parentNode(); p != rootNode.get(); p = p->parentNode())
        if (!p || !p->representedObject()->expanded) return -1;
    return searchForTreeNode(rootNode.get(), 0, [node](const LCocoaTreeNode* n) { return n == node; });
}

LCocoaTreeNode* LCocoaOutlineViewManager::assignRow(std::unique_ptr<LCocoaOutlineViewRowModel> model,
                                                    const char* parentText, int index) {
    LCocoaTreeNode* parent = rootNode.get();
    // When several rows carry parentText, the first one found depth first becomes the parent.
    if (parentText && *parentText) parent = treeNodeOfRow(parentText, 0, rootNode.get());
    LCocoaTreeNode* node = new LCocoaTreeNode(std::move(model));
    InsertNode(node, parent, index);
    return node;
}

// Call this before touching the tree: the view reports its selection as row numbers, which lead to
// the right nodes only while the tree is unchanged. Once the display is detached further calls do
// nothing, so a run of inserts saves the selection once, at the first.
void LCocoaOutlineViewManager::WillChangeRows(bool keepSelection) {
    LCocoaOutlineViewDisplay* display = outlineView ? outlineView->Display() : nullptr;
    if (!display || !display->IsInSync()) return;
    // Must come before Detach, since SelectedNodes reads m_detachedSelection instead of the view
    // once the display is out of sync.
    if (keepSelection) m_detachedSelection = SelectedNodes();
    display->Detach();
}

// The tree takes over node, which may already have a subtree. No reload happens here, so a caller
// can insert many rows and reload once.
void LCocoaOutlineViewManager::InsertNode(LCocoaTreeNode* node, LCocoaTreeNode* parent, int index) {
    if (!parent) parent = rootNode.get();
    WillChangeRows();
    size_t at = index < 0 ? parent->childNodes().size() : size_t(index);
    parent->InsertChild(node, at);
    // m_nestedNodes must match the tree exactly, as IsFlat rests on it. A node with two children
    // adds 2 under the root and 3 under any other parent.
    if (parent != rootNode.get()) m_nestedNodes++;
    node->VisitDescendants([this](LCocoaTreeNode*) { m_nestedNodes++; });
}

void LCocoaOutlineViewManager::ForgetNodes(const std::unordered_set<const LCocoaTreeNode*>& gone) {
    auto purge = [&](std::vector<LCocoaTreeNode*>& nodes) {
        std::erase_if(nodes, [&](LCocoaTreeNode* n) { return gone.count(n) != 0; });
    };
    purge(arrSelectedRowsQueued);
    purge(draggedNodes);
    purge(m_detachedSelection);
}

// Ignores null, the root and a node without a parent. WillChangeRows runs before ForgetNodes
// because it may store the doomed nodes in m_detachedSelection, which ForgetNodes then cleans.
void LCocoaOutlineViewManager::RemoveNode(LCocoaTreeNode* node) {
    if (!node || node == rootNode.get() || !node->parentNode()) return;
    std::unordered_set<const LCocoaTreeNode*> gone{node};
    node->VisitDescendants([&](LCocoaTreeNode* n) { gone.insert(n); });
    // Nodes remembered for a later reload or a drag must not outlive the tree's copy.
    WillChangeRows();
    ForgetNodes(gone);
    LCocoaTreeNode* parent = node->parentNode();
    // gone holds node and all its descendants. Removing a top-level row with two descendants gives
    // 3 - 1 = 2 nested nodes; the same subtree deeper down gives 3.
    size_t nested = gone.size() - (parent == rootNode.get() ? 1 : 0);
    m_nestedNodes -= nested;
    delete parent->RemoveChildAt(node->IndexInParent());
}

void LCocoaOutlineViewManager::ReleaseAllRows() { rootNode->RemoveAllChildren(); }

// The selection is taken by node before the deletion because the rows below move up. Nodes of the
// deleted subtree are struck from it, as the reload looks at each kept node and must not meet a
// deleted one.
void LCocoaOutlineViewManager::deleteRow(int row) {
    if (row < 0) return;
    endRowEditing();
    std::vector<LCocoaTreeNode*> keep = SelectedNodes();
    LCocoaTreeNode* node = treeNodeOfRow(row, nullptr);
    if (!node || !node->representedObject()) return;
    std::erase(keep, node);
    // Deselecting the doomed row is part of the deletion and must not send the selection command.
    bIgnoreSelectionChangeNotification = true;
    outlineView->deselectRow(row);
    bIgnoreSelectionChangeNotification = false;
    std::unordered_set<const LCocoaTreeNode*> gone{node};
    node->VisitDescendants([&](LCocoaTreeNode* n) { gone.insert(n); });
    std::erase_if(keep, [&](LCocoaTreeNode* n) { return gone.count(n) != 0; });
    RemoveNode(node);
    reloadAndRestoreGivenSelections(&keep);
}

void LCocoaOutlineViewManager::deleteAllRows() {
    endRowEditing();
    // No row stays, so no selection is kept: asking the view for it walks every row.
    WillChangeRows(false);
    // These lists go before ReleaseAllRows deletes the nodes they point to.
    arrSelectedRowsQueued.clear();
    draggedNodes.clear();
    m_detachedSelection.clear();
    ReleaseAllRows();
    m_nestedNodes = 0;
    outlineView->reloadData();
}

// While the display is detached its rows no longer stand for the tree, so the selection saved by
// WillChangeRows is the answer.
std::vector<LCocoaTreeNode*> LCocoaOutlineViewManager::SelectedNodes() const {
    LCocoaOutlineViewDisplay* display = outlineView ? outlineView->Display() : nullptr;
    if (display && !display->IsInSync()) return m_detachedSelection;
    std::vector<int> rows;
    outlineView->selectedRowIndexes(rows);
    std::vector<LCocoaTreeNode*> nodes;
    nodes.reserve(rows.size());
    if (IsFlat()) {
        const auto& children = rootNode->childNodes();
        for (int row : rows)
            if (size_t(row) < children.size()) nodes.push_back(children[size_t(row)]);
        return nodes;
    }
    // One walk for all selected rows.
    size_t next = 0;
    // The walk needs rows in ascending order, since next only moves forward. For rows 1 and 3 it
    // takes the second and fourth shown nodes and then stops.
    int counter = -1;
    std::function<void(const LCocoaTreeNode*)> walk = [&](const LCocoaTreeNode* parent) {
        for (LCocoaTreeNode* child : parent->childNodes()) {
            if (next >= rows.size()) return;
            if (++counter == rows[next]) nodes.push_back(child), next++;
            if (!child->isLeaf() && child->representedObject()->expanded) walk(child);
        }
    };
    walk(rootNode.get());
    return nodes;
}

// Nodes that are not shown yield no row, so the result can be shorter than nodes. The pointers
// must be to live nodes, as the flat case reads each one's parent.
std::vector<int> LCocoaOutlineViewManager::RowsOfNodes(const std::vector<LCocoaTreeNode*>& nodes) const {
    std::vector<int> rows;
    if (nodes.empty()) return rows;
    rows.reserve(nodes.size());
    if (IsFlat()) {
        for (const LCocoaTreeNode* node : nodes)
            if (node && node->parentNode() == rootNode.get()) rows.push_back(int(node->IndexInParent()));
    } else {
        // One pass over the shown rows whatever the number of remembered nodes.
        std::unordered_set<const LCocoaTreeNode*> wanted(nodes.begin(), nodes.end());
        int counter = -1;
        std::function<void(const LCocoaTreeNode*)> walk = [&](const LCocoaTreeNode* parent) {
            for (LCocoaTreeNode* child : parent->childNodes()) {
                ++counter;
                if (wanted.count(child)) rows.push_back(counter);
                if (!child->isLeaf() && child->representedObject()->expanded) walk(child);
            }
        };
        walk(rootNode.get());
    }
    // The flat case follows the order of nodes and may repeat a row, while selectRowIndexes wants
    // ascending rows.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int LCocoaOutlineViewManager::ColumnAlignment(int column) const {
    return column >= 0 && size_t(column) < dictAlign.size() ? dictAlign[size_t(column)] : 0;
}

// The list takes its own reference, dropped in the destructor, so the caller keeps its own.
// arrImages and arrImageSources grow together and share positions.
int LCocoaOutlineViewManager::AppendImage(GdkPixbuf* image) {
    if (!image) return -1;
    arrImages.push_back(static_cast<GdkPixbuf*>(g_object_ref(image)));
    arrImageSources.push_back(image);
    return int(arrImages.size()) - 1;
}

GdkPixbuf* LCocoaOutlineViewManager::ImageAt(int index) const {
    return index >= 0 && size_t(index) < arrImages.size() ? arrImages[size_t(index)] : nullptr;
}

// The view reports the change after the fact; this flag is what the row walks read, so it must
// follow the view or the row numbers drift apart.
void LCocoaOutlineViewManager::outlineViewItemDidExpand(LCocoaTreeNode* node) {
    if (!node) return;
    node->representedObject()->expanded = true;
    endRowEditing();
}

void LCocoaOutlineViewManager::outlineViewItemDidCollapse(LCocoaTreeNode* node) {
    if (!node) return;
    node->representedObject()->expanded = false;
    endRowEditing();
}

const char* LCocoaOutlineViewManager::pasteboardTypeForItem(const LCocoaTreeNode* node) const {
    if (!pDragSource || !node) return nullptr;
    return "";
}

// The dragged rows become the whole selection even when there is no drag source. The drag state is
// set before the command goes out, so code run by it finds the drag under way.
void LCocoaOutlineViewManager::draggingSessionWillBegin(const std::vector<LCocoaTreeNode*>& nodes) {
    outlineView->selectRowIndexes(RowsOfNodes(nodes), false);
    if (!pDragSource) return;
    draggedNodes = nodes;
    draggingSession = true;
    SendCommand(_dragStartCommand);
}

void LCocoaOutlineViewManager::draggingSessionEnded(double, double) {
    if (!draggingSession) return;
    draggedNodes.clear();
    draggingSession = false;
}

// The handler is made at the first command set, with the view's tag as it is then. Without a
// window there is none, and the command is only remembered.
void LCocoaOutlineViewManager::EnsureClickHandler() {
    if (!clickHandler && pWindow) clickHandler = std::make_unique<LCocoaListControlClickHandler>(outlineView->tag(), pWindow);
}

void LCocoaOutlineViewManager::setClickCommand(int command) {
    m_clickCommand = command;
    EnsureClickHandler();
    if (clickHandler) clickHandler->SetClickCommand(command);
}

void LCocoaOutlineViewManager::setDoubleClickCommand(int command) {
    m_doubleClickCommand = command;
    EnsureClickHandler();
    if (clickHandler) clickHandler->SetDoubleClickCommand(command);
}

void LCocoaOutlineViewManager::setRightClickCommand(int command) {
    m_rightClickCommand = command;
    EnsureClickHandler();
    if (clickHandler) clickHandler->SetRightClickCommand(command);
}

// The handler is invalidated before it is released. The commands fall back to -1 only when there
// was a handler, and a later set command makes a new one.
void LCocoaOutlineViewManager::destroyClickHandler() {
    if (!clickHandler) return;
    clickHandler->Invalidate();
    clickHandler.reset();
    m_clickCommand = m_doubleClickCommand = m_rightClickCommand = -1;
}
