// Several processes on one data folder: merges, numbering, counters, crashes in the
// middle of a save and locks held too long.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecordValue.h"
#include "framework/core/LStandardFolders.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "support/RecordValues.h"

namespace {
using namespace recordstest;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Every save of the helper writes A = B = n and a Check naming n and the pad length:
// a record that is mixed or cut fails this.
bool WholeHelperRecord(const LRecord& r, std::string* why) {
    char a[260], b[260], check[260];
    r.GetString("A", "", a);
    r.GetString("B", "", b);
    r.GetString("Check", "", check);
    LStringLongTemplate<char> pad;
    r.GetLongString("Pad", "", pad);
    std::string expected = std::string(a) + ":" + std::to_string(pad.GetLength());
    if (!a[0] || strcmp(a, b) != 0 || expected != check) {
        *why = std::string("A=") + a + " B=" + b + " Check=" + check + " pad=" + std::to_string(pad.GetLength());
        return false;
    }
    return true;
}

class RecordProcesses : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        table.Open(Folder().c_str(), "Invoices", "ID");
    }
    std::vector<std::string> Args(std::initializer_list<std::string> rest) const {
        std::vector<std::string> args = {Folder(), "Invoices"};
        args.insert(args.end(), rest);
        return args;
    }
    LRecordTable table;

    // Whether the next walk of the table will trust its folder without a check.
    bool FolderTrusted() const {
        struct stat st;
        if (stat(table.GetPath(), &st) != 0) return false;
        return RecordCacheTrustedListing(RecordCacheFolderOf(table.GetPath()), LRecordFileIdentity::Of(st)) != nullptr;
    }

    // The other process changes record R ("s": a save over it, "r": a delete and a new
    // record of the same name, the same size) right after each walk of this one, well
    // within one step of the file system's clock; every walk and read by id must see
    // the latest value. Then, once a walk trusts the settled folder, one more change.
    void ChangesRightAfterAReadAreSeen(const char* how) {
        Helper other = StartHelper(Args({"serve", "R"}), {}, true);
        auto change = [&](int n) {
            char line[32];
            snprintf(line, sizeof line, "%s %06d\n", how, n);
            ASSERT_EQ(ssize_t(strlen(line)), write(other.in, line, strlen(line)));
            ASSERT_EQ("ok", ReadLine(other));
        };
        auto expectValue = [&](int n) {
            LRecord walked;
            LRecordEnumerator walk(table, walked);
            int seen = 0;
            for (; walked.IsBound(); walk.Next(walked)) {
                seen++;
                ASSERT_EQ(n, walked.GetInt("Value", -1));
            }
            ASSERT_EQ(1, seen);
            LRecord byId;
            ASSERT_TRUE(table.OpenRecord(byId, "R"));
            ASSERT_EQ(n, byId.GetInt("Value", -1));
        };
        for (int n = 1; n <= 300; n++) {
            ASSERT_NO_FATAL_FAILURE(change(n));
            ASSERT_NO_FATAL_FAILURE(expectValue(n));
        }
        // The folder settles once its last change is a clock step old.
        for (int tries = 0; !FolderTrusted(); tries++) {
            ASSERT_LT(tries, 600) << "a settled folder was never trusted";
            usleep(10000);
            ASSERT_NO_FATAL_FAILURE(expectValue(300));
        }
        ASSERT_NO_FATAL_FAILURE(change(301));
        EXPECT_FALSE(FolderTrusted());
        ASSERT_NO_FATAL_FAILURE(expectValue(301));
        int status = -1;
        FinishHelper(other, &status);
        EXPECT_EQ(0, status);
    }
};

TEST_F(RecordProcesses, MergeKeepsTheOtherProcessesChanges) {
    int status = -1;
    RunHelper(Args({"set", "R", "x=1", "z=1"}), &status);
    ASSERT_EQ(0, status);
    LRecord a;
    ASSERT_TRUE(table.OpenRecord(a, "R"));
    RunHelper(Args({"set", "R", "x=fromB", "y=added"}), &status);
    ASSERT_EQ(0, status);
    a.SetString("z", "fromA");
    ASSERT_TRUE(a.Flush());
    EXPECT_EQ("x=fromB&z=fromA&y=added", ReadFile(Folder() + "/Invoices/R.dat"));
}

TEST_F(RecordProcesses, ConcurrentCreatorsGetDistinctIdsAndReadersSeeWholeRecords) {
    Helper first = StartHelper(Args({"create", "500"}));
    Helper second = StartHelper(Args({"create", "500"}));
    std::atomic<bool> done{false};
    std::string torn;
    int walks = 0, seen = 0;
    std::thread reader([&] {
        while (!done && torn.empty()) {
            LRecord r;
            LRecordEnumerator walk(table, r);
            while (r.IsBound()) {
                std::string why;
                if (!WholeHelperRecord(r, &why)) torn = std::string(r.GetId()) + ": " + why ;
                seen++;
                walk.Next(r);
            }
            walks++;
        }
    });
    int s1 = -1, s2 = -1;
    std::string ids1 = FinishHelper(first, &s1), ids2 = FinishHelper(second, &s2);
    done = true;
    reader.join();
    EXPECT_EQ(0, s1);
    EXPECT_EQ(0, s2);
    EXPECT_EQ("", torn);
    std::set<std::string> ids;
    size_t lines = 0;
    for (const std::string* text : {&ids1, &ids2}) {
        size_t start = 0, end;
        while ((end = text->find('\n', start)) != std::string::npos) {
            ids.insert(text->substr(start, end - start));
            lines++;
            start = end + 1;
        }
    }
    EXPECT_EQ(1000u, lines);
    EXPECT_EQ(1000u, ids.size());
    EXPECT_TRUE(ids.count("1") && ids.count("1000"));
    EXPECT_GT(walks, 0);
    // Nothing but records is left behind.
    LRecord r;
    int records = 0;
    for (LRecordEnumerator walk(table, r); r.IsBound(); walk.Next(r)) records++;
    EXPECT_EQ(1000, records);
}

TEST_F(RecordProcesses, CountersUpdatedUnderLockLoseNothing) {
    // Long enough never to run out under this contention, short enough for quick retries.
    RecordStoreSetLockTimeout(5000);
    Helper first = StartHelper(Args({"add", "Misc", "Number", "300"}));
    Helper second = StartHelper(Args({"add", "Misc", "Number", "300"}));
    for (int i = 0; i < 100; i++) ASSERT_TRUE(testsupport::AddUnderLock(table, "Misc", "Number", 1));
    int s1 = -1, s2 = -1;
    FinishHelper(first, &s1);
    FinishHelper(second, &s2);
    EXPECT_EQ(0, s1);
    EXPECT_EQ(0, s2);
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "Misc"));
    EXPECT_EQ(700, r.GetInt64("Number", 0));
}

TEST_F(RecordProcesses, AWriterKilledAnywhereLeavesAWholeRecord) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(1, 40);
    std::string path = Folder() + "/Invoices/R.dat";
    int kills = 0;
    for (int round = 0; round < 25; round++) {
        Helper writer = StartHelper(Args({"savemany", "R", "1000"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        if (kill(writer.pid, SIGKILL) == 0) kills++;
        int status = -1;
        FinishHelper(writer, &status);
        if (access(path.c_str(), F_OK) != 0) continue;  // killed before its first save
        LRecord r;
        ASSERT_TRUE(table.OpenRecord(r, "R")) << "round " << round;
        std::string why;
        EXPECT_TRUE(WholeHelperRecord(r, &why)) << "round " << round << ": " << why;
        r.Close();
    }
    EXPECT_GT(kills, 0);
}

// A batch writer killed anywhere: before its flush, between its renames, before its
// folder is flushed. Every record is one save's whole record.
TEST_F(RecordProcesses, ABatchWriterKilledAnywhereLeavesEveryRecordWhole) {
    int status = -1;
    RunHelper(Args({"bulk", "60", "1"}), &status);
    ASSERT_EQ(0, status);
    // At the flush every temp file is written and none is in place: all stay old.
    RunHelper(Args({"bulk", "60", "2"}), &status, {"ORVANTA_RECORDS_KILL_AT=temp-written"});
    EXPECT_EQ(128 + SIGKILL, status);
    for (int i = 0; i < 60; i++) {
        LRecord r;
        ASSERT_TRUE(table.OpenRecord(r, ("R" + std::to_string(i)).c_str()));
        EXPECT_EQ(1, r.GetInt("A", 0)) << i;
    }
    std::mt19937 random(54321);
    std::uniform_int_distribution<int> delay(1, 30);
    for (int round = 0; round < 15; round++) {
        Helper writer = StartHelper(Args({"bulk", "60", std::to_string(round + 3)}));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        kill(writer.pid, SIGKILL);
        FinishHelper(writer, &status);
        for (int i = 0; i < 60; i++) {
            LRecord r;
            std::string id = "R" + std::to_string(i);
            ASSERT_TRUE(table.OpenRecord(r, id.c_str())) << "round " << round << " " << id;
            std::string why;
            EXPECT_TRUE(WholeHelperRecord(r, &why)) << "round " << round << " " << id << ": " << why;
        }
    }
}

TEST_F(RecordProcesses, AKillBetweenTempAndRenameKeepsTheOldRecordAndTheTempIsCleaned) {
    int status = -1;
    RunHelper(Args({"set", "R", "v=old"}), &status);
    ASSERT_EQ(0, status);
    RunHelper(Args({"set", "R", "v=new"}), &status, {"ORVANTA_RECORDS_KILL_AT=temp-written"});
    EXPECT_EQ(128 + SIGKILL, status);
    EXPECT_EQ("v=old", ReadFile(Folder() + "/Invoices/R.dat"));
    RunHelper(Args({"create", "1"}), &status, {"ORVANTA_RECORDS_KILL_AT=temp-written"});
    EXPECT_EQ(128 + SIGKILL, status);
    EXPECT_FALSE(table.RecordExists("1"));
    auto entries = [&] {
        std::vector<std::string> names;
        DIR* d = opendir((Folder() + "/Invoices").c_str());
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
        return names;
    };
    // Left a while ago: a temp file written within the last seconds may still be about
    // to take its record's name.
    for (const std::string& name : entries()) {
        if (name == "R.dat") continue;
        timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, (Folder() + "/Invoices/" + name).c_str(), old, AT_SYMLINK_NOFOLLOW));
    }
    // A reader removes nothing; the next process to write to the table removes what the
    // dead writers left.
    RunHelper(Args({"read", "R"}), &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(3u, entries().size());
    RunHelper(Args({"set", "R", "v=newer"}), &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(std::vector<std::string>{"R.dat"}, entries());
}

TEST_F(RecordProcesses, ALockHeldBeyondTheBudgetFailsTheSaveAndKeepsTheChanges) {
    int status = -1;
    RunHelper(Args({"set", "R", "v=1"}), &status);
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "R"));
    Helper holder = StartHelper(Args({"hold", "R", "1500"}));
    ASSERT_EQ("locked", ReadLine(holder));
    r.SetString("v", "2");
    EXPECT_FALSE(r.Flush());
    EXPECT_TRUE(r.IsDirty());
    EXPECT_TRUE(r.FindValue("v")->dirty);
    // A reader either waits out its budget or is served the last complete version from
    // the cache; it never sees the unsaved change.
    LRecord reader;
    if (table.OpenRecord(reader, "R")) EXPECT_EQ(reader.GetInt64("v", 0), 1);
    EXPECT_FALSE(testsupport::AddUnderLock(table, "R", "n", 1));
    FinishHelper(holder, &status);
    EXPECT_TRUE(r.Flush());
    EXPECT_EQ("v=2", ReadFile(Folder() + "/Invoices/R.dat"));
}

TEST_F(RecordProcesses, RenameOntoAnExistingIdKeepsBoth) {
    int status = -1;
    RunHelper(Args({"set", "A", "v=a"}), &status);
    RunHelper(Args({"set", "B", "v=b"}), &status);
    RunHelper(Args({"rename", "A", "B"}), &status);
    EXPECT_EQ("v=a", ReadFile(Folder() + "/Invoices/A.dat"));
    EXPECT_EQ("v=b", ReadFile(Folder() + "/Invoices/B.dat"));
    RunHelper(Args({"rename", "A", "C"}), &status);
    EXPECT_EQ(0, status);
    EXPECT_FALSE(table.RecordExists("A"));
    EXPECT_EQ("v=a", ReadFile(Folder() + "/Invoices/C.dat"));
}

// Every save makes a new file of the same size, often on the inode number the previous
// one freed: a cache that trusted inode and size alone would hand out an older save.
TEST_F(RecordProcesses, AlternatingSavesAreAlwaysReadFresh) {
    Helper other = StartHelper(Args({"alternate", "R"}), {}, true);
    for (int n = 0; n < 1000; n += 2) {
        {
            LRecord mine;
            table.OpenOrCreateRecord(mine, "R");
            if (n) {
                ASSERT_EQ(n - 1, mine.GetInt("Value", -1));
            }
            char text[16];
            snprintf(text, sizeof text, "%06d", n);
            mine.SetString("Value", text);
            ASSERT_TRUE(mine.Flush());
        }
        std::string line = std::to_string(n) + "\n";
        ASSERT_EQ(ssize_t(line.size()), write(other.in, line.data(), line.size()));
        ASSERT_EQ(std::to_string(n + 1), ReadLine(other));
        // A walk takes unchanged files from memory without opening them.
        LRecord walked;
        LRecordEnumerator walk(table, walked);
        ASSERT_TRUE(walked.IsBound());
        ASSERT_EQ(n + 1, walked.GetInt("Value", -1));
    }
    int status = -1;
    FinishHelper(other, &status);
    EXPECT_EQ(0, status);
}

TEST_F(RecordProcesses, ASaveWithinTheClockStepOfAWalkIsSeen) { ChangesRightAfterAReadAreSeen("s"); }

// The new file may get the inode number the deleted one freed, with the same size and
// times: only the settled rule tells them apart.
TEST_F(RecordProcesses, DeleteAndCreateOfOneNameWithinAClockStepIsSeen) { ChangesRightAfterAReadAreSeen("r"); }

TEST_F(RecordProcesses, SyncNoticeNamesTheChangedFile) {
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    std::string socketPath = std::string(caches.GetText()) + "/.spipe.SolquenOrvanta";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, listen(listener, 8));
    RecordStoreSetSyncActiveProbe([] { return true; });
    LRecord r;
    table.BindRecord(r, "N 1");
    r.SetString("a", "1");
    ASSERT_TRUE(r.Flush());
    int client = accept(listener, nullptr, nullptr);
    ASSERT_GE(client, 0);
    char message[260];
    size_t got = 0;
    ssize_t n;
    while (got < sizeof message && (n = read(client, message + got, sizeof message - got)) > 0) got += size_t(n);
    EXPECT_EQ(260u, got);
    EXPECT_EQ(Folder() + "/Invoices/N%201.dat", std::string(message));
    close(client);
    close(listener);
    // With nobody listening a save goes on as before.
    unlink(socketPath.c_str());
    r.SetString("a", "2");
    EXPECT_TRUE(r.Flush());
}

}  // namespace
