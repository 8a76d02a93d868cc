#pragma once
// Name-keyed lists of plain values ({next; 260-byte name; value}): the per-tax working
// tables of the tax computation and the per-item sums of reports. Names compare exactly
// (bytes); a new name goes to the head. The list owns its nodes. One thread at a time.
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "framework/core/LList.h"
#include "framework/core/LStringShortTemplate.h"

template <typename V>
struct LNamedValueNode {
    LNamedValueNode* next = nullptr;
    LShortString name;
    V value{};
};

template <typename V>
class LNamedValueList : public LList<LNamedValueNode<V>> {
public:
    using Node = LNamedValueNode<V>;

    Node* FindNode(const char* name) const {
        for (Node* node = this->GetHead(); node; node = node->next)
            if (strcmp(node->name.GetText(), name) == 0) return node;
        return nullptr;
    }
    bool Has(const char* name) const { return FindNode(name) != nullptr; }
    // The address of the value of the first node of that name, else fallback.
    V* Find(const char* name, V* fallback = nullptr) const {
        Node* node = FindNode(name);
        return node ? &node->value : fallback;
    }
    V Get(const char* name, V fallback) const {
        Node* node = FindNode(name);
        return node ? node->value : fallback;
    }
    // Sets the value of the node of that name, or adds one at the head (name cut to 259).
    V& Set(const char* name, V value) {
        Node* node = FindNode(name);
        if (!node) {
            node = new Node;
            node->name.Set(name);
            this->Push(node);
        }
        node->value = value;
        return node->value;
    }
    V& Add(const char* name, V delta) {
        Node* node = FindNode(name);
        if (!node) return Set(name, delta);
        if constexpr (std::is_integral_v<V>) {
            // Sums of amounts beyond any real document stop at the type's bound instead of
            // wrapping; the range checks refuse such a document before it is stored.
            if (__builtin_add_overflow(node->value, delta, &node->value))
                node->value = delta > 0 ? std::numeric_limits<V>::max() : std::numeric_limits<V>::min();
        } else {
            node->value += delta;
        }
        return node->value;
    }
};

using LNamedDoubleList = LNamedValueList<double>;
using LNamedPointerList = LNamedValueList<void*>;

