// A run of statements drawn on several threads: each file, once handed out, is byte
// for byte what one thread writes; a stop starts nothing more and undoes what was
// written ahead but never handed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "StatementFixture.h"
#include "app/render/StatementBatch.h"
#include "app/render/StatementLedger.h"
#include "app/render/StatementRender.h"

namespace {

using statementtest::At;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteStatement(const StatementRef& ref, const std::string& path) {
    LPdfPageCanvas pdf(path.c_str(), 5, 0, 72);
    pdf.SetCreationDate("2026-12-01T00:00:00Z");
    StatementRenderPdf(&pdf, &ref);
    return pdf.Close();
}

// Named for the thread-checker pass of tools/test.sh.
class ThreadedRenderStatements : public statementtest::StatementFixture {};

TEST_F(ThreadedRenderStatements, EachFileHandedOutIsTheOneThreadFile) {
    LedgerBusiness();
    Customer("Long", {});
    char id[32], date[32];
    for (int i = 0; i < 60; i++) {  // more rows than a page holds
        snprintf(id, sizeof id, "L%02d", i);
        snprintf(date, sizeof date, "2026-11-%02d", 1 + i % 28);
        Write("Invoices", id, "Long", date, {{"Total", "1234"}});
    }
    StatementLedgerIndex index;
    index.Build(profile);
    // Each customer walked alone and from the shared index; "Nobody" has no records.
    std::vector<StatementRef> refs;
    for (const char* customer : {"Yamada", "Long", "Yamadb", "Nobody", "Long", "Yamada"})
        for (bool shared : {false, true}) {
            refs.push_back(Ref(customer, true, true));
            refs.back().index = shared ? &index : nullptr;
        }
    std::vector<std::string> expected;
    for (size_t k = 0; k < refs.size(); k++) {
        std::string path = out.Sub("one" + std::to_string(k) + ".pdf");
        ASSERT_TRUE(WriteStatement(refs[k], path));
        expected.push_back(Bytes(path));
    }
    ASSERT_NE(expected[0], expected[2]);

    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        auto write = [&](const StatementRef& ref, size_t k) {
            // The batch's own context of the business on its threads, the caller's otherwise.
            EXPECT_EQ(ref.business == &profile, threads == 1);
            EXPECT_STREQ(ref.business->dataFolder, profile.dataFolder);
            return WriteStatement(ref, out.Sub("t" + std::to_string(threads) + "-" + std::to_string(k) + ".pdf"));
        };
        StatementBatch batch(profile, refs, write, nullptr, threads, 2);
        for (size_t k = 0; k < refs.size(); k++) {
            ASSERT_TRUE(batch.Wait(k));
            EXPECT_TRUE(Bytes(out.Sub("t" + std::to_string(threads) + "-" + std::to_string(k) + ".pdf")) ==
                        expected[k])
                << k;
        }
    }
}

TEST_F(ThreadedRenderStatements, AStopStartsNothingMoreAndUndoesWhatWasNotHandedOut) {
    std::vector<StatementRef> refs(10, Ref("Yamada"));
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        std::mutex lock;
        std::set<size_t> written, discarded;
        bool secondResult = true, thirdResult = false;
        {
            auto write = [&](const StatementRef&, size_t k) {
                std::lock_guard<std::mutex> guard(lock);
                written.insert(k);
                return k != 1;  // the writer's failure is the job's result
            };
            auto discard = [&](size_t k) { discarded.insert(k); };
            StatementBatch batch(profile, refs, write, discard, threads, 2);
            EXPECT_TRUE(batch.Wait(0));
            secondResult = batch.Wait(1);
            batch.Stop();
            // Written ahead before the stop, or never started.
            thirdResult = batch.Wait(2);
        }
        EXPECT_FALSE(secondResult);
        EXPECT_EQ(thirdResult, written.count(2) == 1);
        // At most two beyond the last job handed out before the stop were started.
        EXPECT_LE(*written.rbegin(), 3u);
        std::set<size_t> ahead;
        for (size_t k : written)
            if (k > 2) ahead.insert(k);
        EXPECT_EQ(discarded, ahead);
        if (threads == 1) {
            EXPECT_EQ(written, (std::set<size_t>{0, 1}));
        }
    }
}

}  // namespace
