/*
 * Test helpers that reach stored records directly by business folder, table and id, each call
 * opening the table for itself so that no handle is shared between calls.
 */
#pragma once
// Records of the page tests' business written and read by table, id and value name.
#include <string>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace webpagetest {

// Sets one value per call, creating the record on first use, so "Options" can be built up by one
// call for "Init" and another for "CurrencyDigits".
inline bool SetRecordValue(const std::string& folder, const char* table, const char* id, const char* name,
                           const char* value) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    records.OpenOrCreateRecord(record, id);
    record.SetString(name, value);
    return records.WriteRecord(record);
}

// "(none)" when the record does not exist.
inline std::string GetRecordValue(const std::string& folder, const char* table, const char* id, const char* name) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    if (!records.OpenRecord(record, id)) return "(none)";
    LStringLongTemplate<char> text;
    // A record lacking this value gives "", which a test can tell from "(none)".
    record.GetLongString(name, "", text);
    return text.GetText();
}

inline int CountRecords(const std::string& folder, const char* table) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    int count = 0;
    LRecordEnumerator* walk = records.EnumerateRecords(record);
    // The walk ends once record is no longer bound; a null walk counts as 0.
    for (; walk && record.IsBound(); walk->Next(record)) count++;
    if (walk) walk->DeleteThis();
    return count;
}

}  // namespace webpagetest
