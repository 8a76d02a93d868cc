#pragma once
// One value of one record written or read by a test, as another program would: the
// record is created when missing; a missing record reads as "<missing>".
#include <string>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace testsupport {

inline void PutValue(const char* folder, const char* table, const char* id, const char* key, const char* value) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    t.OpenOrCreateRecord(record, id);
    record.SetString(key, value);
    record.Flush();
}

inline std::string GetValue(const char* folder, const char* table, const char* id, const char* key) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    if (!t.OpenRecord(record, id)) return "<missing>";
    char text[260];
    record.GetString(key, "", text);
    return text;
}

}  // namespace testsupport
