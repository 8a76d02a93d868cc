// Threads of one process reading the same records through the record cache while
// another thread saves some of them and one of the readers empties the cache now and
// then: every
// read is a whole record, old or new. The kept blocks, their names' shapes, the links
// and the cache's folders are shared between the threads (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordFileCache.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {
constexpr int kRecords = 40;
const char* const kCompany = "株式会社 A&B=C 50%";

std::string Id(int i) { return "請求 " + std::to_string(i); }

// A record written as one piece: every counter the same, the text unchanged.
void Fill(LRecord& record, int64_t n) {
    record.SetInt64("First", n);
    record.SetString("Company", kCompany);
    record.SetInt64("Last", n);
}

// Empty when the record reads whole, else what was wrong.
std::string Check(const LRecord& record) {
    char company[260];
    record.GetString("Company", "", company);
    int64_t first = record.GetInt64("First", -1), last = record.GetInt64("Last", -2);
    if (first != last || std::string(company) != kCompany)
        return std::to_string(first) + "/" + std::to_string(last) + " " + company;
    return "";
}
}  // namespace

TEST(RecordCacheThreads, ReadersSeeWholeRecordsWhileASaverAndCacheDropsRun) {
    testsupport::TempDir dir;
    RecordStoreSetSyncActiveProbe([] { return false; });
    LRecordTable table;
    table.Open(dir.Path().c_str(), "Invoices", "ID");
    for (int i = 0; i < kRecords; i++) {
        LRecord record;
        table.BindRecord(record, Id(i).c_str());
        Fill(record, 0);
        ASSERT_TRUE(record.Flush());
    }
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::vector<std::string> faults(5);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&, t] {
            for (unsigned step = unsigned(t); !done || step < 200; step++) {
                if (t == 0 && step % 300 == 299) RecordCacheSetBudget(256ull << 20);
                if (step % 50 == 0) {
                    LRecord record;
                    LRecordEnumerator walk(table, record);
                    for (; record.IsBound(); walk.Next(record))
                        if (faults[t].empty()) faults[t] = Check(record);
                    continue;
                }
                LRecord record;
                if (!table.OpenRecord(record, Id(int(step * 7 % kRecords)).c_str())) {
                    faults[t] = "not read";
                    continue;
                }
                if (faults[t].empty()) faults[t] = Check(record);
                reads++;
            }
        });
    }
    // Half the records keep changing; the others settle (their times pass the file
    // system's clock step, well within a second) and are read from memory meanwhile.
    int64_t settled = RecordWallClockNs() + 600 * 1000 * 1000LL;
    std::thread saver([&] {
        for (int n = 1; n <= 150 || RecordWallClockNs() < settled; n++) {
            bool saved = table.UpdateRecordWith(Id(n % (kRecords / 2)).c_str(), [n](LRecord& record) {
                Fill(record, n);
                return true;
            });
            if (!saved) faults[4] = "not saved";
        }
    });
    saver.join();
    done = true;
    for (std::thread& thread : threads) thread.join();
    for (const std::string& fault : faults) EXPECT_EQ("", fault);
    EXPECT_GT(reads.load(), 0);
}
