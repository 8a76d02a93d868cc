#pragma once
// The set, update and sort operations of the name-keyed lists under the names the tax
// computation and the item lists use. One thread at a time per list.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "app/records/NamedValueList.h"

using LNamedAmountList = LNamedValueList<int64_t>;

inline void NamedAmountListSet(LNamedAmountList& list, const char* name, int64_t value) { list.Set(name, value); }
inline void NamedIntListSet(LNamedAmountList& list, const char* name, int value) { list.Set(name, int64_t(value)); }
// Sets the value of the name (a new name at the head); returns it.
inline double NamedDoubleListUpdate(LNamedDoubleList& list, const char* name, double value) {
    return list.Set(name, value);
}

// Relinks the list in order of name, case-blind over at most 260 bytes; equal names keep
// no particular order. False for fewer than two nodes, or when no memory could be had
// (the list is then unchanged).
template <typename V>
bool NamedListSortByName(LNamedValueList<V>& list) {
    using Node = LNamedValueNode<V>;
    size_t count = list.Count();
    if (count < 2) return false;
    Node** nodes = new (std::nothrow) Node*[count];
    if (!nodes) return false;
    Node* head = list.Detach();
    for (size_t i = 0; head; i++, head = head->next) nodes[i] = head;
    std::sort(nodes, nodes + count, [](const Node* a, const Node* b) {
        return strncasecmp(a->name.GetText(), b->name.GetText(), 260) < 0;
    });
    for (size_t i = count; i-- > 0;) {
        nodes[i]->next = nullptr;
        list.Push(nodes[i]);
    }
    delete[] nodes;
    return true;
}
