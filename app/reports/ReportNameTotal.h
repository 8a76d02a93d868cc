#pragma once
// Sums kept per name (customer, sales person, payment method): names are met in any
// letter case, the first spelling met stays and the list keeps the order in which
// names were first met. One thread.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "framework/core/LList.h"

// The text with ASCII letters lowered: the key under which names that differ only in
// case meet.
std::string ReportNameKey(const char* name);
// Copies name cut to 259 bytes at a character boundary.
void ReportCopyName(char (&out)[264], const char* name);

// A list of nodes {next; char name[264]; ...} in first-met order, found by name
// ignoring case through an index, so that adding stays quick on thousands of names.
template <typename Node>
class ReportNamedList {
public:
    ReportNamedList() = default;
    ReportNamedList(const ReportNamedList&) = delete;
    ReportNamedList& operator=(const ReportNamedList&) = delete;

    Node* GetHead() const { return m_list.GetHead(); }
    size_t Count() const { return m_index.size(); }
    void Clear() {
        m_list.DeleteAll();
        m_tail = nullptr;
        m_index.clear();
    }
    Node* Find(const char* name) const {
        char cut[264];
        ReportCopyName(cut, name);
        auto found = m_index.find(ReportNameKey(cut));
        return found == m_index.end() ? nullptr : found->second;
    }
    // The node of that name, or a new zeroed one appended under the name as given (a
    // name is known by its first 259 bytes, as it is stored).
    Node* FindOrAppend(const char* name) {
        char cut[264];
        ReportCopyName(cut, name);
        std::string key = ReportNameKey(cut);
        auto found = m_index.find(key);
        if (found != m_index.end()) return found->second;
        Node* node = new Node;
        ReportCopyName(node->name, cut);
        if (m_tail)
            m_tail->next = node;
        else
            m_list.Push(node);
        m_tail = node;
        m_index.emplace(std::move(key), node);
        return node;
    }

private:
    LList<Node> m_list;
    Node* m_tail = nullptr;
    std::unordered_map<std::string, Node*> m_index;
};

struct ReportNameTotal {
    ReportNameTotal* next = nullptr;
    char name[264] = {};
    int64_t first = 0;
    int64_t second = 0;
};

using ReportNameTotalList = ReportNamedList<ReportNameTotal>;

// Adds the amounts into the node of that name, or appends a new node. Returns the node.
ReportNameTotal* ReportAccumulateByName(ReportNameTotalList& list, const char* name, int64_t first, int64_t second);
