// Bulk saves of a record table: every kind of record a single save writes, the merge
// with what other processes wrote, updates under each record's lock, and two batches
// that meet each other's locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/records/RecordsTestSupport.h"

namespace {
using namespace recordstest;

class BatchSaves : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        table.Open(Folder().c_str(), "Customers", "ID");
    }
    std::vector<std::string> Args(std::initializer_list<std::string> rest) const {
        std::vector<std::string> args = {Folder(), "Customers"};
        args.insert(args.end(), rest);
        return args;
    }
    // The record as another process reads it.
    std::string ReadElsewhere(const char* id) const {
        int status = -1;
        std::string text = RunHelper(Args({"read", id}), &status);
        return status == 0 ? text : "(unreadable)";
    }
    LRecordTable table;
};

TEST_F(BatchSaves, SaveNewNamedChangedAndNumberedRecordsMergingWithTheirFiles) {
    LRecord changed, unchanged;
    table.OpenOrCreateRecord(changed, "山田商店");
    changed.SetString("Name", "山田商店");
    changed.SetString("Phone", "03-1111");
    ASSERT_TRUE(changed.Flush());
    table.OpenOrCreateRecord(unchanged, "Kept");
    unchanged.SetString("Name", "kept");
    ASSERT_TRUE(unchanged.Flush());
    // Another process changes a value this process does not touch.
    int status = -1;
    RunHelper(Args({"set", "山田商店", "Fax=03-2222"}), &status);
    ASSERT_EQ(0, status);
    changed.SetString("Phone", "03-3333");

    LRecord named, numbered[3];
    table.OpenOrCreateRecord(named, "New Customer/1");
    named.SetInt64("Balance", -5);
    std::vector<LRecord*> batch = {&changed, &unchanged, &named};
    for (LRecord& r : numbered) {
        table.NewRecord(r);
        r.SetString("Memo", "numbered");
        batch.push_back(&r);
    }
    EXPECT_EQ(batch.size(), table.WriteRecords(batch.data(), batch.size()));

    for (LRecord* r : batch) EXPECT_FALSE(r->IsDirty()) << r->GetId();
    EXPECT_EQ("Name=%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97&Phone=03-3333&Fax=03-2222\n", ReadElsewhere("山田商店"));
    EXPECT_EQ("Balance=-5\n", ReadElsewhere("New Customer/1"));
    std::vector<std::string> ids;
    for (LRecord& r : numbered) {
        ids.push_back(r.GetId());
        EXPECT_EQ("Memo=numbered\n", ReadElsewhere(r.GetId()));
    }
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), ids);
    // Saved again, a record of the batch is a plain record of the table.
    named.SetInt64("Balance", 7);
    ASSERT_TRUE(named.Flush());
    EXPECT_EQ("Balance=7\n", ReadElsewhere("New Customer/1"));
}

TEST_F(BatchSaves, AFailedRecordKeepsItsChangesAndTheOthersAreSaved) {
    LRecord good, refused;
    table.OpenOrCreateRecord(good, "A");
    good.SetString("v", "1");
    table.OpenOrCreateRecord(refused, "B");
    refused.SetString("v", "1");
    // A folder in place of the record file: it cannot be locked for saving.
    ASSERT_EQ(0, mkdir((TablePath("Customers") + "/B.dat").c_str(), 0700));
    LRecord* batch[] = {&refused, &good};
    EXPECT_EQ(1u, table.WriteRecords(batch, 2));
    EXPECT_TRUE(refused.IsDirty());
    EXPECT_FALSE(good.IsDirty());
    EXPECT_EQ("v=1\n", ReadElsewhere("A"));
}

// Each process adds one to every counter in rounds, one batch a round, the two in
// opposite orders, so each may meet locks the other holds while it holds others.
TEST_F(BatchSaves, TwoProcessesUpdatingInOppositeOrdersLoseNothing) {
    // A batch holds its locks through its flush, which a loaded disk may make long.
    RecordStoreSetLockTimeout(kRecordLockTimeoutMs);
    std::vector<std::string> ids;
    for (int i = 0; i < 40; i++) ids.push_back("C" + std::to_string(i));
    std::vector<std::string> args = Args({"bulkadd", "30"});
    args.insert(args.end(), ids.begin(), ids.end());
    Helper other = StartHelper(args);
    std::vector<const char*> reversed;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) reversed.push_back(it->c_str());
    for (int round = 0; round < 30; round++) {
        size_t added = table.UpdateRecordsWith(reversed.data(), reversed.size(), [&](size_t index, LRecord& r) {
            EXPECT_STREQ(reversed[index], r.GetId());
            r.SetInt64("N", r.GetInt64("N", 0) + 1);
            return true;
        });
        ASSERT_EQ(reversed.size(), added) << "round " << round;
    }
    int status = -1;
    FinishHelper(other, &status);
    EXPECT_EQ(0, status);
    for (const std::string& id : ids) {
        LRecord r;
        ASSERT_TRUE(table.OpenRecord(r, id.c_str()));
        EXPECT_EQ(60, r.GetInt64("N", 0)) << id;
    }
    // An update that declines writes nothing and is not counted.
    const char* some[] = {"C0", "C1"};
    EXPECT_EQ(1u, table.UpdateRecordsWith(some, 2, [](size_t index, LRecord& r) {
        r.SetInt64("N", 0);
        return index == 1;
    }));
    LRecord r;
    ASSERT_TRUE(table.OpenRecord(r, "C0"));
    EXPECT_EQ(60, r.GetInt64("N", 0));
}

// Another process holds a lock the batch needs: what the batch holds is put in place
// before it waits, so a writer that waits for one of those locks is never stuck behind it.
TEST_F(BatchSaves, ALockHeldElsewhereMakesTheBatchCommitBeforeWaiting) {
    RecordStoreSetLockTimeout(10000);
    LRecord records[10];
    std::vector<LRecord*> batch;
    for (int i = 0; i < 10; i++) {
        table.OpenOrCreateRecord(records[i], ("C" + std::to_string(i)).c_str());
        records[i].SetInt("v", 1);
        ASSERT_TRUE(records[i].Flush());
        records[i].SetInt("v", 2);
        batch.push_back(&records[i]);
    }
    // Temp files flushed once the first record already holds its new text: those of a
    // commit after the first.
    static std::string first;
    static int afterAnEarlierCommit;
    first = TablePath("Customers") + "/C0.dat";
    afterAnEarlierCommit = 0;
    RecordStoreSetSaveHook([](const char* point, const char*) {
        if (strcmp(point, "temp-written") == 0 && testsupport::ReadFile(first) == "v=2") afterAnEarlierCommit++;
    });
    Helper holder = StartHelper(Args({"hold", "C5", "1000"}));
    ASSERT_EQ("locked", ReadLine(holder));
    EXPECT_EQ(10u, table.WriteRecords(batch.data(), batch.size()));
    int status = -1;
    FinishHelper(holder, &status);
    EXPECT_EQ(5, afterAnEarlierCommit);
    for (int i = 0; i < 10; i++) EXPECT_EQ("v=2\n", ReadElsewhere(("C" + std::to_string(i)).c_str()));
}

}  // namespace
