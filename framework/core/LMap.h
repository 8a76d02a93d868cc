#pragma once
// Association list of {key, value} nodes built on LList. Setting a key replaces the
// value of the first node with that key or pushes a new node at the head; lookups
// walk from the head. Meant for short maps (timer ids, item quantities).
#include <cstring>
#include <utility>

#include "framework/core/LList.h"
#include "framework/core/LStringShortTemplate.h"

// Key equality; short texts compare byte-wise by content, not by address.
template <typename K>
struct LMapKeyEqual {
    static bool Equal(const K& a, const K& b) { return a == b; }
};
template <>
struct LMapKeyEqual<LStringShortTemplate<char>> {
    static bool Equal(const LStringShortTemplate<char>& a, const LStringShortTemplate<char>& b) {
        return strcmp(a.GetText(), b.GetText()) == 0;
    }
};

template <typename K, typename V>
struct LMapNode {
    LMapNode* next = nullptr;
    K key{};
    V value{};
};

template <typename K, typename V>
class LMap {
public:
    using Node = LMapNode<K, V>;

    void Set(const K& key, V value) {
        if (Node* node = FindNode(key)) {
            node->value = std::move(value);
            return;
        }
        Node* node = new Node;
        node->key = key;
        node->value = std::move(value);
        nodes.Push(node);
    }
    // The value of the first node with the key, or null.
    V* Find(const K& key) {
        Node* node = FindNode(key);
        return node ? &node->value : nullptr;
    }
    const V* Find(const K& key) const {
        const Node* node = FindNode(key);
        return node ? &node->value : nullptr;
    }
    Node* FindNode(const K& key) const {
        for (Node* node = nodes.head; node; node = node->next)
            if (LMapKeyEqual<K>::Equal(node->key, key)) return node;
        return nullptr;
    }
    // Deletes the first node with the key; false when there is none.
    bool Remove(const K& key) {
        Node* node = FindNode(key);
        if (!node) return false;
        nodes.Remove(node);
        delete node;
        return true;
    }
    void DeleteAll() { nodes.DeleteAll(); }
    bool IsEmpty() const { return nodes.IsEmpty(); }
    size_t Count() const { return nodes.Count(); }
    typename LList<Node>::Iterator begin() const { return nodes.begin(); }
    typename LList<Node>::Iterator end() const { return nodes.end(); }

    LList<Node> nodes;
};
