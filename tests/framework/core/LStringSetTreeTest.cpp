/*
 * Builds string set trees from sorted, reversed and shuffled names and checks their structure from
 * outside. Validate collects the names recursively through CheckSubtree, then walks the tree again
 * with First and Next and compares the two. The order is descending, so the left child holds the
 * greater name. Nodes are made with new and handed to the tree, which deletes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/core/LStringSetTree.h"

namespace {

using Node = LStringSetTreeNode;

uint64_t CheckSubtree(const Node* node, const Node* parent, std::vector<std::string>& names) {
    EXPECT_EQ(node->parent, parent) << "parent link at " << node->name.GetText();
    uint64_t l = 0, r = 0;
    if (node->left) l = CheckSubtree(node->left, node, names);
    names.push_back(node->name.GetText());
    if (node->right) r = CheckSubtree(node->right, node, names);
    // A leaf has height 0 and a missing child counts as 0 too, so a node with a single leaf below
    // it has height 1.
    uint64_t exact = (node->left || node->right) ? 1 + std::max(l, r) : 0;
    EXPECT_EQ(node->height, exact) << "height at " << node->name.GetText();
    return exact;
}

// Checks links, exact heights, count and the descending in-order; returns the names.
std::vector<std::string> Validate(const LStringSetTree& tree) {
    std::vector<std::string> names;
    if (tree.root) CheckSubtree(tree.root, nullptr, names);
    EXPECT_EQ(names.size(), tree.GetCount());
    for (size_t i = 1; i < names.size(); i++)
        EXPECT_GT(strcmp(names[i - 1].c_str(), names[i].c_str()), 0) << "order at " << names[i];
    size_t i = 0;
    // The index runs on past the collected names, so a walk that visits too many nodes shows up in
    // the count below instead of reading out of range.
    for (Node* at = tree.First(); at; at = LStringSetTree::Next(at), i++)
        if (i < names.size()) {
            EXPECT_EQ(names[i], at->name.GetText());
        }
    EXPECT_EQ(i, names.size());
    return names;
}

TEST(LStringSetTree, OrderHeightsAndBalanceForEveryInsertionOrder) {
    std::vector<std::string> ascending;
    for (int i = 0; i < 1000; i++) {
        char name[16];
        // Zero padding makes byte order equal numeric order, so the ascending list really is
        // sorted for strcmp.
        snprintf(name, sizeof name, "/p%04d", i);
        ascending.push_back(name);
    }
    std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
    std::vector<std::string> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));

    for (const auto* order : {&ascending, &descending, &shuffled}) {
        LStringSetTree tree;
        for (size_t i = 0; i < order->size(); i++) {
            tree.Insert(new Node((*order)[i].c_str()));
            if (i % 97 == 0) Validate(tree);
        }
        std::vector<std::string> names = Validate(tree);
        ASSERT_EQ(names.size(), 1000u);
        EXPECT_EQ(names.front(), "/p0999");
        // Sorted input would make a 1000-deep chain without the rebuilds.
        EXPECT_LE(tree.root->height, 2 * static_cast<uint64_t>(std::log2(1000.0)) + 4);
        for (const std::string& name : ascending) {
            Node* found = tree.Find(name.c_str());
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(name, found->name.GetText());
        }
        // "/q" sorts after every stored name and "" before them, so these searches run off both
        // ends of the tree.
        EXPECT_EQ(tree.Find("/q"), nullptr);
        EXPECT_EQ(tree.Find(""), nullptr);
    }
}

// Registry entries carry more than the name; the tree deletes them as what they are.
struct HandlerNode : LStringSetTreeNode {
    HandlerNode(const char* path, int* destroyed) : LStringSetTreeNode(path), destroyed(destroyed) {}
    ~HandlerNode() override { (*destroyed)++; }
    int* destroyed;
};

TEST(LStringSetTree, OwnsDerivedNodes) {
    int destroyed = 0;
    {
        LStringSetTree tree;
        for (int i = 0; i < 50; i++) tree.Insert(new HandlerNode(std::to_string(i).c_str(), &destroyed));
        Validate(tree);
    }
    // Each of the 50 destructors must run once, through the base class's virtual destructor, when
    // the tree goes out of scope.
    EXPECT_EQ(destroyed, 50);
}

}  // namespace
