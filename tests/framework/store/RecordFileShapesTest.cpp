// What the store does with whatever lies under a record's name or a kept listing's
// name: a pipe, a device, a socket, a folder, a file bigger than any record. Nothing
// blocks, nothing is read beyond a record's bound, a save never merges with such a file,
// and a kept listing of any shape never gives values to a read for a write, nor to a
// walk unless this user's program wrote it (under the user's own key). And the temp
// files of saves that were cut off are removed by the table's next write, never while
// somebody still writes them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <dirent.h>

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LLog.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileIo.h"
#include "framework/store/LRecordKeptListing.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "tests/framework/store/StoreTestSupport.h"
#include "support/RecordValues.h"

namespace {
using namespace storetest;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Descriptors the planted files keep open (a lock held on a pipe), closed by the test.
std::vector<int> g_held;

struct Shape {
    const char* what;
    std::function<bool(const std::string& path)> make;
    bool damaged;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"a pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, true},
        {"a pipe whose lock another holds",
         [](const std::string& p) {
             int fd = mkfifo(p.c_str(), 0600) == 0 ? open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
             g_held.push_back(fd);
             return fd >= 0 && flock(fd, LOCK_EX) == 0;
         },
         true},
        {"a file of 120 MB", [](const std::string& p) { return testsupport::WriteSparseFile(p, 120ull << 20, "Description=big&"); },
         true},
        {"a file one byte beyond a record's bound",
         [](const std::string& p) { return testsupport::WriteSparseFile(p, kRecordFileBytesMax + 1, "Description=big&"); }, true},
        {"a symbolic link to a device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; },
         true},
        {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }, true},
        {"a socket",
         [](const std::string& p) {
             int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             if (fd < 0 || p.size() >= sizeof address.sun_path) return false;
             memcpy(address.sun_path, p.c_str(), p.size() + 1);
             g_held.push_back(fd);
             return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         },
         true},
        // Another local user's file, with the values of a record: it is not this
        // business's record, whoever wrote it, and never read or saved over.
        {"another user's record",
         [](const std::string& p) { return WriteFile(p, "Description=theirs") && chown(p.c_str(), 4242, 4242) == 0; },
         true},
        // A record without values, which a save fills as usual.
        {"an empty file", [](const std::string& p) { return WriteFile(p, ""); }, false},
    };
    return shapes;
}

class RecordFileShapes : public ::testing::Test {
protected:
    void SetUp() override {
        LSharedFolderPathCachedReset();
        RecordStoreSetLockTimeout(300);
    }
    void TearDown() override {
        RecordStoreSetLockTimeout(kRecordLockTimeoutMs);
        for (int fd : g_held)
            if (fd >= 0) close(fd);
        g_held.clear();
    }
    testsupport::ScopedUserHome home;
};

TEST_F(RecordFileShapes, AnythingButARecordFileReadsAsDamagedAndIsNeverWaitedForReadOrWritten) {
    PeakGrowth growth;
    for (const Shape& c : Shapes()) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data;
        LRecordTable items;
        items.Open(data.Path().c_str(), "Items", "ID");
        std::string path = data.Path() + "/Items/X.dat";
        ASSERT_TRUE(WriteFile(data.Path() + "/Items/1.dat", "Description=ok&Value=100"));
        ASSERT_TRUE(c.make(path));
        struct stat before;
        ASSERT_EQ(0, lstat(path.c_str(), &before));
        FinishesWithin([&] {
            LRecord record;
            ASSERT_TRUE(items.OpenRecord(record, "X"));
            EXPECT_EQ(c.damaged, record.IsDamaged());
            EXPECT_FALSE(record.HasValue("Description")) << "nothing of it is read";
            // Listed with the sound record, marked; the walk goes on past it.
            std::map<std::string, bool> walked;
            LRecord row;
            for (LRecordEnumerator walk(items, row); row.IsBound(); walk.Next(row)) walked[row.GetId()] = row.IsDamaged();
            EXPECT_EQ((std::map<std::string, bool>{{"1", false}, {"X", c.damaged}}), walked);

            // A save, an update under the lock and both bulk writers: refused for it alone.
            record.SetString("Description", "new");
            EXPECT_EQ(!c.damaged, record.Flush());
            EXPECT_EQ(c.damaged, record.IsDirty()) << "a refused save keeps its changes marked";
            EXPECT_EQ(!c.damaged, testsupport::AddUnderLock(items, "X", "Count", 1));
            LRecord x, one;
            items.BindRecord(x, "X");
            items.BindRecord(one, "1");
            x.SetString("Note", "a");
            one.SetString("Note", "a");
            LRecord* both[] = {&x, &one};
            EXPECT_EQ(c.damaged ? 1u : 2u, items.WriteRecords(both, 2));
            const char* ids[] = {"X", "1"};
            EXPECT_EQ(c.damaged ? 1u : 2u, items.UpdateRecordsWith(ids, 2, [](size_t, LRecord& r) {
                r.SetString("Note", "b");
                return true;
            }));
            x.Reset();
            record.Reset();
        });
        struct stat after;
        ASSERT_EQ(0, lstat(path.c_str(), &after));
        if (c.damaged) {
            EXPECT_EQ(before.st_ino, after.st_ino) << "never replaced";
            EXPECT_EQ(before.st_mode, after.st_mode);
            EXPECT_EQ(before.st_size, after.st_size);
        } else {
            // The batch's record held only its note: the file's values follow it.
            EXPECT_EQ("Note=b&Description=new&Count=1", ReadFile(path));
        }
        EXPECT_EQ("Note=b&Description=ok&Value=100", ReadFile(data.Path() + "/Items/1.dat"));
    }
    EXPECT_LT(growth.Kb(), kGrowthMaxKb);
}

// A table folder another user could change, or theirs, or a link to a folder elsewhere,
// each holding a record another user planted: the table is neither read nor written (no
// record, no walk, no save, no new record, nothing made in the folder), the log says
// which folder and why, and a link's target keeps what it held.
TEST_F(RecordFileShapes, ATableInAFolderOthersMayChangeIsNeitherReadNorWritten) {
    const struct {
        const char* what;
        const char* why;
        bool (*make)(const std::string& folder, const std::string& elsewhere);
    } kinds[] = {
        {"open to others", "は他のユーザーも書き込めます（0777）",
         [](const std::string& f, const std::string&) { return mkdir(f.c_str(), 0700) == 0 && chmod(f.c_str(), 0777) == 0; }},
        {"another user's", "は他のユーザー（uid 4242）の所有です",
         [](const std::string& f, const std::string&) {
             return mkdir(f.c_str(), 0700) == 0 && chown(f.c_str(), 4242, 4242) == 0;
         }},
        {"a link", "はシンボリックリンクです",
         [](const std::string& f, const std::string& e) { return symlink(e.c_str(), f.c_str()) == 0; }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        testsupport::TempDir data, logs;
        const std::string logFolder = LLogProgram().folder;
        LLogProgram().SetFolder(logs.Path().c_str());
        const std::string folder = data.Path() + "/Accounts", elsewhere = data.Path() + "/elsewhere";
        ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
        ASSERT_TRUE(kind.make(folder, elsewhere));
        const std::string planted = folder + "/evil%40example.jp.dat";
        ASSERT_TRUE(WriteFile(planted, "Password=x&Administrator=1"));
        ASSERT_EQ(0, chown(planted.c_str(), 4242, 4242));
        LRecordTable accounts;
        accounts.Open(data.Path().c_str(), "Accounts", "ID");
        LRecord record;
        EXPECT_FALSE(accounts.OpenRecord(record, "evil@example.jp"));
        LRecord row;
        int walked = 0;
        for (LRecordEnumerator walk(accounts, row); row.IsBound(); walk.Next(row)) walked++;
        EXPECT_EQ(0, walked);
        LRecord made;
        accounts.NewRecord(made);
        made.SetString("Password", "y");
        EXPECT_FALSE(made.Flush());
        accounts.BindRecord(made, "owner@example.jp");
        made.SetString("Password", "y");
        EXPECT_FALSE(made.Flush());
        made.Reset();
        EXPECT_FALSE(testsupport::AddUnderLock(accounts, "evil@example.jp", "Count", 1));
        DIR* dir = opendir(folder.c_str());
        ASSERT_NE(nullptr, dir);
        std::vector<std::string> names;
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
        EXPECT_EQ(std::vector<std::string>{"evil%40example.jp.dat"}, names);
        EXPECT_EQ("Password=x&Administrator=1", ReadFile(planted));
        std::string said;
        if (DIR* d = opendir(logs.Path().c_str())) {
            while (dirent* entry = readdir(d))
                if (entry->d_name[0] != '.') said += ReadFile(logs.Path() + "/" + entry->d_name);
            closedir(d);
        }
        EXPECT_NE(std::string::npos, said.find("フォルダ " + folder + " " + kind.why)) << said;
        LLogProgram().SetFolder(logFolder.c_str());
    }
}

// The program's log as its files in folder hold it.
std::string LoggedIn(const std::string& folder) {
    std::string said;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.') said += ReadFile(folder + "/" + entry->d_name);
        closedir(d);
    }
    return said;
}

// A folder made private while its tables are held (the desktop keeps its business's
// tables for its whole run): a table refused at its open, and a copy of it made then,
// read and write at once, as tables opened anew would. A record taken while refused
// holds none of the stored values and never writes over them. While refused, the log
// names the folder, never a long id. The data root open to others refuses the tables
// inside it as the data folder itself does.
TEST_F(RecordFileShapes, ATableRefusedWhileHeldWorksOnceItsFolderIsPrivateButNotARecordTakenMeanwhile) {
    for (bool dataRoot : {false, true}) {
        SCOPED_TRACE(dataRoot ? "the data root open to others" : "the data folder open to others");
        testsupport::ScopedUserHome home;
        testsupport::TempDir outside, logs;
        const std::string logFolder = LLogProgram().folder;
        LLogProgram().SetFolder(logs.Path().c_str());
        std::string data = outside.Path(), open = data;
        if (dataRoot) {
            LStringShortTemplate<char> root;
            ASSERT_TRUE(LDataRootPath(root));
            open = root.GetText();
            data = open + "/Shared";
            ASSERT_EQ(0, mkdir(data.c_str(), 0700));
        }
        testsupport::PutValue(data.c_str(), "Misc", "Invoice", "Number", "10050");
        ASSERT_EQ(0, chmod(open.c_str(), 0777));
        const std::string why = "フォルダ " + open + " は他のユーザーも書き込めます（0777）";

        LRecordRefusalScope refusals;
        LRecordTable misc;
        misc.OpenFolder(data.c_str(), "Misc");
        EXPECT_EQ(why, refusals.FirstRefused());
        LRecordTable copy = misc;
        LRecord blank;
        misc.OpenOrCreateRecord(blank, "Invoice");
        EXPECT_FALSE(blank.HasValue("Number"));
        blank.SetString("Number", "10000");
        EXPECT_FALSE(blank.Flush());
        EXPECT_FALSE(testsupport::AddUnderLock(misc, "Invoice", "Count", 1));
        std::string said = LoggedIn(logs.Path());
        EXPECT_NE(std::string::npos, said.find("Record Invoice of Misc not saved: " + why)) << said;
        EXPECT_NE(std::string::npos, said.find("Record Invoice of Misc not updated: " + why)) << said;
        EXPECT_EQ(std::string::npos, said.find("file name would be")) << said;

        ASSERT_EQ(0, chmod(open.c_str(), 0700));
        EXPECT_EQ("10050", testsupport::GetValue(data.c_str(), "Misc", "Invoice", "Number"));
        LRecord stored;
        ASSERT_TRUE(misc.OpenRecord(stored, "Invoice"));
        EXPECT_EQ(10050, stored.GetInt("Number", 0));
        EXPECT_TRUE(testsupport::AddUnderLock(copy, "Invoice", "Count", 1));
        LRecord made;
        copy.NewRecord(made);
        made.SetString("Kind", "new");
        EXPECT_TRUE(made.Flush());
        EXPECT_FALSE(blank.Flush());
        blank.Reset();
        EXPECT_EQ("Number=10050&Count=1", ReadFile(data + "/Misc/Invoice.dat"));
        said = LoggedIn(logs.Path());
        EXPECT_NE(std::string::npos, said.find("Record Invoice of Misc not saved: it was taken while its folder")) << said;
        LLogProgram().SetFolder(logFolder.c_str());
    }
}

constexpr int kForgedRecords = 30;

// The table "Invoices" in data with kForgedRecords records 1, 2, ..., each of the text
// given for its id.
bool OpenInvoices(const testsupport::TempDir& data, LRecordTable& invoices,
                  const std::function<std::string(const std::string& id)>& text) {
    invoices.Open(data.Path().c_str(), "Invoices", "ID");
    for (int i = 1; i <= kForgedRecords; i++)
        if (!WriteFile(data.Path() + "/Invoices/" + std::to_string(i) + ".dat", text(std::to_string(i)))) return false;
    return true;
}

// The values every record file of the folder holds, by id, as "Customer/Total".
std::map<std::string, std::string> FileValues(const LRecordTable& table, int count) {
    std::map<std::string, std::string> values;
    for (int i = 1; i <= count; i++) {
        char path[kRecordPathSize];
        table.GetRecordPath(path, std::to_string(i).c_str());
        std::string text = ReadFile(path);
        values[std::to_string(i)] = text;
    }
    return values;
}

// What a record shows: its "Customer" and "Total".
std::string Shown(const LRecord& record) {
    char customer[260];
    record.GetString("Customer", "", customer);
    return std::string(customer) + "/" + std::to_string(record.GetInt64("Total", -1));
}

// A listing of the table's files, each with forged values, stamped as the folder is and
// kept through the program's own writer.
bool ForgeListing(const LRecordTable& table) {
    struct stat folder;
    if (stat(table.GetPath(), &folder) != 0) return false;
    LRecordFolderListing forged;
    for (int i = 1; i <= kForgedRecords; i++) {
        std::string id = std::to_string(i), name = id + ".dat";
        struct stat file;
        if (stat((std::string(table.GetPath()) + "/" + name).c_str(), &file) != 0) return false;
        LRecordListedFile listed;
        listed.fileName = name;
        listed.id = id;
        listed.identity = LRecordFileIdentity::Of(file);
        listed.values.Take(RecordCachedValuesParse("Customer=forged&Total=999999"));
        forged.push_back(std::move(listed));
    }
    return RecordKeptListingWrite(table.GetPath(), LRecordFileIdentity::Of(folder), RecordWallClockNs(), forged);
}

// Runs run with key in the user's key file, and puts the user's key back after.
bool WithKey(const std::string& key, const std::function<bool()>& run) {
    char path[kRecordPathSize];
    if (!RecordKeptListingKeyPath(path, sizeof path)) return false;
    std::string own = ReadFile(path);
    bool ok = own.size() == 32 && WriteFile(path, key) && run();
    return WriteFile(path, own) && ok;
}

// The file of record 3 of table, which a link planted in place of a listing or a key
// leads to.
std::string RecordOf(const LRecordTable& table) { return std::string(table.GetPath()) + "/3.dat"; }

// Puts plant in place of the user's key.
bool AtKey(const std::function<bool(const std::string& key)>& plant) {
    char path[kRecordPathSize];
    return RecordKeptListingKeyPath(path, sizeof path) && unlink(path) == 0 && plant(path);
}

TEST_F(RecordFileShapes, AKeptListingOfAnyShapeNeverBlocksNorGivesValuesToAReadForAWrite) {
    constexpr int kRecords = kForgedRecords;
    struct Case {
        const char* what;
        // Puts the shape in place of the kept listing at path of table.
        std::function<bool(const std::string& path, const LRecordTable& table)> make;
        // Whether walks still show what the record files hold.
        bool walksShowFiles;
        // Whether a key of the user's own is in place after: nothing can be put over a
        // folder at the key's name, and walks then check their folders.
        bool keyMade = true;
    } cases[] = {
        {"a pipe",
         [](const std::string& path, const LRecordTable&) { return unlink(path.c_str()) == 0 && mkfifo(path.c_str(), 0600) == 0; },
         true},
        {"a sparse 2 GiB file with a listing's header",
         [](const std::string& path, const LRecordTable&) {
             std::string head = ReadFile(path).substr(0, 128);
             // The header's total size, which a listing must match (a size of its own).
             uint64_t total = 2ull << 30;
             memcpy(&head[16], &total, sizeof total);
             return head.size() == 128 && testsupport::WriteSparseFile(path, total, head);
         },
         true},
        {"a symbolic link to a record",
         [](const std::string& path, const LRecordTable& table) {
             return unlink(path.c_str()) == 0 && symlink(RecordOf(table).c_str(), path.c_str()) == 0;
         },
         true},
        {"a hard link to a record",
         [](const std::string& path, const LRecordTable& table) {
             return unlink(path.c_str()) == 0 && link(RecordOf(table).c_str(), path.c_str()) == 0;
         },
         true},
        {"a folder",
         [](const std::string& path, const LRecordTable&) { return unlink(path.c_str()) == 0 && mkdir(path.c_str(), 0700) == 0; },
         true},
        // The same at the user's key, which is then made anew where it can be.
        {"a pipe at the key",
         [](const std::string&, const LRecordTable&) {
             return AtKey([](const std::string& k) { return mkfifo(k.c_str(), 0600) == 0; });
         },
         true},
        {"a sparse 2 GiB file at the key",
         [](const std::string&, const LRecordTable&) {
             return AtKey([](const std::string& k) { return testsupport::WriteSparseFile(k, 2ull << 30, std::string(32, 'k')); });
         },
         true},
        {"a symbolic link to a record at the key",
         [](const std::string&, const LRecordTable& table) {
             return AtKey([&](const std::string& k) { return symlink(RecordOf(table).c_str(), k.c_str()) == 0; });
         },
         true},
        {"a hard link to a record at the key",
         [](const std::string&, const LRecordTable& table) {
             return AtKey([&](const std::string& k) { return link(RecordOf(table).c_str(), k.c_str()) == 0; });
         },
         true},
        {"a folder at the key",
         [](const std::string&, const LRecordTable&) {
             return AtKey([](const std::string& k) { return mkdir(k.c_str(), 0700) == 0; });
         },
         true, false},
        // Forged by the program's own writer, under whatever key lies in the user's
        // key file when it runs; the key then left as each case says.
        {"a listing forged under a key of the forger's own",
         [](const std::string&, const LRecordTable& table) {
             return WithKey(std::string(32, 'k'), [&] { return ForgeListing(table); });
         },
         true},
        {"a listing forged under the user's key, the key then removed",
         [](const std::string&, const LRecordTable& table) {
             char key[kRecordPathSize];
             return ForgeListing(table) && RecordKeptListingKeyPath(key, sizeof key) && unlink(key) == 0;
         },
         true},
        {"a listing forged under the user's key, the key then readable by others",
         [](const std::string&, const LRecordTable& table) {
             char key[kRecordPathSize];
             return ForgeListing(table) && RecordKeptListingKeyPath(key, sizeof key) && chmod(key, 0644) == 0;
         },
         true},
        // What the user's own program wrote is trusted by design: it may show its values
        // in lists, and nowhere else.
        {"a listing forged under the user's key",
         [](const std::string&, const LRecordTable& table) { return ForgeListing(table); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data;
        LRecordTable invoices;
        ASSERT_TRUE(OpenInvoices(data, invoices, [](const std::string& i) { return "Customer=c" + i + "&Total=" + i + "00"; }));
        // Walks until one of a settled folder keeps its listing.
        char kept[kRecordPathSize];
        ASSERT_TRUE(RecordKeptListingPath(invoices.GetPath(), kept, sizeof kept));
        for (int tries = 0; tries < 3000 && ReadFile(kept).empty(); tries++) {
            LRecord r;
            for (LRecordEnumerator walk(invoices, r); r.IsBound(); walk.Next(r)) {
            }
            if (ReadFile(kept).empty()) usleep(10000);
        }
        ASSERT_FALSE(ReadFile(kept).empty());
        ASSERT_TRUE(c.make(kept, invoices));
        std::map<std::string, std::string> files = FileValues(invoices, kRecords);

        std::string report = InAnotherProcess([&] {
            std::string wrong;
            PeakGrowth growth;
            LRecord r;
            int walked = 0;
            for (LRecordEnumerator walk(invoices, r); r.IsBound(); walk.Next(r)) {
                walked++;
                if (c.walksShowFiles && Shown(r) != "c" + std::string(r.GetId()) + "/" + r.GetId() + "00")
                    wrong += " walk " + std::string(r.GetId()) + ": " + Shown(r);
            }
            if (walked != kRecords) wrong += " walked " + std::to_string(walked);
            // An editor's load reads the file, whatever the walk was given.
            for (int i = 1; i <= kRecords; i++) {
                std::string id = std::to_string(i);
                LRecord editor;
                if (!invoices.OpenRecord(editor, id.c_str()) || Shown(editor) != "c" + id + "/" + id + "00")
                    wrong += " read " + id + ": " + Shown(editor);
            }
            // A save of a loaded record and an update under the lock merge with the files.
            LRecord editor;
            invoices.OpenRecord(editor, "1");
            editor.SetString("Note", "n");
            if (!editor.Flush()) wrong += " save";
            if (!testsupport::AddUnderLock(invoices, "2", "Total", 1)) wrong += " update";
            if (growth.Kb() >= kGrowthMaxKb) wrong += " grew by " + std::to_string(growth.Kb()) + " kB";
            return wrong;
        });
        EXPECT_EQ("", report);
        // A key that was missing or open to others was replaced by one of the user's own.
        char keyPath[kRecordPathSize];
        struct stat key;
        ASSERT_TRUE(RecordKeptListingKeyPath(keyPath, sizeof keyPath));
        ASSERT_EQ(0, lstat(keyPath, &key));
        if (c.keyMade) {
            EXPECT_TRUE(S_ISREG(key.st_mode));
            EXPECT_EQ(1u, key.st_nlink);
            EXPECT_EQ(0600u, key.st_mode & 0777);
            EXPECT_EQ(32, key.st_size);
        } else {
            EXPECT_EQ(0, rmdir(keyPath));
        }
        std::map<std::string, std::string> now = FileValues(invoices, kRecords);
        files["1"] = "Customer=c1&Total=100&Note=n";
        files["2"] = "Customer=c2&Total=201";
        EXPECT_EQ(files, now) << "only the saved records changed, with the files' own values";
    }
}

// A temp file of a save, as a writer that is gone (or still at work) leaves it.
std::string PlantTemp(const std::string& folder, const std::string& name, time_t age) {
    std::string path = folder + "/" + name;
    EXPECT_TRUE(WriteFile(path, "Customer=half"));
    timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
    EXPECT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    return path;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST_F(RecordFileShapes, TempFilesOfWritersThatAreGoneGoAtTheNextWriteNeverWhileWritten) {
    testsupport::TempDir data;
    std::string folder = data.Path() + "/Customers";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    std::string gone = PlantTemp(folder, ".~orv.999999.1.1.tmp", 3600);
    // Still written: its writer holds its lock (an open file of its own, as another
    // process would; flock tells open files apart within a process too).
    std::string written = PlantTemp(folder, ".~orv.1.1.2.tmp", 3600);
    int writer = open(written.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, flock(writer, LOCK_EX));
    // Just made: its writer may not have locked it yet.
    std::string fresh = PlantTemp(folder, ".~orv.1.1.3.tmp", 0);
    std::string other = PlantTemp(folder, ".~orv.notes", 3600);
    ASSERT_TRUE(WriteFile(folder + "/keep.dat", "Name=a"));

    LRecordTable customers;
    customers.Open(data.Path().c_str(), "Customers", "ID");
    LRecord r, row;
    ASSERT_TRUE(customers.OpenRecord(r, "keep"));
    for (LRecordEnumerator walk(customers, row); row.IsBound(); walk.Next(row)) {
    }
    EXPECT_TRUE(Exists(gone)) << "reads remove nothing";

    customers.BindRecord(r, "new");
    r.SetString("Name", "b");
    ASSERT_TRUE(r.Flush());
    EXPECT_FALSE(Exists(gone));
    EXPECT_TRUE(Exists(written));
    EXPECT_TRUE(Exists(fresh));
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ("Name=a", ReadFile(folder + "/keep.dat"));
    close(writer);
}

TEST_F(RecordFileShapes, ABulkSaveCutOffLeavesTempFilesTheNextWriteAfterAWalkRemoves) {
    testsupport::TempDir data;
    LRecordTable customers;
    customers.Open(data.Path().c_str(), "Customers", "ID");
    // This process has written to the table before: a long-running program.
    LRecord r;
    customers.BindRecord(r, "first");
    r.SetString("Name", "a");
    ASSERT_TRUE(r.Flush());

    // Another process's import dies once a number of its temp files are on disk.
    pid_t pid = fork();
    if (pid == 0) {
        RecordStoreSetSaveHook([](const char* point, const char*) {
            static int written = 0;
            if (strcmp(point, "temp-written") == 0 && ++written == 150) _exit(9);
        });
        std::vector<std::unique_ptr<LRecord>> records;
        std::vector<LRecord*> all;
        for (int i = 0; i < 400; i++) {
            records.push_back(std::make_unique<LRecord>());
            customers.BindRecord(*records.back(), ("c" + std::to_string(i)).c_str());
            records.back()->SetString("Name", ("customer " + std::to_string(i)).c_str());
            all.push_back(records.back().get());
        }
        customers.WriteRecords(all.data(), all.size());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    auto temps = [&] {
        std::vector<std::string> names;
        DIR* dir = opendir(customers.GetPath());
        while (dirent* entry = readdir(dir))
            if (RecordTempIsTempName(entry->d_name)) names.push_back(entry->d_name);
        closedir(dir);
        return names;
    };
    std::vector<std::string> left = temps();
    ASSERT_FALSE(left.empty());
    for (const std::string& name : left) {
        timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, (std::string(customers.GetPath()) + "/" + name).c_str(), old, 0));
    }

    // The walk meets them and leaves them; the next write removes them.
    LRecord row;
    for (LRecordEnumerator walk(customers, row); row.IsBound(); walk.Next(row)) {
        char name[260];
        row.GetString("Name", "", name);
        EXPECT_NE("", std::string(name)) << row.GetId() << " is whole";
    }
    EXPECT_EQ(left.size(), temps().size());
    customers.BindRecord(r, "first");
    r.SetString("Name", "b");
    ASSERT_TRUE(r.Flush());
    EXPECT_EQ(std::vector<std::string>{}, temps());
}

}  // namespace

namespace {

// The name a writer on this thread of this process gives its listing's temp file.
std::string TempOfThisThread(const char* kept) {
    return std::string(kept) + "." + std::to_string(getpid()) + "." + std::to_string(gettid()) + ".tmp";
}

}  // namespace

TEST_F(RecordFileShapes, AListingIsWrittenOnlyIntoAFileMadeNowInAFolderOfTheUsersAlone) {
    constexpr uid_t kOtherUser = 54321;
    using Plant = std::function<bool(const std::string& temp, const std::string& record)>;
    struct Case {
        const char* what;
        Plant plant;
        // The listings folder another user's instead of one anyone may write.
        bool theirFolder;
    } cases[] = {
        {"a pipe", [](const std::string& t, const std::string&) { return mkfifo(t.c_str(), 0600) == 0; }, false},
        {"a sparse 2 GiB file",
         [](const std::string& t, const std::string&) { return testsupport::WriteSparseFile(t, 2ull << 30, "x"); }, false},
        {"a symbolic link to a record",
         [](const std::string& t, const std::string& r) { return symlink(r.c_str(), t.c_str()) == 0; }, false},
        {"a hard link to a record", [](const std::string& t, const std::string& r) { return link(r.c_str(), t.c_str()) == 0; },
         false},
        {"another user's file",
         [](const std::string& t, const std::string&) { return WriteFile(t, "") && chown(t.c_str(), kOtherUser, kOtherUser) == 0; },
         false},
        {"a folder", [](const std::string& t, const std::string&) { return mkdir(t.c_str(), 0777) == 0; }, false},
        {"nothing, in another user's folder", [](const std::string&, const std::string&) { return true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data;
        LRecordTable invoices;
        ASSERT_TRUE(OpenInvoices(data, invoices, [](const std::string&) { return std::string("Customer=c&Total=1"); }));
        std::string record = data.Path() + "/Invoices/1.dat";
        char kept[kRecordPathSize];
        ASSERT_TRUE(RecordKeptListingPath(invoices.GetPath(), kept, sizeof kept));
        std::string folder = std::string(kept).substr(0, std::string(kept).rfind('/'));
        // A listings folder anyone may write, or another user's, is never trusted after a
        // repair: it is made anew, so nothing planted in it is read or written through.
        ASSERT_EQ(0, chmod(folder.c_str(), 0777));
        if (c.theirFolder) ASSERT_EQ(0, chown(folder.c_str(), kOtherUser, kOtherUser));
        std::string temp;
        FinishesWithin([&] {
            temp = TempOfThisThread(kept);
            ASSERT_TRUE(c.plant(temp, record));
            EXPECT_TRUE(ForgeListing(invoices));
        });
        EXPECT_EQ("Customer=c&Total=1", ReadFile(record));
        struct stat st;
        ASSERT_EQ(0, lstat(folder.c_str(), &st));
        EXPECT_EQ(0700u, st.st_mode & 07777);
        EXPECT_EQ(geteuid(), st.st_uid);
        EXPECT_NE(0, lstat(temp.c_str(), &st)) << "the planted name survived";
        ASSERT_EQ(0, lstat(kept, &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(geteuid(), st.st_uid);
        EXPECT_EQ(1u, st.st_nlink);
        EXPECT_EQ(0600u, st.st_mode & 07777);
        unlink(kept);
    }
}
