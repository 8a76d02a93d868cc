// Reading, saving, merging, numbering, renaming, deleting and walking records of one
// table within one process.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecordValue.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "support/RecordValues.h"

namespace {
using recordstest::StoreTest;
using testsupport::ReadFile;
using testsupport::WriteFile;

class RecordTable : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        table.Open(Folder().c_str(), "Customers", "ID");
    }
    std::string FileOf(const char* escapedName) const { return TablePath("Customers") + "/" + escapedName + ".dat"; }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        DIR* d = opendir(table.GetPath());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (e->d_name[0] != '.' || strlen(e->d_name) > 2) names.insert(e->d_name);
        if (d) closedir(d);
        names.erase(".");
        names.erase("..");
        return names;
    }
    bool WalkUntilTrusted() { return recordstest::WalkUntilTrusted(table); }
    LRecordTable table;
};

TEST_F(RecordTable, OpenMakesAPrivateFolder) {
    struct stat st;
    ASSERT_EQ(0, stat(table.GetPath(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    EXPECT_STREQ("Customers", table.GetName());
}

TEST_F(RecordTable, SaveAndReadBack) {
    {
        LRecord r;
        table.BindRecord(r, "A&B 1");
        r.SetString("Name", "山田");
        r.SetInt("Terms", 30);
        EXPECT_TRUE(r.Flush());
    }
    EXPECT_EQ("Name=%E5%B1%B1%E7%94%B0&Terms=30", ReadFile(FileOf("A%26B%201")));
    struct stat st;
    ASSERT_EQ(0, stat(FileOf("A%26B%201").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "A&B 1"));
    EXPECT_EQ(30, r.GetInt("Terms", 0));
    EXPECT_FALSE(r.IsDirty());
    EXPECT_TRUE(table.RecordExists("A&B 1"));
    EXPECT_FALSE(table.OpenRecord(r, "missing"));
    EXPECT_FALSE(r.IsBound());
    EXPECT_FALSE(table.OpenRecord(r, ""));
}

TEST_F(RecordTable, LargeRecordsReadWhole) {
    std::string big(100000, 'z');
    {
        LRecord r;
        table.BindRecord(r, "Big");
        r.SetString("Notes", big.c_str());
        r.SetString("After", "end");
    }
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "Big"));
    LStringLongTemplate<char> notes;
    r.GetLongString("Notes", "", notes);
    EXPECT_EQ(big, notes.GetText());
    EXPECT_EQ(1, r.HasValue("After"));
}

TEST_F(RecordTable, EmptyRecordsAreEmptyFiles) {
    LRecord r;
    table.BindRecord(r, "Blank");
    r.SetString("X", "1");
    r.RemoveValue("X");
    ASSERT_TRUE(r.Flush());
    EXPECT_EQ("", ReadFile(FileOf("Blank")));
    ASSERT_TRUE(table.OpenRecord(r, "Blank"));
    EXPECT_EQ(nullptr, r.GetValues());
}

TEST_F(RecordTable, UnchangedSetWritesNothing) {
    ASSERT_TRUE(WriteFile(FileOf("R"), "A=1"));
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "R"));
    r.SetString("A", "1");
    r.SetInt("A", 1);
    EXPECT_FALSE(r.IsDirty());
    // Another writer changes the file; closing the untouched record must not undo it.
    ASSERT_TRUE(WriteFile(FileOf("R"), "A=2"));
    r.Close();
    EXPECT_EQ("A=2", ReadFile(FileOf("R")));
}

TEST_F(RecordTable, MergeKeepsOtherWritersValues) {
    ASSERT_TRUE(WriteFile(FileOf("R"), "x=1&z=1&gone=1"));
    LRecord mine;
    ASSERT_TRUE(table.OpenRecord(mine, "R"));
    // Another writer changes x, adds y and drops "gone" meanwhile.
    ASSERT_TRUE(WriteFile(FileOf("R"), "x=2&z=1&y=new"));
    mine.SetString("z", "mine");
    ASSERT_TRUE(mine.Flush());
    EXPECT_EQ("x=2&z=mine&gone=1&y=new", ReadFile(FileOf("R")));
    EXPECT_EQ(2, mine.GetInt("x", 0));
    EXPECT_FALSE(mine.IsDirty());
}

TEST_F(RecordTable, RemovedValueStaysOutAcrossSaves) {
    ASSERT_TRUE(WriteFile(FileOf("R"), "a=1&b=2"));
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "R"));
    r.RemoveValue("a");
    ASSERT_TRUE(r.Flush());
    EXPECT_EQ("b=2", ReadFile(FileOf("R")));
    r.SetString("b", "3");
    ASSERT_TRUE(r.Flush());
    EXPECT_EQ("b=3", ReadFile(FileOf("R")));
}

TEST_F(RecordTable, NewRecordsTakeTheFirstFreeNumber) {
    ASSERT_TRUE(WriteFile(FileOf("1"), "a=1"));
    ASSERT_TRUE(WriteFile(FileOf("3"), "a=3"));
    const char* expected[] = {"2", "4", "5"};
    for (const char* id : expected) {
        LRecord r;
        table.NewRecord(r);
        EXPECT_TRUE(r.IsBound());
        EXPECT_STREQ("", r.GetId());
        r.SetString("a", "new");
        ASSERT_TRUE(r.Flush());
        EXPECT_STREQ(id, r.GetId());
    }
    EXPECT_EQ("a=new", ReadFile(FileOf("2")));
    // Nothing but records is left in the folder.
    EXPECT_EQ((std::set<std::string>{"1.dat", "2.dat", "3.dat", "4.dat", "5.dat"}), Entries());
}

// Numbering from the names a walk listed (no read of the folder) finds the same first
// free number as reading the folder would.
TEST_F(RecordTable, NewRecordsAfterAWalkOfATrustedFolderTakeTheFirstFreeNumber) {
    for (const char* id : {"1", "2", "4", "6", "x"}) ASSERT_TRUE(WriteFile(FileOf(id), "a=1"));
    ASSERT_TRUE(WalkUntilTrusted());
    for (const char* id : {"3", "5", "7"}) {
        LRecord r;
        table.NewRecord(r);
        r.SetString("a", "new");
        ASSERT_TRUE(r.Flush());
        EXPECT_STREQ(id, r.GetId());
    }
}

// Records of one folder taken from memory by a walk of the trusted folder: each answers
// with its own values whatever names the others have (the same names in another order,
// a name twice: the first counts), copies keep every value in order, and a record this
// process saves while the walk is on is met as saved.
TEST_F(RecordTable, AWalkOfATrustedFolderGivesEachRecordItsOwnValues) {
    const std::map<std::string, std::string> files = {
        {"1", "a=1&b=2&c=3"}, {"2", "a=4&b=5&c=6"}, {"3", "c=7&b=8&a=9"}, {"4", "a=first&a=second&d=%E6%A0%AA"},
        {"5", "a=1&b=2&c=3&e="}};
    for (const auto& [id, text] : files) ASSERT_TRUE(WriteFile(FileOf(id.c_str()), text));
    ASSERT_TRUE(WalkUntilTrusted());
    std::map<std::string, std::string> seen;
    std::string later;
    LRecord r;
    LRecordEnumerator walk(table, r);
    for (bool saved = false; r.IsBound(); walk.Next(r)) {
        if (!saved) {
            // Whichever record comes first, the one after it in the listing is changed now.
            LRecord other;
            later = strcmp(r.GetId(), "5") == 0 ? "1" : "5";
            ASSERT_TRUE(table.OpenRecord(other, later.c_str()));
            other.SetString("e", "saved");
            ASSERT_TRUE(other.Flush());
            saved = true;
        }
        char a[260], b[260], d[260], e[260];
        r.GetString("a", "-", a);
        r.GetString("b", "-", b);
        r.GetString("d", "-", d);
        r.GetString("e", "-", e);
        seen[r.GetId()] = std::string(a) + "," + b + "," + d + "," + e + "," + std::to_string(r.GetInt("c", -1));
        // A name asked through one buffer that holds another name the next time.
        char which[2] = "a", viaBuffer[260];
        r.GetString(which, "-", viaBuffer);
        EXPECT_STREQ(a, viaBuffer);
        which[0] = 'b';
        r.GetString(which, "-", viaBuffer);
        EXPECT_STREQ(b, viaBuffer);
        if (strcmp(r.GetId(), "4") == 0) {
            std::string names;
            for (LRecordValue* v = r.GetValues(); v; v = v->next) names += std::string(v->name) + v->text.GetText() + ";";
            EXPECT_EQ("afirst;asecond;d株;", names);
        }
    }
    std::map<std::string, std::string> expected = {{"1", "1,2,-,-,3"},
                                                   {"2", "4,5,-,-,6"},
                                                   {"3", "9,8,-,-,7"},
                                                   {"4", "first,-,株,-,-1"},
                                                   {"5", "1,2,-,,3"}};
    expected[later] = "1,2,-,saved,3";
    EXPECT_EQ(expected, seen);
}

// Keys remember a name's place in the last shape they met: records of other shapes,
// names a shape lacks or holds twice, and records holding their own values must still
// answer as reads by name do.
TEST_F(RecordTable, KeyedReadsAnswerAsReadsByName) {
    const std::map<std::string, std::string> files = {{"1", "a=1&b=22&c=3"},  {"2", "a=4&b=5&c=6"},
                                                      {"3", "c=7&b=-8&a=9"},  {"4", "a=%E6%A0%AA&a=2&d=x%00y"},
                                                      {"5", "b=99999999999&a="}, {"6", "a=1&b=22&c=3"}};
    for (const auto& [id, text] : files) ASSERT_TRUE(WriteFile(FileOf(id.c_str()), text));
    ASSERT_TRUE(WalkUntilTrusted());
    const char* names[] = {"a", "b", "c", "d", "missing"};
    static const LRecordValueKey keys[] = {LRecordValueKey("a"), LRecordValueKey("b"), LRecordValueKey("c"),
                                           LRecordValueKey("d"), LRecordValueKey("missing")};
    auto compare = [&](const LRecord& r) {
        for (int i = 0; i < 5; i++) {
            SCOPED_TRACE(std::string(r.GetId()) + " " + names[i]);
            EXPECT_EQ(r.GetInt(names[i], -7), r.GetInt(keys[i], -7));
            EXPECT_EQ(r.GetInt64(names[i], -7), r.GetInt64(keys[i], -7));
            EXPECT_EQ(r.GetBool(names[i], 1), r.GetBool(keys[i], 1));
            LStringLongTemplate<char> byName;
            r.GetLongString(names[i], "<none>", byName);
            uint64_t length = 0;
            const char* text = r.PeekText(keys[i], length);
            EXPECT_EQ(std::string(byName.GetText(), byName.GetLength()),
                      text ? std::string(text, length) : std::string("<none>"));
        }
    };
    for (int pass = 0; pass < 2; pass++) {
        int seen = 0;
        LRecord r;
        LRecordEnumerator walk(table, r);
        for (; r.IsBound(); walk.Next(r), seen++) compare(r);
        EXPECT_EQ(6, seen);
    }
    LRecord own;
    ASSERT_TRUE(table.OpenRecord(own, "3"));
    own.SetString("b", "41");
    own.RemoveValue("c");
    compare(own);
    EXPECT_EQ(41, own.GetInt64(keys[1], 0));
    EXPECT_EQ(-1, own.GetInt(keys[2], -1));
}

TEST_F(RecordTable, NewRecordInAMissingFolderFailsAndKeepsItsValues) {
    LRecordTable gone;
    gone.Open((Folder() + "/no/such").c_str(), "T", "ID");
    LRecord r;
    gone.NewRecord(r);
    r.SetString("a", "1");
    EXPECT_FALSE(r.Flush());
    EXPECT_TRUE(r.IsDirty());
    EXPECT_TRUE(r.FindValue("a")->dirty);
    r.Close();  // tries once more, then lets go
}

// A table's folder is made once a process: one removed afterwards (a business deleted
// and made again under the same name) is made again by the first save into it.
TEST_F(RecordTable, ASaveMakesAgainAFolderRemovedAfterItsTableWasOpened) {
    const std::function<bool(LRecordTable&)> saves[] = {
        [](LRecordTable& t) {
            LRecord r;
            t.BindRecord(r, "named");
            r.SetString("a", "1");
            return r.Flush();
        },
        [](LRecordTable& t) {
            LRecord r;
            t.NewRecord(r);
            r.SetString("a", "1");
            return r.Flush() && strcmp(r.GetId(), "1") == 0;
        },
        [](LRecordTable& t) { return testsupport::AddUnderLock(t, "counter", "Count", 1); },
    };
    for (const auto& save : saves) {
        ASSERT_EQ(0, rmdir(table.GetPath()));
        LRecordTable again;
        again.Open(Folder().c_str(), "Customers", "ID");
        EXPECT_TRUE(save(again));
        struct stat st;
        ASSERT_EQ(0, stat(again.GetPath(), &st));
        EXPECT_EQ(0700u, st.st_mode & 0777);
        std::filesystem::remove_all(again.GetPath());
        ASSERT_EQ(0, mkdir(again.GetPath(), 0700));
    }
}

TEST_F(RecordTable, RenameMovesTheFileButNeverOverwrites) {
    ASSERT_TRUE(WriteFile(FileOf("Old"), "a=1"));
    ASSERT_TRUE(WriteFile(FileOf("Taken"), "t=1"));
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "Old"));
    EXPECT_TRUE(r.SetId("Taken"));
    r.SetString("a", "2");
    ASSERT_TRUE(r.Flush());
    EXPECT_EQ("a=2", ReadFile(FileOf("Old")));
    EXPECT_EQ("t=1", ReadFile(FileOf("Taken")));
    EXPECT_STREQ("Taken", r.GetId());

    EXPECT_TRUE(r.SetId("New/Name"));
    ASSERT_TRUE(r.Flush());
    EXPECT_FALSE(table.RecordExists("Old"));
    EXPECT_EQ("a=2", ReadFile(FileOf("New%2FName")));
}

TEST_F(RecordTable, LongIdsAreRefusedNotCut) {
    // The file name is what must fit (251 escaped bytes and ".dat"), not the whole path.
    std::string longest(kRecordEscapedIdMax, 'x'), tooLong(kRecordEscapedIdMax + 1, 'x');
    char path[kRecordPathSize];
    EXPECT_TRUE(table.GetRecordPath(path, longest.c_str()));
    EXPECT_FALSE(table.GetRecordPath(path, tooLong.c_str()));
    EXPECT_STREQ("", path);
    // A caller's buffer too small for the path gets nothing, never a cut path.
    char small[260];
    EXPECT_FALSE(table.GetRecordPath(small, std::string(300 - strlen(table.GetPath()), 'y').c_str()));
    EXPECT_STREQ("", small);

    LRecord r;
    table.BindRecord(r, tooLong.c_str());
    r.SetString("a", "1");
    EXPECT_FALSE(r.Flush());
    EXPECT_TRUE(r.IsDirty());
    r.Close();

    // Two long ids that share their first bytes must not share a file.
    LRecord a;
    table.BindRecord(a, (longest + "a").c_str());
    a.SetString("v", "a");
    EXPECT_FALSE(a.Flush());
    a.Close();
    EXPECT_TRUE(Entries().empty());

    // Whatever the folder, no escaped name beyond 251 bytes is taken as an id.
    LRecord named;
    table.BindRecord(named, "short");
    EXPECT_FALSE(named.SetId(std::string(84, '/').c_str()));
    EXPECT_TRUE(named.SetId(std::string(83, '/').c_str()));
    named.Close();
}

// A business folder named after its company, deep in the user's library: record paths
// beyond 259 bytes are written, read, walked, renamed, counted and removed whole.
TEST_F(RecordTable, ADeepDataFolderTakesRecordsUpToTheFileNameLimit) {
    std::string deep = Folder();
    while (deep.size() < 400) deep += "/ビジネスデータ";
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    LRecordTable customers;
    customers.Open(deep.c_str(), "Customers", "ID");
    std::string kanji26;
    for (int i = 0; i < 26; i++) kanji26 += "株";
    LRecord r;
    customers.BindRecord(r, kanji26.c_str());
    r.SetString("Phone", "03");
    ASSERT_TRUE(r.Flush());
    r.Close();
    char path[kRecordPathSize];
    ASSERT_TRUE(customers.GetRecordPath(path, kanji26.c_str()));
    EXPECT_GT(strlen(path), 600u);
    EXPECT_EQ("Phone=03", ReadFile(path));

    ASSERT_TRUE(customers.OpenRecord(r, kanji26.c_str()));
    EXPECT_TRUE(r.SetId((kanji26 + "x").c_str()));
    r.SetString("Phone", "04");
    ASSERT_TRUE(r.Flush());
    r.Close();
    EXPECT_FALSE(customers.RecordExists(kanji26.c_str()));
    int64_t count = 0;
    ASSERT_TRUE(testsupport::AddUnderLock(customers, (kanji26 + "x").c_str(), "Count", 2, &count));
    EXPECT_EQ(2, count);
    LRecord numbered;
    customers.NewRecord(numbered);
    numbered.SetString("a", "1");
    ASSERT_TRUE(numbered.Flush());
    EXPECT_STREQ("1", numbered.GetId());
    numbered.Close();

    std::map<std::string, std::string> walked;
    LRecord w;
    LRecordEnumerator* walk = customers.EnumerateRecords(w);
    for (; w.IsBound(); walk->Next(w)) {
        char phone[260];
        w.GetString("Phone", "-", phone);
        walked[w.GetId()] = std::string(phone) + "/" + std::to_string(w.GetInt("Count", 0));
    }
    delete walk;
    EXPECT_EQ((std::map<std::string, std::string>{{"1", "-/0"}, {kanji26 + "x", "04/2"}}), walked);
    EXPECT_TRUE(customers.DeleteRecord("1"));
    EXPECT_FALSE(customers.RecordExists("1"));

    // A folder path that no path can hold leaves the table closed: nothing is cut.
    LRecordTable tooDeep;
    tooDeep.Open(std::string(kRecordPathSize, 'd').c_str(), "Customers", "ID");
    EXPECT_STREQ("", tooDeep.GetPath());
    LRecord lost;
    tooDeep.BindRecord(lost, "A");
    lost.SetString("a", "1");
    EXPECT_FALSE(lost.Flush());
    lost.Close();
}

TEST_F(RecordTable, DeleteRemovesTheFile) {
    ASSERT_TRUE(WriteFile(FileOf("R"), "a=1"));
    EXPECT_TRUE(table.DeleteRecord("R"));
    EXPECT_FALSE(table.RecordExists("R"));
    EXPECT_FALSE(table.DeleteRecord("R"));
}

// A delete on condition asks the record as its file holds it under the lock: a save
// that replaced the file while the delete waited is what it asks, and is kept.
TEST_F(RecordTable, DeleteIfAsksTheFileUnderItsLock) {
    auto marked = [](const LRecord& record) { return record.GetInt("mark", 0) == 1; };
    ASSERT_TRUE(WriteFile(FileOf("R"), "mark=0"));
    EXPECT_FALSE(table.DeleteRecordIfWith("R", marked));
    EXPECT_TRUE(table.RecordExists("R"));
    ASSERT_TRUE(WriteFile(FileOf("R"), "mark=1"));
    EXPECT_TRUE(table.DeleteRecordIfWith("R", marked));
    EXPECT_FALSE(table.RecordExists("R"));
    EXPECT_FALSE(table.DeleteRecordIfWith("R", marked)) << "nothing to delete";

    ASSERT_TRUE(WriteFile(FileOf("R"), "mark=1"));
    int held = open(FileOf("R").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    std::atomic<int> deleted{-1};
    std::thread waiting([&] { deleted = table.DeleteRecordIfWith("R", marked) ? 1 : 0; });
    // The holder saves as the store does, by a new file renamed over the record.
    ASSERT_TRUE(WriteFile(FileOf("R") + ".tmp", "mark=0"));
    ASSERT_EQ(rename((FileOf("R") + ".tmp").c_str(), FileOf("R").c_str()), 0);
    close(held);
    waiting.join();
    EXPECT_EQ(deleted.load(), 0);
    EXPECT_TRUE(table.RecordExists("R"));
}

TEST_F(RecordTable, OpenOrCreateBindsEitherWay) {
    LRecord r;
    table.OpenOrCreateRecord(r, "New");
    EXPECT_TRUE(r.IsBound());
    r.Close();  // nothing changed: no file
    EXPECT_FALSE(table.RecordExists("New"));
    ASSERT_TRUE(WriteFile(FileOf("Old"), "a=1"));
    table.OpenOrCreateRecord(r, "Old");
    EXPECT_EQ(1, r.GetInt("a", 0));
}

TEST_F(RecordTable, EnumerationGivesBackEveryId) {
    const char* ids[] = {"plain", "with space", "a/b", "1+1", "50%", "A&B=C", "請求書-1", "!-._~"};
    for (const char* id : ids) {
        LRecord r;
        table.BindRecord(r, id);
        r.SetString("Id", id);
    }
    ASSERT_TRUE(WriteFile(TablePath("Customers") + "/notes.txt", "x"));
    ASSERT_TRUE(WriteFile(TablePath("Customers") + "/__MACOSX.dat", "x=1"));
    std::set<std::string> seen;
    LRecord r;
    LRecordEnumerator* walk = table.EnumerateRecords(r);
    while (r.IsBound()) {
        char stored[260];
        r.GetString("Id", "", stored);
        EXPECT_STREQ(stored, r.GetId());
        seen.insert(r.GetId());
        walk->Next(r);
    }
    walk->DeleteThis();
    EXPECT_EQ(std::set<std::string>(std::begin(ids), std::end(ids)), seen);
}

TEST_F(RecordTable, EnumerationSavesChangesAndEndsUnbound) {
    LRecord r;
    {
        LRecordEnumerator empty(table, r);
        EXPECT_FALSE(r.IsBound());
    }
    ASSERT_TRUE(WriteFile(FileOf("1"), "n=1"));
    ASSERT_TRUE(WriteFile(FileOf("2"), "n=2"));
    LRecordEnumerator walk(table, r);
    while (r.IsBound()) {
        r.SetInt("n", r.GetInt("n", 0) * 10);
        walk.Next(r);
    }
    EXPECT_EQ("n=10", ReadFile(FileOf("1")));
    EXPECT_EQ("n=20", ReadFile(FileOf("2")));
}

// Walks keep the records they read in memory once the files are older than the file
// system's clock step: a later walk must still follow every save, delete, rename and
// new record, and names that are no record file stay out.
TEST_F(RecordTable, RepeatedWalksFollowEveryChange) {
    auto walkAll = [&] {
        std::map<std::string, int> seen;
        LRecord r;
        LRecordEnumerator walk(table, r);
        while (r.IsBound()) {
            seen[r.GetId()] = r.GetInt("n", -1);
            walk.Next(r);
        }
        return seen;
    };
    for (int n = 1; n <= 5; n++) ASSERT_TRUE(WriteFile(FileOf(std::to_string(n).c_str()), "n=" + std::to_string(n)));
    // Another spelling of the name of a record "l" that has no file, and a capital extension.
    ASSERT_TRUE(WriteFile(FileOf("%6C"), "n=99"));
    ASSERT_TRUE(WriteFile(TablePath("Customers") + "/Z.DAT", "n=98"));
    const std::map<std::string, int> first = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}};
    usleep(250000);
    EXPECT_EQ(first, walkAll());
    EXPECT_EQ(first, walkAll());

    ASSERT_TRUE(testsupport::AddUnderLock(table, "2", "n", 18));
    ASSERT_TRUE(table.DeleteRecord("3"));
    {
        LRecord r;
        ASSERT_TRUE(table.OpenRecord(r, "4"));
        ASSERT_TRUE(r.SetId("four"));
        ASSERT_TRUE(r.Flush());
        table.BindRecord(r, "6");
        r.SetInt("n", 6);
        ASSERT_TRUE(r.Flush());
    }
    const std::map<std::string, int> second = {{"1", 1}, {"2", 20}, {"5", 5}, {"6", 6}, {"four", 4}};
    EXPECT_EQ(second, walkAll());
    usleep(250000);
    EXPECT_EQ(second, walkAll());
    EXPECT_EQ(second, walkAll());
    ASSERT_TRUE(testsupport::AddUnderLock(table, "1", "n", 10));
    EXPECT_EQ(11, walkAll()["1"]);
}

// Records of a settled folder come from memory, sharing the cached values until they
// are changed: every value must still be there when such a record is changed, copied,
// renamed or saved during a walk.
TEST_F(RecordTable, RecordsTakenFromMemoryChangeAndSaveWhole) {
    ASSERT_TRUE(WriteFile(FileOf("A"), "a=1&b=%E6%A0%AA&long=" + std::string(3000, 'x')));
    ASSERT_TRUE(WriteFile(FileOf("B"), "a=2&b=two&empty="));
    usleep(250000);
    for (int pass = 0; pass < 2; pass++) {  // the second walk trusts the folder
        LRecord r;
        LRecordEnumerator walk(table, r);
        while (r.IsBound()) walk.Next(r);
    }
    LRecord a;
    ASSERT_TRUE(table.OpenRecord(a, "A"));
    char text[260];
    a.GetString("b", "", text);
    EXPECT_STREQ("株", text);
    LStringLongTemplate<char> longText;
    a.GetLongString("long", "", longText);
    EXPECT_EQ(3000u, longText.GetLength());
    EXPECT_FALSE(a.HasValue("missing"));
    LRecord copy;
    table.BindRecord(copy, "C");
    copy.CopyValuesFrom(a);
    ASSERT_TRUE(copy.Flush());
    EXPECT_EQ(ReadFile(FileOf("A")), ReadFile(FileOf("C")));
    ASSERT_TRUE(a.SetId("A2"));
    ASSERT_TRUE(a.Flush());
    EXPECT_EQ(ReadFile(FileOf("C")), ReadFile(FileOf("A2")));
    {
        LRecord r;
        LRecordEnumerator walk(table, r);
        for (; r.IsBound(); walk.Next(r))
            if (strcmp(r.GetId(), "B") == 0) r.SetString("c", "3");
    }
    EXPECT_EQ("a=2&b=two&empty=&c=3", ReadFile(FileOf("B")));
}

// A read by id in a folder changed since its last walk: a record file that is still the
// one read before comes from memory (a writer's lock on it does not hold the read up),
// and one replaced since is read again.
TEST_F(RecordTable, AReadByIdInAChangedFolderTakesAnUnchangedFileFromMemory) {
    ASSERT_TRUE(WriteFile(FileOf("A"), "a=1"));
    ASSERT_TRUE(WriteFile(FileOf("B"), "b=1"));
    usleep(250000);
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "A"));
    ASSERT_TRUE(table.OpenRecord(r, "B"));
    r.SetString("b", "2");
    ASSERT_TRUE(r.Flush());
    r.Close();

    int held = open(FileOf("A").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, flock(held, LOCK_EX));
    ASSERT_TRUE(table.OpenRecord(r, "A"));
    EXPECT_EQ(1, r.GetInt("a", 0));
    ASSERT_TRUE(table.OpenRecord(r, "B"));
    EXPECT_EQ(2, r.GetInt("b", 0));
    close(held);

    // Replaced by another writer (a new file, as every save makes): read from the file.
    ASSERT_TRUE(WriteFile(FileOf("A.new"), "a=3"));
    ASSERT_EQ(0, rename(FileOf("A.new").c_str(), FileOf("A").c_str()));
    ASSERT_TRUE(table.OpenRecord(r, "A"));
    EXPECT_EQ(3, r.GetInt("a", 0));
    EXPECT_FALSE(table.OpenRecord(r, "Missing"));
}

// Each way this process writes a record leaves what it wrote in memory: read back by id
// and walked while another descriptor holds the file's lock beyond the budget (a read
// from disk would fail), exactly as the file holds it; a file replaced by another writer
// afterwards is read from disk.
TEST_F(RecordTable, WhatThisProcessWritesIsReadBackFromMemory) {
    struct Case {
        const char* what;
        std::function<std::string()> write;  // the id written
        const char* expected;                // the file's text afterwards
    };
    const Case cases[] = {
        {"save merging the file", [&] {
             EXPECT_TRUE(WriteFile(FileOf("M"), "keep=1&drop=x&c=old"));
             LRecord r;
             EXPECT_TRUE(table.OpenRecord(r, "M"));
             r.RemoveValue("drop");
             r.SetString("c", "new&=%");
             EXPECT_TRUE(r.Flush());
             return std::string("M");
         },
         "keep=1&c=new%26%3D%25"},
        {"save of a new name", [&] {
             LRecord r;
             table.BindRecord(r, "N");
             r.SetString("n", "1");
             EXPECT_TRUE(r.Flush());
             return std::string("N");
         },
         "n=1"},
        {"new numbered record", [&] {
             LRecord r;
             table.NewRecord(r);
             r.SetString("k", "v");
             EXPECT_TRUE(r.Flush());
             return std::string(r.GetId());
         },
         "k=v"},
        {"update under lock", [&] {
             EXPECT_TRUE(testsupport::AddUnderLock(table, "U", "Count", 5));
             EXPECT_TRUE(testsupport::AddUnderLock(table, "U", "Count", 2));
             return std::string("U");
         },
         "Count=7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string id = c.write();
        std::string file = FileOf(id.c_str());
        ASSERT_EQ(c.expected, ReadFile(file));
        LRecord fromFile;
        ASSERT_TRUE(fromFile.ReadFile(file.c_str()));

        int held = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(0, flock(held, LOCK_EX));
        LRecord r;
        ASSERT_TRUE(table.OpenRecord(r, id.c_str()));
        for (const LRecordValue* v = fromFile.GetValues(); v; v = v->next) {
            char text[260];
            r.GetString(v->name, "(missing)", text);
            EXPECT_STREQ(v->text.GetText(), text) << v->name;
        }
        EXPECT_FALSE(r.HasValue("drop"));
        r.Close();
        bool walked = false;
        LRecord w;
        for (LRecordEnumerator walk(table, w); w.IsBound(); walk.Next(w)) walked |= id == w.GetId();
        EXPECT_TRUE(walked);
        close(held);

        std::string replacement = std::string(c.expected).replace(0, 1, "z");
        ASSERT_TRUE(WriteFile(file + ".new", replacement));
        ASSERT_EQ(0, rename((file + ".new").c_str(), file.c_str()));
        ASSERT_TRUE(table.OpenRecord(r, id.c_str()));
        EXPECT_TRUE(r.HasValue(replacement.substr(0, replacement.find('=')).c_str()));
    }
}

TEST_F(RecordTable, UpdateUnderLockCreatesAndAdds) {
    int64_t value = 0;
    EXPECT_TRUE(testsupport::AddUnderLock(table, "Counter", "Number", 5, &value));
    EXPECT_EQ(5, value);
    EXPECT_TRUE(testsupport::AddUnderLock(table, "Counter", "Number", -2, &value));
    EXPECT_EQ(3, value);
    EXPECT_TRUE(table.UpdateRecordWith("Counter", [](LRecord& r) {
        r.SetDouble("Qty", 1.25);
        return true;
    }));
    EXPECT_EQ("Number=3&Qty=1.250000", ReadFile(FileOf("Counter")));
    // A declined update writes nothing.
    EXPECT_FALSE(table.UpdateRecordWith("Counter", [](LRecord& r) {
        r.SetString("Number", "99");
        return false;
    }));
    EXPECT_EQ("Number=3&Qty=1.250000", ReadFile(FileOf("Counter")));
}

TEST_F(RecordTable, AnUpdateIsNotUndoneByAnOlderObject) {
    ASSERT_TRUE(WriteFile(FileOf("Inv"), "AmountPaid=0&Note=a"));
    LRecord editor;
    ASSERT_TRUE(table.OpenRecord(editor, "Inv"));
    ASSERT_TRUE(testsupport::AddUnderLock(table, "Inv", "AmountPaid", 500));
    editor.SetString("Note", "b");
    ASSERT_TRUE(editor.Flush());
    EXPECT_EQ("AmountPaid=500&Note=b", ReadFile(FileOf("Inv")));
}

TEST_F(RecordTable, SyncNoticeOnlyWhileActive) {
    static int calls;
    calls = 0;
    RecordStoreSetSyncActiveProbe([] {
        calls++;
        return false;
    });
    LRecord r;
    table.BindRecord(r, "R");
    r.SetString("a", "1");
    ASSERT_TRUE(r.Flush());
    EXPECT_GE(calls, 1);
}

}  // namespace
