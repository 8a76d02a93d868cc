#pragma once
// Red-black tree from names to owned texts (XML attributes, web request parameters,
// session values). Names order byte-wise (strcmp); a node without a name buffer reads
// as "". Smaller names go left, equal ones right, so Find returns the equal node
// nearest the root. Values handed to the tree become its own.
#include <cstddef>

#include "framework/core/LStringLongTemplate.h"

struct LStringTreeMapNode {
    LStringLongTemplate<char> name;
    LStringLongTemplate<char>* value = nullptr;  // owned
    int red = 1;                                 // 1 = red, 0 = black
    LStringTreeMapNode* left = nullptr;
    LStringTreeMapNode* right = nullptr;
    LStringTreeMapNode* parent = nullptr;
};

class LStringTreeMap {
public:
    using Node = LStringTreeMapNode;

    LStringTreeMap() = default;
    ~LStringTreeMap() { Clear(); }
    LStringTreeMap(const LStringTreeMap&) = delete;
    LStringTreeMap& operator=(const LStringTreeMap&) = delete;

    Node* Find(const char* name) const;
    // strcmp of the node's name (no buffer reads "") with name (null reads "").
    static int CompareName(const Node* node, const char* name);

    // Replaces the value of the node with that name (the old value is freed at once)
    // or inserts a new node; the tree takes the value.
    void Set(const char* name, LStringLongTemplate<char>* value);
    // Same with a copy of the text.
    void SetText(const char* name, const char* text);
    // Always inserts a new node, even when the name is present; the tree takes the value.
    void InsertNew(const char* name, LStringLongTemplate<char>* value);
    // Links a prepared node (red, no links) below its leaf and rebalances.
    void InsertNode(Node* node);
    // Unlinks the node, restores the red-black properties and frees it with its value.
    void Remove(Node* node);
    // Frees a subtree, children first; the caller unlinks it from its parent first.
    static void FreeNodes(Node* node);
    void Clear();

    // The value text of the node with that name, or the fallback (also for a null value).
    const char* Get(const char* name, const char* fallback = "") const;
    // In-order walk (ascending names).
    Node* First() const;
    static Node* Next(Node* node);
    size_t Count() const;
    bool IsEmpty() const { return root == nullptr; }
    // Appends the pairs as a query text (session files, links): name=value joined by '&'
    // in name order, names and values URL-encoded byte by byte.
    void ToQueryString(LStringLongTemplate<char>& out) const;

    Node* root = nullptr;

private:
    void RotateLeft(Node* x);
    void RotateRight(Node* x);
    void InsertFixup(Node* node);
    void RemoveFixup(Node* x, Node* xParent);
    void Transplant(Node* u, Node* v);
};
