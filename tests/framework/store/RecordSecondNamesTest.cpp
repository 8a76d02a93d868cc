// A record file with a second name (a hard link made outside the store) is never read as
// the user's: whatever meets it first (an open by id, a walk, a save, an update, the
// look at a folder a start makes) copies it in place as a save writes, so the record is
// a file of its own; the other name keeps the file with what it held, and a name beside
// the record (which nothing reads) keeps it a second name. What is written through the
// other name afterwards is never read. Another user's file is never copied as the
// user's; and the store's own new records are never met with two names. Tests run as
// root: another user is told by uid.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordSecondNames.h"
#include "framework/store/LRecordTable.h"
#include "support/RecordValues.h"
#include "support/TempDir.h"

namespace {
using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr uid_t kOtherUser = 4242;
constexpr const char* kOriginal = "Name=A&Phone=03-1111-2222";
constexpr const char* kTheirs = "Name=A&Phone=09-9999-9999";

struct stat StatOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

// The names in folder that were set aside beside a record.
std::vector<std::string> SetAsideIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (strstr(entry->d_name, ".untrusted-")) names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// The Phone of record A as an open by id and as a walk read it.
std::string OpenedPhone(const LRecordTable& table) {
    LRecord record;
    if (!table.OpenRecord(record, "A")) return "(not read)";
    char phone[260];
    record.GetString("Phone", "", phone);
    return phone;
}
std::string WalkedPhone(const LRecordTable& table) {
    std::string phone = "(not walked)";
    LRecord record;
    for (LRecordEnumerator walk(table, record); record.IsBound(); walk.Next(record)) {
        char text[260];
        record.GetString("Phone", "", text);
        if (strcmp(record.GetId(), "A") == 0) phone = text;
    }
    return phone;
}

struct Fixture {
    testsupport::TempDir data, elsewhere;
    LRecordTable customers;
    std::string record, other;
    Fixture() {
        customers.OpenFolder(data.Path().c_str(), "Customers");
        record = data.Path() + "/Customers/A.dat";
        other = elsewhere.Sub("A-other.dat");
    }
    bool Plant() {
        return WriteFile(record, kOriginal) && WriteFile(data.Path() + "/Customers/B.dat", "Name=B") &&
               link(record.c_str(), other.c_str()) == 0;
    }
};

TEST(RecordSecondNames, WhateverMeetsItFirstCopiesItInPlaceAndTheOtherNameIsNeverReadAgain) {
    struct Case {
        const char* what;
        // Meets the record; what it read of Phone ("" when it reads nothing).
        std::function<std::string(Fixture&)> meet;
        // What the record holds after.
        std::string after;
        // Whether the record was read before its second name was given (the process's
        // cache then holds it).
        bool readBefore = false;
    } cases[] = {
        {"an open by id", [](Fixture& f) { return OpenedPhone(f.customers); }, kOriginal},
        {"an open by id of a record read before the second name", [](Fixture& f) { return OpenedPhone(f.customers); },
         kOriginal, true},
        {"a walk", [](Fixture& f) { return WalkedPhone(f.customers); }, kOriginal},
        {"a walk of a folder walked before the second name", [](Fixture& f) { return WalkedPhone(f.customers); },
         kOriginal, true},
        {"a save",
         [](Fixture& f) {
             LRecord record;
             f.customers.BindRecord(record, "A");
             record.SetString("Note", "n");
             return std::string(record.Flush() ? "" : "(not saved)");
         },
         std::string("Note=n&") + kOriginal},
        {"an update under the lock",
         [](Fixture& f) {
             return std::string(testsupport::AddUnderLock(f.customers, "A", "Balance", 5) ? "" : "(not updated)");
         },
         std::string(kOriginal) + "&Balance=5"},
        {"the look at its folder a start makes",
         [](Fixture& f) {
             return std::string(RecordFolderSetAsideSecondNames(f.customers.GetPath()) == 1 ? "" : "(not one)");
         },
         kOriginal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        if (c.readBefore) {
            ASSERT_TRUE(WriteFile(f.record, kOriginal));
            // Walked and read until the cache holds it, with the folder settled.
            ASSERT_EQ("03-1111-2222", WalkedPhone(f.customers));
            ASSERT_EQ("03-1111-2222", OpenedPhone(f.customers));
            ASSERT_EQ(0, link(f.record.c_str(), f.other.c_str()));
        } else {
            ASSERT_TRUE(f.Plant());
        }
        struct stat before = StatOf(f.record);
        std::string read = c.meet(f);
        if (!read.empty()) EXPECT_EQ("03-1111-2222", read);

        struct stat now = StatOf(f.record), other = StatOf(f.other);
        EXPECT_NE(now.st_ino, before.st_ino) << "not copied in place";
        EXPECT_EQ(1u, now.st_nlink);
        EXPECT_EQ(0600u, now.st_mode & 07777);
        EXPECT_EQ(c.after, ReadFile(f.record));
        // The other name keeps the file as it was, still a second name.
        EXPECT_EQ(before.st_ino, other.st_ino);
        EXPECT_EQ(kOriginal, ReadFile(f.other));
        EXPECT_EQ(2u, other.st_nlink);
        std::vector<std::string> aside = SetAsideIn(f.customers.GetPath());
        ASSERT_EQ(1u, aside.size());
        EXPECT_EQ(0u, aside[0].rfind("A.dat.untrusted-", 0)) << aside[0];
        EXPECT_EQ(before.st_ino, StatOf(std::string(f.customers.GetPath()) + "/" + aside[0]).st_ino);

        // Written through the other name in place: neither a read nor a walk sees it.
        ASSERT_TRUE(WriteFile(f.other, kTheirs));
        EXPECT_EQ("03-1111-2222", OpenedPhone(f.customers));
        EXPECT_EQ("03-1111-2222", WalkedPhone(f.customers));
        EXPECT_EQ(c.after, ReadFile(f.record));
        // Nothing more is set aside, nor is what was set aside read as a record.
        EXPECT_EQ(0u, RecordFolderSetAsideSecondNames(f.customers.GetPath()));
        int fd = -1;
        std::string besides = std::string(f.customers.GetPath()) + "/" + aside[0];
        EXPECT_EQ(LRecordOpenResult::kDamaged, RecordFileOpenLocked(besides.c_str(), LOCK_SH, fd));
        EXPECT_EQ(1u, SetAsideIn(f.customers.GetPath()).size());
    }
}

TEST(RecordSecondNames, AnotherUsersFileWithASecondNameIsNeverCopiedAsTheUsers) {
    Fixture f;
    ASSERT_TRUE(f.Plant());
    ASSERT_EQ(0, chown(f.record.c_str(), kOtherUser, kOtherUser));
    struct stat before = StatOf(f.record);
    EXPECT_EQ(0u, RecordFolderSetAsideSecondNames(f.customers.GetPath()));
    LRecord record;
    ASSERT_TRUE(f.customers.OpenRecord(record, "A"));
    EXPECT_TRUE(record.IsDamaged());
    record.SetString("Phone", "mine");
    EXPECT_FALSE(record.Flush());
    // Listed as damaged, without values.
    EXPECT_EQ("", WalkedPhone(f.customers));
    // Nothing was copied, moved or written: their file is at both names as it was.
    EXPECT_EQ(before.st_ino, StatOf(f.record).st_ino);
    EXPECT_EQ(2u, StatOf(f.other).st_nlink);
    EXPECT_EQ(kOriginal, ReadFile(f.other));
    EXPECT_TRUE(SetAsideIn(f.customers.GetPath()).empty());
}

// A folder another user could change is written by nothing: a record with a second
// name met there by a read of its file (a business's company, read without its table)
// is neither set aside nor read.
TEST(RecordSecondNames, ARecordInAFolderOthersMayChangeIsNeitherSetAsideNorRead) {
    Fixture f;
    ASSERT_TRUE(f.Plant());
    ASSERT_EQ(0, chmod(f.customers.GetPath(), 0777));
    struct stat before = StatOf(f.record);
    LRecord record;
    EXPECT_FALSE(record.ReadFile(f.record.c_str()));
    EXPECT_EQ(before.st_ino, StatOf(f.record).st_ino);
    EXPECT_TRUE(SetAsideIn(f.customers.GetPath()).empty());
    ASSERT_EQ(0, chmod(f.customers.GetPath(), 0700));
}

// New records get their names from a temp file by a link: a reader meeting one between
// the link and the temp name's removal would take it for a record with a second name.
TEST(RecordSecondNames, NewRecordsAreNeverMetWithTwoNames) {
    testsupport::TempDir data;
    LRecordTable invoices;
    invoices.OpenFolder(data.Path().c_str(), "Invoices");
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            LRecord record;
            for (LRecordEnumerator walk(invoices, record); record.IsBound(); walk.Next(record)) {
                LRecord again;
                invoices.OpenRecord(again, record.GetId());
            }
        }
    });
    for (int i = 0; i < 300; i++) {
        LRecord record;
        invoices.NewRecord(record);
        record.SetString("Total", "100");
        EXPECT_TRUE(record.Flush());
        std::string id = "named" + std::to_string(i);
        EXPECT_TRUE(testsupport::AddUnderLock(invoices, id.c_str(), "Count", 1));
    }
    done = true;
    reader.join();
    EXPECT_TRUE(SetAsideIn(invoices.GetPath()).empty());
}

}  // namespace
