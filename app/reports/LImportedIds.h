#pragma once
// The record ids one import run has stored, so a code or name repeated further down the
// same file is refused (the first line stands) instead of silently overwriting it.
#include "framework/core/LStringSetTree.h"

class LImportedIds {
public:
    bool Contains(const char* id) const { return m_ids.Find(id) != nullptr; }
    void Add(const char* id) {
        if (!Contains(id)) m_ids.Insert(new LStringSetTreeNode(id));
    }

private:
    LStringSetTree m_ids;
};
