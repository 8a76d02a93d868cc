/*
 * Keeps a tree of owned raw child pointers in which each child stores its parent and its own
 * position. Every change to a child list ends by bringing those positions up to date, and paths
 * are then read by walking up the parents. Children leave either by deletion or by being handed
 * back to the caller with their links cleared.
 */
#include "framework/cocoa/LCocoaTreeNode.h"

#include <algorithm>

#include "framework/cocoa/LCocoaOutlineViewRowModel.h"

LCocoaTreeNode::LCocoaTreeNode(std::unique_ptr<LCocoaOutlineViewRowModel> model) : m_model(std::move(model)) {
    // The back link lets code that holds only the row model reach its node. A node may have no
    // model.
    if (m_model) m_model->treeNode = this;
}

LCocoaTreeNode::~LCocoaTreeNode() { RemoveAllChildren(); }

int LCocoaTreeNode::Depth() const {
    int depth = 0;
    for (const LCocoaTreeNode* n = m_parent; n; n = n->m_parent) depth++;
    return depth;
}

// The root gives an empty path; the third child of the first top-level node gives {0, 2}.
std::vector<int> LCocoaTreeNode::indexPath() const {
    std::vector<int> path;
    for (const LCocoaTreeNode* n = this; n->m_parent; n = n->m_parent) path.push_back(int(n->m_index));
    std::reverse(path.begin(), path.end());
    return path;
}

// The child must not be in another node's list, since nothing here takes it out. An append leaves
// the siblings' positions alone; an insert shifts those from index on.
void LCocoaTreeNode::InsertChild(LCocoaTreeNode* child, size_t index) {
    if (index >= m_children.size()) {
        child->m_parent = this;
        child->m_index = m_children.size();
        m_children.push_back(child);
        return;
    }
    m_children.insert(m_children.begin() + std::ptrdiff_t(index), child);
    child->m_parent = this;
    Renumber(index);
}

LCocoaTreeNode* LCocoaTreeNode::RemoveChildAt(size_t index) {
    if (index >= m_children.size()) return nullptr;
    LCocoaTreeNode* child = m_children[index];
    m_children.erase(m_children.begin() + std::ptrdiff_t(index));
    child->m_parent = nullptr;
    child->m_index = 0;
    Renumber(index);
    return child;
}

void LCocoaTreeNode::RemoveAllChildren() {
    // Deep trees are deleted without recursion limits mattering: each level deletes its own.
    std::vector<LCocoaTreeNode*> children;
    // The list is emptied first, so this node no longer refers to children while they are being
    // deleted.
    children.swap(m_children);
    for (LCocoaTreeNode* child : children) delete child;
}

std::vector<LCocoaTreeNode*> LCocoaTreeNode::TakeAllChildren() {
    std::vector<LCocoaTreeNode*> children;
    children.swap(m_children);
    for (LCocoaTreeNode* child : children) {
        child->m_parent = nullptr;
        child->m_index = 0;
    }
    return children;
}

void LCocoaTreeNode::SortChildren(const std::function<bool(const LCocoaTreeNode*, const LCocoaTreeNode*)>& less,
                                  bool recursive) {
    // Positions are stale until Renumber runs, so less should not rely on IndexInParent.
    std::stable_sort(m_children.begin(), m_children.end(), less);
    Renumber(0);
    if (!recursive) return;
    for (LCocoaTreeNode* child : m_children)
        if (!child->isLeaf()) child->SortChildren(less, true);
}

void LCocoaTreeNode::ReorderChildren(std::vector<LCocoaTreeNode*> order) {
    // Only the count is checked: the caller must pass exactly the present children, each once.
    if (order.size() != m_children.size()) return;
    m_children.swap(order);
    Renumber(0);
}

void LCocoaTreeNode::VisitDescendants(const std::function<void(LCocoaTreeNode*)>& visit) const {
    // The visitor must not add or remove children in a list being walked, as that invalidates the
    // loop.
    for (LCocoaTreeNode* child : m_children) {
        visit(child);
        child->VisitDescendants(visit);
    }
}

void LCocoaTreeNode::Renumber(size_t from) {
    for (size_t i = from; i < m_children.size(); i++) m_children[i]->m_index = i;
}
