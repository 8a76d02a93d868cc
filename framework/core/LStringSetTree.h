#pragma once
// Height-balanced tree of names (the web server's request paths). A node whose name
// compares less than the name being placed leads to its left child, otherwise to its
// right one, so an in-order walk gives the names in descending strcmp order. A subtree
// whose children's heights drift 4 or more apart is rebuilt around its middle name.
// Nodes may carry more data by deriving from LStringSetTreeNode; the tree owns them.
#include <cstddef>
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

struct LStringSetTreeNode {
    LStringSetTreeNode() = default;
    explicit LStringSetTreeNode(const char* text) : name(text) {}
    virtual ~LStringSetTreeNode() = default;
    LStringSetTreeNode(const LStringSetTreeNode&) = delete;
    LStringSetTreeNode& operator=(const LStringSetTreeNode&) = delete;

    LStringSetTreeNode* left = nullptr;
    LStringSetTreeNode* right = nullptr;
    LStringSetTreeNode* parent = nullptr;
    uint64_t height = 0;  // a leaf has height 0
    LStringLongTemplate<char> name;
};

class LStringSetTree {
public:
    LStringSetTree() = default;
    ~LStringSetTree() { DeleteAll(); }
    LStringSetTree(const LStringSetTree&) = delete;
    LStringSetTree& operator=(const LStringSetTree&) = delete;

    // Takes ownership of the node and links it, rebalancing where needed. Returns false
    // only when the rebuild's array cannot be had (the node is then linked anyway).
    bool Insert(LStringSetTreeNode* node);
    // The node with that name, or null.
    LStringSetTreeNode* Find(const char* name) const;
    void DeleteAll();

    // In-order walk (descending names): the first node, and the one after a node.
    LStringSetTreeNode* First() const;
    static LStringSetTreeNode* Next(LStringSetTreeNode* node);
    uint64_t GetCount() const { return count; }

    LStringSetTreeNode* root = nullptr;
    uint64_t count = 0;

private:
    void Link(LStringSetTreeNode* below, LStringSetTreeNode* node, LStringSetTreeNode** raisedTop);
    bool Rebuild(LStringSetTreeNode* top);
    void InsertRange(LStringSetTreeNode* below, LStringSetTreeNode** nodes, size_t begin, size_t end);
};
