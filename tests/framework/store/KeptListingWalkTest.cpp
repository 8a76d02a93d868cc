// A new process's walks from a kept listing, which is read part by part as the walk
// goes: a listing of many buffers and a record bigger than one buffer come out whole,
// again and again; after the folder changes, the listing's values serve the full check
// for the files that did not change, and still nothing but walks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordFileFormat.h"
#include "framework/store/LRecordKeptListing.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "tests/framework/store/StoreTestSupport.h"
#include "support/RecordValues.h"

namespace {
using namespace storetest;
using testsupport::ReadFile;
using testsupport::WriteFile;

using Records = std::map<std::string, std::string>;

// Every record a walk gives, as its text; "how" tells whether it started from a kept
// listing ("kept") or looked at the files ("checked").
Records Walk(const LRecordTable& table, std::string* how = nullptr) {
    Records all;
    LRecord r;
    LStringLongTemplate<char> text;
    LRecordEnumerator walk(table, r);
    if (how) *how = RecordCacheHasListing(RecordCacheFolderOf(table.GetPath())) ? "kept" : "checked";
    for (; r.IsBound(); walk.Next(r)) {
        LRecordSerialise(r.GetValues(), text);
        all[r.GetId()] = text.GetText();
    }
    return all;
}

// "" when both hold the same records, else the first that differs.
std::string Difference(const Records& expected, const Records& walked) {
    for (auto& [id, text] : expected) {
        auto found = walked.find(id);
        if (found == walked.end()) return id + ": missing";
        if (found->second != text) return id + ": " + found->second.substr(0, 60) + " for " + text.substr(0, 60);
    }
    return walked.size() == expected.size() ? "" : "more records than expected";
}

class KeptListingWalk : public ::testing::Test {
protected:
    void SetUp() override {
        LSharedFolderPathCachedReset();
        table.Open(data.Path().c_str(), "Invoices", "ID");
    }

    // Walks until a walk of the settled folder has kept its listing.
    bool KeepListing() {
        char kept[kRecordPathSize];
        if (!RecordKeptListingPath(table.GetPath(), kept, sizeof kept)) return false;
        unlink(kept);
        for (int tries = 0; tries < 3000 && ReadFile(kept).empty(); tries++) {
            Walk(table);
            if (ReadFile(kept).empty()) usleep(10000);
        }
        return !ReadFile(kept).empty();
    }

    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LRecordTable table;
};

TEST_F(KeptListingWalk, AListingOfManyBuffersAndARecordBiggerThanOneComeOutWhole) {
    Records files;
    for (int i = 1; i <= 4000; i++) {
        std::string text = "Customer=" + std::to_string(i) + "%E6%A0%AA&Memo=" + std::string(size_t(i % 300), 'm') +
                           "&Total=" + std::to_string(i * 7);
        files[std::to_string(i)] = text;
        ASSERT_TRUE(WriteFile(data.Path() + "/Invoices/" + std::to_string(i) + ".dat", text));
    }
    files["big"] = "Memo=" + std::string(3 << 20, 'b') + "&Total=1";
    ASSERT_TRUE(WriteFile(data.Path() + "/Invoices/big.dat", files["big"]));
    ASSERT_TRUE(KeepListing());
    char kept[kRecordPathSize];
    ASSERT_TRUE(RecordKeptListingPath(table.GetPath(), kept, sizeof kept));
    ASSERT_GT(ReadFile(kept).size(), size_t(4) << 20);

    EXPECT_EQ("", InAnotherProcess([&] {
        std::string how, wrong;
        PeakGrowth growth;
        for (int pass = 0; pass < 3; pass++) {
            Records walked = Walk(table, &how);
            if (how != "kept") wrong += " pass " + std::to_string(pass) + " " + how;
            wrong += Difference(files, walked);
        }
        // The listing is read a buffer at a time: only the big record takes more.
        if (growth.Kb() > 24 * 1024 + kSanitizerSlackKb) wrong += " grew by " + std::to_string(growth.Kb()) + " kB";
        return wrong;
    }));
}

TEST_F(KeptListingWalk, AfterAChangeItsValuesServeTheFullCheckForUnchangedFilesAndWalksOnly) {
    constexpr int kRecords = 50;
    for (int i = 1; i <= kRecords; i++)
        ASSERT_TRUE(WriteFile(data.Path() + "/Invoices/" + std::to_string(i) + ".dat",
                              "Customer=c" + std::to_string(i) + "&Total=" + std::to_string(i)));
    ASSERT_TRUE(KeepListing());
    // A listing whose values are not the files' (and whose checksum and stamps are
    // right) tells where a walk took its values from.
    struct stat folder;
    ASSERT_EQ(0, stat(table.GetPath(), &folder));
    LRecordFolderListing forged;
    for (int i = 1; i <= kRecords; i++) {
        std::string id = std::to_string(i);
        struct stat file;
        ASSERT_EQ(0, stat((std::string(table.GetPath()) + "/" + id + ".dat").c_str(), &file));
        LRecordListedFile listed;
        listed.fileName = id + ".dat";
        listed.id = id;
        listed.identity = LRecordFileIdentity::Of(file);
        listed.values.Take(RecordCachedValuesParse(("Customer=listed" + id + "&Total=" + id).c_str()));
        forged.push_back(std::move(listed));
    }
    ASSERT_TRUE(RecordKeptListingWrite(table.GetPath(), LRecordFileIdentity::Of(folder), RecordWallClockNs(), forged));

    EXPECT_EQ("", InAnotherProcess([&] {
        std::string wrong, how;
        Records walked = Walk(table, &how);
        if (how != "kept" || walked["7"] != "Customer=listed7&Total=7") wrong += " first walk: " + how + " " + walked["7"];
        // A save changes the folder: the next walk checks it file by file, and takes
        // what the listing gave for every file that is still the one it listed.
        LRecord record;
        if (!table.OpenRecord(record, "3")) wrong += " open";
        record.SetString("Total", "300");
        if (!record.Flush()) wrong += " save";
        walked = Walk(table, &how);
        if (how != "checked") wrong += " second walk " + how;
        if (walked["3"] != "Customer=c3&Total=300") wrong += " changed: " + walked["3"];
        if (walked["7"] != "Customer=listed7&Total=7") wrong += " unchanged: " + walked["7"];
        if (walked.size() != kRecords) wrong += " walked " + std::to_string(walked.size());
        // Reads by id and updates under the lock still take the files' values.
        LRecord seven;
        if (!table.OpenRecord(seven, "7") || seven.GetInt64("Total", 0) != 7) wrong += " read 7";
        char customer[260];
        seven.GetString("Customer", "", customer);
        if (std::string(customer) != "c7") wrong += std::string(" read 7: ") + customer;
        if (!testsupport::AddUnderLock(table, "8", "Total", 1)) wrong += " update";
        return wrong;
    }));
    EXPECT_EQ("Customer=c3&Total=300", ReadFile(data.Path() + "/Invoices/3.dat"));
    EXPECT_EQ("Customer=c8&Total=9", ReadFile(data.Path() + "/Invoices/8.dat"));
}

}  // namespace
