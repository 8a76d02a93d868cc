#pragma once
// Intrusive singly linked list that owns its nodes. A node type T links itself through
// its first member, `T* next`, so any record can be listed without a wrapper. Deleting
// a node runs its destructor, which frees whatever the node owns (texts, children,
// inner lists); DeleteAll therefore serves every node kind.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

// Name text of a node's name member, for SortQ and the named lists.
inline const char* LListNameText(const char* name) { return name ? name : ""; }
inline const char* LListNameText(const LStringShortTemplate<char>& name) { return name.GetText(); }
inline const char* LListNameText(const LStringLongTemplate<char>& name) { return name.GetText(); }

template <typename T>
class LList {
public:
    // Walks the list; RemoveCurrent unlinks the node it stands on and moves it on.
    class Iterator {
    public:
        explicit Iterator(T* node = nullptr) : m_node(node) {}
        T* operator*() const { return m_node; }
        T* operator->() const { return m_node; }
        T* Get() const { return m_node; }
        Iterator& operator++() { if (m_node) m_node = m_node->next; return *this; }
        bool operator==(const Iterator& other) const { return m_node == other.m_node; }
        bool operator!=(const Iterator& other) const { return m_node != other.m_node; }
        bool AtEnd() const { return m_node == nullptr; }

    private:
        friend class LList;
        T* m_node;
    };

    LList() = default;
    ~LList() { DeleteAll(); }
    LList(const LList&) = delete;
    LList& operator=(const LList&) = delete;
    LList(LList&& other) noexcept : head(std::exchange(other.head, nullptr)) {}
    LList& operator=(LList&& other) noexcept {
        if (this != &other) {
            DeleteAll();
            head = std::exchange(other.head, nullptr);
        }
        return *this;
    }

    T* GetHead() const { return head; }
    bool IsEmpty() const { return head == nullptr; }
    size_t Count() const {
        size_t n = 0;
        for (T* node = head; node; node = node->next) n++;
        return n;
    }

    // Takes ownership; the node becomes the first of the list.
    void Push(T* node) {
        node->next = head;
        head = node;
    }
    // Takes ownership; the node becomes the last of the list.
    void Append(T* node) {
        node->next = nullptr;
        T** link = &head;
        while (*link) link = &(*link)->next;
        *link = node;
    }
    // Unlinks and returns the first node (the caller deletes it); null when empty.
    T* PopHead() {
        T* node = head;
        if (node) {
            head = node->next;
            node->next = nullptr;
        }
        return node;
    }
    // Unlinks the node and returns it (the caller deletes it); null when not listed.
    T* Remove(T* node) {
        for (T** link = &head; *link; link = &(*link)->next) {
            if (*link == node) {
                *link = node->next;
                node->next = nullptr;
                return node;
            }
        }
        return nullptr;
    }
    // Leaves the list empty without deleting anything (the nodes went elsewhere).
    T* Detach() { return std::exchange(head, nullptr); }

    void DeleteAll() {
        while (T* node = PopHead()) delete node;
    }

    Iterator begin() const { return Iterator(head); }
    Iterator end() const { return Iterator(nullptr); }

    // Unlinks the node at the iterator, moves the iterator to the following node and
    // returns the unlinked node (the caller deletes it). Null at the end, or when the
    // node is not in this list (the iterator is then left where it was).
    T* RemoveCurrent(Iterator& it) {
        T* node = it.m_node;
        if (!node) return nullptr;
        T* following = node->next;
        if (!Remove(node)) return nullptr;
        it.m_node = following;
        return node;
    }

    // Sorts by the element type's operator<. False for an empty list, or when the
    // sorting array cannot be had (the list is then left unchanged). Nodes that compare
    // equal keep their order.
    bool Sort() {
        return Sort([](const T* a, const T* b) { return *a < *b; });
    }
    // Sorts by less(a, b): true when a belongs before b.
    template <typename Less>
    bool Sort(Less less) {
        if (!head) return false;
        size_t n = Count();
        T** nodes = new (std::nothrow) T*[n];
        if (!nodes) return false;
        size_t i = 0;
        for (T* node = head; node; node = node->next) nodes[i++] = node;
        std::stable_sort(nodes, nodes + n, less);
        for (i = 0; i + 1 < n; i++) nodes[i]->next = nodes[i + 1];
        nodes[n - 1]->next = nullptr;
        head = nodes[0];
        delete[] nodes;
        return true;
    }
    // Sorts nodes by their `name` member, ascending by strcmp.
    bool SortQ() {
        return Sort([](const T* a, const T* b) {
            return strcmp(LListNameText(a->name), LListNameText(b->name)) < 0;
        });
    }

    // One exchange pass: walks adjacent pairs from the head and, whenever
    // before(second, first) holds, swaps the two and restarts from the head. Returns
    // whether anything moved. Equal nodes never swap, so repeating passes until none
    // moves is a stable sort.
    template <typename Before>
    bool SortPass(Before before) {
        bool moved = false;
        T** link = &head;
        while (*link && (*link)->next) {
            T* first = *link;
            T* second = first->next;
            if (before(second, first)) {
                first->next = second->next;
                second->next = first;
                *link = second;
                moved = true;
                link = &head;
            } else {
                link = &first->next;
            }
        }
        return moved;
    }
    // Repeats exchange passes until one moves nothing; true when anything moved.
    template <typename Before>
    // Interface: stable in-place sort of a linked list by repeated exchange passes.
    bool ExchangeSort(Before before) {
        bool moved = false;
        while (SortPass(before)) moved = true;
        return moved;
    }

    T* head = nullptr;
};
