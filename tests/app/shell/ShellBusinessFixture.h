#pragma once
// A business of the test's own: a home with its Shared folder, the data context on it
// and small record helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/records/LProfile.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "tests/app/webpages/WebPagesTestRecords.h"

namespace shelltest {

class BusinessTest : public ::testing::Test {
protected:
    void SetUp() override {
        LSharedFolderPathCachedReset();
        RecordStoreSetLockTimeout(300);
        profile = std::make_unique<LProfile>();
    }
    void TearDown() override {
        profile.reset();
        RecordStoreSetLockTimeout(kRecordLockTimeoutMs);
        LSharedFolderPathCachedReset();
    }

    std::string Shared() const {
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        return shared.GetText();
    }

    // Sets values of one record (created when missing) in folder's table.
    static void Put(const std::string& folder, const char* table, const char* id,
                    std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable t;
        t.OpenFolder(folder.c_str(), table);
        LRecord record;
        t.OpenOrCreateRecord(record, id);
        for (const auto& v : values) record.SetString(v.first, v.second);
        ASSERT_TRUE(t.WriteRecord(record)) << table << "/" << id;
    }
    void Put(const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        Put(profile->dataFolder, table, id, values);
    }

    // A value of a record ("(none)" when the record is not there).
    static std::string Get(const std::string& folder, const char* table, const char* id, const char* name) {
        return webpagetest::GetRecordValue(folder, table, id, name);
    }
    std::string Get(const char* table, const char* id, const char* name) const {
        return Get(profile->dataFolder, table, id, name);
    }
    static int Count(const std::string& folder, const char* table) { return webpagetest::CountRecords(folder, table); }
    int Count(const char* table) const { return Count(profile->dataFolder, table); }

    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    std::unique_ptr<LProfile> profile;
};

}  // namespace shelltest
