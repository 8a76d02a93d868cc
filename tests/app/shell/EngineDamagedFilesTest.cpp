// The running engine with files of any shape planted in its data folder and in its
// cache folder: a pipe, a 120 MB file, a symbolic link to a device and an empty file as
// a record of every listed table; then a pipe, a sparse 2 GiB file, a link to a file
// outside, a hard link to a record, a folder and a listing of forged values written by
// the program's own writer in place of its kept listings. Every list and editor page
// answers, the engine's memory stays near where it started, it stops when told, the
// editors show what the record files hold, and neither a record file nor a file outside
// changes (but for the record a hard link made a file of two names, copied in place).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordKeptListing.h"
#include "support/DataFolderSnapshot.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;
using testsupport::ReadFile;
using testsupport::WriteFile;

// What the engine may grow by over the pages, where reading one planted file whole
// took it from 16 MB to 682 MB.
constexpr long kGrowthMaxKb = 100 * 1024;

struct Table {
    const char* folder;
    const char* page;  // "<page>list" and "<page>prop"
};
const Table kTables[] = {{"Invoices", "invoice"}, {"Orders", "order"},       {"Quotes", "quote"},
                         {"CreditNotes", "creditnote"}, {"Payments", "payment"}, {"Customers", "customer"},
                         {"Items", "item"}};
const char* const kPlanted[] = {"Pipe", "Big", "Device", "Empty"};

long StatusKb(pid_t pid, const char* name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0 && line[strlen(name)] == ':') return atol(line.c_str() + strlen(name) + 1);
    return -1;
}

// Every file of the data folder's listed tables: bytes, inode and time.
testsupport::FolderSnapshot RecordFiles(const std::string& shared) {
    testsupport::FolderSnapshot files;
    for (const Table& table : kTables)
        for (auto& [path, state] : testsupport::TakeFolderSnapshot(shared + "/" + table.folder))
            files[std::string(table.folder) + "/" + path] = std::move(state);
    return files;
}

// The engine with the visit of every listed table.
class Engine : public LoggedOnEngine {
public:
    // Every list page and the editor of every id given, each answered; the pages'
    // replies joined.
    std::string VisitAll(const std::vector<std::string>& ids) {
        std::string all;
        for (const Table& table : kTables) {
            std::vector<std::string> targets = {std::string(table.page) + "list"};
            for (const std::string& id : ids) targets.push_back(std::string(table.page) + "prop?id=" + Encoded(id));
            for (const std::string& target : targets) {
                std::string reply = Send("GET", target);
                EXPECT_EQ(0u, reply.rfind("HTTP/1.1 ", 0)) << target << " was not answered";
                all += reply;
            }
        }
        return all;
    }
};

TEST(EngineDamagedFiles, PlantedFilesOfAnyShapeNeitherStopTheEngineNorChangeARecord) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(PutRecord(shared, "Customers", "A社", {{"Active", "1"}, {"Balance", "4321"}}));
    ASSERT_TRUE(PutRecord(shared, "Items", "1", {{"Description", "本物の品目"}, {"Value", "500"}}));
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    for (const Table& table : kTables) {
        std::string folder = shared + "/" + table.folder + "/";
        mkdir(folder.c_str(), 0700);
        ASSERT_EQ(0, mkfifo((folder + "Pipe.dat").c_str(), 0600));
        ASSERT_TRUE(testsupport::WriteSparseFile(folder + "Big.dat", 120ull << 20, "Description=big&Total=1&"));
        ASSERT_EQ(0, symlink("/dev/zero", (folder + "Device.dat").c_str()));
        ASSERT_TRUE(WriteFile(folder + "Empty.dat", ""));
    }
    testsupport::FolderSnapshot files = RecordFiles(shared);
    std::vector<std::string> planted(std::begin(kPlanted), std::end(kPlanted));

    // The record files of every shape.
    {
        Engine engine;
        ASSERT_TRUE(engine.Start());
        long start = StatusKb(engine.pid, "VmRSS");
        engine.VisitAll(planted);
        EXPECT_LT(StatusKb(engine.pid, "VmHWM") - start, kGrowthMaxKb);
        // A full check of each settled folder keeps its listing: the lists are asked
        // again until every listing is there.
        auto kept = [&](const Table& table) {
            char path[kRecordPathSize];
            return RecordKeptListingPath((shared + "/" + table.folder).c_str(), path, sizeof path) &&
                   !ReadFile(path).empty();
        };
        for (int round = 0; round < 600; round++) {
            bool all = true;
            for (const Table& table : kTables) all = all && kept(table);
            if (all) break;
            engine.VisitAll({});
            usleep(50000);
        }
        for (const Table& table : kTables) EXPECT_TRUE(kept(table)) << table.folder;
        EXPECT_EQ(0, engine.Stop());
    }
    EXPECT_EQ(std::vector<std::string>{}, testsupport::FolderChanges(files, RecordFiles(shared)));

    // Kept listings of every shape, one for each table in its order: a sparse 2 GiB file
    // with a listing's header, a pipe, a symbolic link to a file outside, a hard link to
    // the item's record, a folder, and one of forged values that the program's own writer
    // tagged and stamped as the folder is (what only someone holding the user's key could
    // make).
    testsupport::TempDir outside;
    ASSERT_TRUE(WriteFile(outside.Sub("listing"), "outside"));
    const testsupport::FolderSnapshot outsideBefore = testsupport::TakeFolderSnapshot(outside.Path());
    const std::string items = shared + "/Items";
    using Plant = std::function<bool(const std::string& listing)>;
    const Plant sparse = [](const std::string& listing) {
        std::string head = ReadFile(listing).substr(0, 128);
        uint64_t total = 2ull << 30;
        memcpy(&head[16], &total, sizeof total);  // the header's size of the whole listing
        return testsupport::WriteSparseFile(listing, total, head);
    };
    const Plant pipe = [](const std::string& listing) {
        return unlink(listing.c_str()) == 0 && mkfifo(listing.c_str(), 0600) == 0;
    };
    const Plant plants[] = {
        sparse,
        pipe,
        [&](const std::string& listing) {
            return unlink(listing.c_str()) == 0 && symlink(outside.Sub("listing").c_str(), listing.c_str()) == 0;
        },
        [&](const std::string& listing) {
            return unlink(listing.c_str()) == 0 && link((items + "/1.dat").c_str(), listing.c_str()) == 0;
        },
        [](const std::string& listing) { return unlink(listing.c_str()) == 0 && mkdir(listing.c_str(), 0700) == 0; },
        pipe,
        [&](const std::string&) {
            struct stat table, item;
            if (stat(items.c_str(), &table) != 0 || stat((items + "/1.dat").c_str(), &item) != 0) return false;
            LRecordFolderListing forged;
            LRecordListedFile listed;
            listed.fileName = "1.dat";
            listed.id = "1";
            listed.identity = LRecordFileIdentity::Of(item);
            listed.values.Take(RecordCachedValuesParse("Description=%E5%81%BD%E7%89%A9&Value=999"));  // 偽物
            forged.push_back(std::move(listed));
            return RecordKeptListingWrite(items.c_str(), LRecordFileIdentity::Of(table), RecordWallClockNs(), forged);
        },
    };
    static_assert(std::size(plants) == std::size(kTables));
    for (size_t i = 0; i < std::size(kTables); i++) {
        char path[kRecordPathSize];
        ASSERT_TRUE(RecordKeptListingPath((shared + "/" + kTables[i].folder).c_str(), path, sizeof path));
        ASSERT_TRUE(plants[i](path)) << kTables[i].folder;
    }
    {
        Engine engine;
        ASSERT_TRUE(engine.Start());
        long start = StatusKb(engine.pid, "VmRSS");
        std::string pages = engine.VisitAll({"1", "A社"});
        EXPECT_LT(StatusKb(engine.pid, "VmHWM") - start, kGrowthMaxKb);
        // The customer list's walk had no listing to trust: it shows the file's balance.
        EXPECT_NE(std::string::npos, engine.Send("GET", "customerlist").find("4,321"));
        // The editor loads the file, not the forged listing the item list may show.
        std::string item = engine.Send("GET", "itemprop?id=1");
        EXPECT_NE(std::string::npos, item.find("本物の品目"));
        EXPECT_EQ(std::string::npos, item.find("偽物"));
        EXPECT_EQ(0, engine.Stop());
    }
    // The item's record, which the listing's name made a file of two names, was copied in
    // place at the start, byte for byte; the file itself stays beside it with its other
    // name. Nothing else changed.
    std::vector<std::string> changes = testsupport::FolderChanges(files, RecordFiles(shared));
    ASSERT_EQ(2u, changes.size()) << testing::PrintToString(changes);
    EXPECT_EQ("Items/1.dat rewritten with the same bytes", changes[0]);
    EXPECT_EQ(0u, changes[1].rfind("Items/1.dat.untrusted-", 0)) << changes[1];
    EXPECT_EQ(std::vector<std::string>{},
              testsupport::FolderChanges(outsideBefore, testsupport::TakeFolderSnapshot(outside.Path())));
}

}  // namespace
