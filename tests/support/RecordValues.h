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

// Adds delta to an int64 value under the record's lock, as the program's balance
// updates do (a missing value or record counts as 0); the new value in newValue.
inline bool AddUnderLock(const LRecordTable& table, const char* id, const char* name, int64_t delta,
                         int64_t* newValue = nullptr) {
    int64_t result = 0;
    bool done = table.UpdateRecordWith(id, [&](LRecord& record) {
        result = record.GetInt64(name, 0) + delta;
        record.SetInt64(name, result);
        return true;
    });
    if (done && newValue) *newValue = result;
    return done;
}

}  // namespace testsupport
