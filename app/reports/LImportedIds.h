#pragma once
// The record ids one import run has stored, so a code or name repeated further down the
// same file is refused (the first line stands) instead of silently overwriting it.
#include <cstring>

#include "app/records/ShortTextTable.h"

class LRecord;
class LRecordTable;

class LImportedIds {
public:
    bool Contains(const char* id) const { return m_ids.Find(id, strlen(id)) != nullptr; }
    void Add(const char* id) {
        bool added;
        m_ids.Add(id, strlen(id), added);
    }

    // Opens the record of id in table, or binds a new one under it. 0 with existing set;
    // 2 with the reason in errorText (260 bytes) when id came earlier in the file or no
    // record can hold it. label names the id's kind in the reason.
    int OpenOrBind(const LRecordTable& table, const char* id, const char* label, LRecord& record, bool& existing,
                   char* errorText) const;

private:
    // A hash table: the ids of a file arrive sorted often, which a balanced tree pays
    // for in rebuilds.
    ShortTextTable<char> m_ids;
};
