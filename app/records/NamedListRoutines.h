#pragma once
// The set, update and sort operations of the name-keyed lists under the names the tax
// computation and the item lists use. One thread at a time per list.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "app/records/NamedValueList.h"

using LNamedAmountList = LNamedValueList<int64_t>;

inline void NamedAmountListSet(LNamedAmountList& list, const char* name, int64_t value) { list.Set(name, value); }
// Interface: an int value kept as the 64-bit amount it is in the list.
inline void NamedIntListSet(LNamedAmountList& list, const char* name, int value) {
    NamedAmountListSet(list, name, value);
}
// Interface: sets the value of the name (a new name at the head); returns it.
inline double NamedDoubleListUpdate(LNamedDoubleList& list, const char* name, double value) {
    return list.Set(name, value);
}

// Whether name a comes before name b in the case-blind order of names, over at most 260
// bytes (the invoice's custom fields and the named lists sorted by name).
inline bool NamedListNameBefore(const char* a, const char* b) { return strncasecmp(a, b, 260) < 0; }

// Relinks the list in the order less gives its nodes; nodes that compare equal keep
// their order. False for fewer than two nodes, or when no memory could be had (the list
// is then unchanged).
template <typename V, typename Less>
bool NamedListSortWith(LNamedValueList<V>& list, Less less) {
    using Node = LNamedValueNode<V>;
    size_t count = list.Count();
    if (count < 2) return false;
    Node** nodes = new (std::nothrow) Node*[count];
    if (!nodes) return false;
    Node* head = list.Detach();
    for (size_t i = 0; head; i++, head = head->next) nodes[i] = head;
    std::stable_sort(nodes, nodes + count, less);
    for (size_t i = count; i-- > 0;) {
        nodes[i]->next = nullptr;
        list.Push(nodes[i]);
    }
    delete[] nodes;
    return true;
}

// Interface: relinks the list in the case-blind order of names; equal names keep their
// order. False for fewer than two nodes.
template <typename V>
bool NamedListSortByName(LNamedValueList<V>& list) {
    return NamedListSortWith(list, [](const LNamedValueNode<V>* a, const LNamedValueNode<V>* b) {
        return NamedListNameBefore(a->name.GetText(), b->name.GetText());
    });
}

// Relinks the list in ascending byte order of name ("B" before "a"). A comparison that
// never calls two names equal would leave std::sort undefined; a strict one with a
// stable sort keeps equal names in their order.
template <typename V>
bool SortNamedList(LNamedValueList<V>& list) {
    return NamedListSortWith(list, [](const LNamedValueNode<V>* a, const LNamedValueNode<V>* b) {
        return strcmp(a->name.GetText(), b->name.GetText()) < 0;
    });
}
