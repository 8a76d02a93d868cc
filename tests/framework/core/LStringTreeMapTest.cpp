/*
 * Checks a red-black tree map from strings to long strings. Validate is run after single changes,
 * so a broken link, colour or order is caught near the step that caused it. It collects the names
 * recursively, then compares them with the walk through First and Next. Keys compare as text, and
 * equal keys may coexist when added through InsertNew, while Set and SetText replace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/core/LStringTreeMap.h"

namespace {

using Node = LStringTreeMapNode;

// Checks the red-black properties of the subtree and returns its black height;
// collects the names in order.
int CheckSubtree(const Node* node, const Node* parent, std::vector<std::string>& names, bool& ok) {
    // An empty subtree counts as one black level, so a node with one child is held to the same
    // rule as a node with two.
    if (!node) return 1;
    if (node->parent != parent) {
        ADD_FAILURE() << "parent link broken at " << node->name.GetText();
        ok = false;
    }
    // A red node may have only black children; together with equal black heights this keeps the
    // longest path at most about twice the shortest.
    if (node->red && ((node->left && node->left->red) || (node->right && node->right->red))) {
        ADD_FAILURE() << "red node with a red child: " << node->name.GetText();
        ok = false;
    }
    int left = CheckSubtree(node->left, node, names, ok);
    names.push_back(node->name.GetText());
    int right = CheckSubtree(node->right, node, names, ok);
    // Every path down from a node must pass the same number of black nodes. The walk goes on after
    // a failure, with the left height standing for both sides.
    if (left != right) {
        ADD_FAILURE() << "black heights differ under " << node->name.GetText();
        ok = false;
    }
    return left + (node->red ? 0 : 1);
}

int Height(const Node* node) {
    if (!node) return 0;
    int l = Height(node->left), r = Height(node->right);
    return 1 + (l > r ? l : r);
}

// Validates the whole tree; returns the names in order.
std::vector<std::string> Validate(const LStringTreeMap& map) {
    std::vector<std::string> names;
    bool ok = true;
    if (map.root) {
        EXPECT_EQ(map.root->red, 0) << "root must be black";
        EXPECT_EQ(map.root->parent, nullptr);
    }
    CheckSubtree(map.root, nullptr, names, ok);
    // Equal neighbours are allowed because InsertNew can store a name twice.
    for (size_t i = 1; i < names.size(); i++)
        EXPECT_LE(strcmp(names[i - 1].c_str(), names[i].c_str()), 0) << "order at " << names[i];
    // The walk through parent links visits the same names.
    size_t i = 0;
    for (Node* at = map.First(); at; at = LStringTreeMap::Next(at), i++)
        if (i < names.size()) {
            EXPECT_EQ(names[i], at->name.GetText());
        }
    EXPECT_EQ(i, names.size());
    if (!names.empty()) {
        // This is the red-black height limit, 2 * log2(n + 1): for 1000 nodes it is 19.9, so at
        // most 19 levels pass.
        EXPECT_LE(Height(map.root), 2 * std::log2(static_cast<double>(names.size()) + 1))
            << "too tall for " << names.size() << " nodes";
    }
    return names;
}

std::string Name(int i) { return std::to_string(i); }

TEST(LStringTreeMap, InvariantsHoldThroughAscendingInsertsAndRemovals) {
    LStringTreeMap map;
    for (int i = 1; i <= 1000; i++) {
        // The numbers ascend but the keys compare as text, "10" before "2", so the inserts do not
        // all land at the right edge.
        map.SetText(Name(i).c_str(), ("v" + Name(i)).c_str());
        Validate(map);
    }
    ASSERT_EQ(Validate(map).size(), 1000u);
    for (int i = 2; i <= 1000; i += 2) {
        Node* node = map.Find(Name(i).c_str());
        ASSERT_NE(node, nullptr) << i;
        map.Remove(node);
        Validate(map);
    }
    ASSERT_EQ(Validate(map).size(), 500u);
    for (int i = 1; i <= 1000; i++) {
        Node* node = map.Find(Name(i).c_str());
        if (i % 2) {
            ASSERT_NE(node, nullptr) << i;
            // The value is checked as well as the name, because a removal that rearranges nodes
            // must not part the two.
            EXPECT_STREQ(node->value->GetText(), ("v" + Name(i)).c_str());
        } else {
            EXPECT_EQ(node, nullptr) << i;
        }
    }
}

TEST(LStringTreeMap, InvariantsHoldThroughRandomInsertsAndRemovals) {
    // The fixed seed gives the same names on every run. The count of 500 further down needs all
    // 1000 to be distinct, as SetText would replace the value of a repeated name.
    std::mt19937 random(12345);
    LStringTreeMap map;
    std::vector<std::string> present;
    for (int i = 0; i < 1000; i++) {
        char name[32];
        snprintf(name, sizeof name, "k%08x", static_cast<unsigned>(random()));
        map.SetText(name, name);
        present.push_back(name);
    }
    Validate(map);
    std::shuffle(present.begin(), present.end(), random);
    for (int i = 0; i < 500; i++) {
        map.Remove(map.Find(present[i].c_str()));
        Validate(map);
    }
    EXPECT_EQ(map.Count(), 500u);
    // Emptying the tree, always through the root (two children, one child, leaf).
    while (map.root) {
        map.Remove(map.root);
        if (map.root) Validate(map);
    }
}

TEST(LStringTreeMap, SetReplacesAndInsertNewDuplicates) {
    LStringTreeMap map;
    map.Set("a", new LLongString("1"));
    map.Set("a", new LLongString("2"));
    // The second Set finds the name and swaps the value, so no node is added.
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_STREQ(map.Get("a"), "2");

    map.InsertNew("b", new LLongString("first"));
    map.InsertNew("b", new LLongString("second"));
    EXPECT_EQ(map.Count(), 3u);
    // Equal names go right, so the first one stays nearer the root and is found.
    EXPECT_STREQ(map.Get("b"), "first");
    // Find gives the first "b", so that one goes and the second becomes visible.
    map.Remove(map.Find("b"));
    EXPECT_STREQ(map.Get("b"), "second");
    Validate(map);

    // Many duplicates among other names keep the invariants.
    for (int i = 0; i < 200; i++) map.InsertNew(i % 3 ? "dup" : Name(i).c_str(), new LLongString("x"));
    Validate(map);
    // Of the 200 inserts, the 67 with i divisible by 3 took a number as name and 133 were "dup",
    // so each of these 100 finds has a hit.
    for (int i = 0; i < 100; i++) map.Remove(map.Find("dup"));
    Validate(map);

    // Setting a node's own value again must not free it.
    Node* node = map.Find("a");
    map.Set("a", node->value);
    EXPECT_STREQ(map.Get("a"), "2");
}

TEST(LStringTreeMap, UnnamedNodeSortsFirstAndNullValuesRead) {
    LStringTreeMap map;
    map.SetText("b", "2");
    map.SetText("a", "1");
    Node* unnamed = new Node;  // no name buffer at all
    map.InsertNode(unnamed);
    map.Set("nil", nullptr);
    Validate(map);
    EXPECT_EQ(map.First(), unnamed);
    // A node without a name buffer compares like one with an empty name, and a null search name
    // below finds it as well.
    EXPECT_EQ(map.Find(""), unnamed);
    EXPECT_LT(LStringTreeMap::CompareName(unnamed, "a"), 0);
    // A node with a null value reads like a missing name: both give the fallback.
    EXPECT_STREQ(map.Get("nil", "fallback"), "fallback");
    EXPECT_STREQ(map.Get("missing", "fallback"), "fallback");
    EXPECT_EQ(map.Find(nullptr), unnamed);
}

}  // namespace
