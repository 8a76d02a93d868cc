#pragma once
// A node of the row tree of a list or tree view: it owns its row model and its
// children. Each node knows its position among its siblings, so the on-screen model
// finds a row's path without a search. Main thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class LCocoaOutlineViewRowModel;

class LCocoaTreeNode {
public:
    explicit LCocoaTreeNode(std::unique_ptr<LCocoaOutlineViewRowModel> model);
    ~LCocoaTreeNode();
    LCocoaTreeNode(const LCocoaTreeNode&) = delete;
    LCocoaTreeNode& operator=(const LCocoaTreeNode&) = delete;

    LCocoaOutlineViewRowModel* representedObject() const { return m_model.get(); }
    LCocoaTreeNode* parentNode() const { return m_parent; }
    const std::vector<LCocoaTreeNode*>& childNodes() const { return m_children; }
    bool isLeaf() const { return m_children.empty(); }
    // Position among the parent's children (0 for the root).
    size_t IndexInParent() const { return m_index; }
    // 0 for the root, 1 for the top level.
    int Depth() const;
    std::vector<int> indexPath() const;

    // Takes ownership; an index past the end appends.
    void InsertChild(LCocoaTreeNode* child, size_t index);
    // Gives up ownership of the child at index (null when out of range).
    LCocoaTreeNode* RemoveChildAt(size_t index);
    // Deletes every child (and their subtrees).
    void RemoveAllChildren();
    // Gives up ownership of every child, in order; each is on its own afterwards.
    std::vector<LCocoaTreeNode*> TakeAllChildren();
    // Stable sort of the children, and of theirs when recursive.
    void SortChildren(const std::function<bool(const LCocoaTreeNode*, const LCocoaTreeNode*)>& less, bool recursive);
    // The same children in a new order (a permutation of childNodes()).
    void ReorderChildren(std::vector<LCocoaTreeNode*> order);
    // Every node below this one, depth first (this one not included).
    void VisitDescendants(const std::function<void(LCocoaTreeNode*)>& visit) const;

private:
    void Renumber(size_t from);

    std::unique_ptr<LCocoaOutlineViewRowModel> m_model;
    LCocoaTreeNode* m_parent = nullptr;
    size_t m_index = 0;
    std::vector<LCocoaTreeNode*> m_children;
};
