#pragma once
// Businesses and web accounts written straight into a test's home, and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"

namespace settingstest {

// The company name of the business whose data folder is folder.
inline void SetCompany(const std::string& folder, const char* name) {
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    LRecordTable table;
    table.Open(folder.c_str(), "Misc", nullptr);
    LRecord record;
    table.BindRecord(record, "Company");
    record.SetString("Name", name);
    ASSERT_TRUE(table.WriteRecord(record));
}

// A value of an account; "<none>" without the account, "<missing>" without the value.
inline std::string AccountValue(const char* id, const char* name) {
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    if (!table.RecordExists(id) || !table.OpenRecord(record, id)) return "<none>";
    char text[260];
    record.GetString(name, "<missing>", text);
    return text;
}

inline void MakeAccount(const char* id, const char* name, const char* enabled) {
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    table.BindRecord(record, id);
    record.SetString("DisplayName", name);
    record.SetString("Enabled", enabled);
    ASSERT_TRUE(table.WriteRecord(record));
}

}  // namespace settingstest
