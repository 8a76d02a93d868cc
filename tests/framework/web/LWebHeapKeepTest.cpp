// The free heap the server keeps after long list pages is bounded: pages written on
// many threads one after another leave the process no more than the cap above where it
// started, counted in resident bytes.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/web/LWebHeapKeep.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebResponse.h"

namespace {

// The sanitizers bring an allocator of their own, which the limits are not set on and
// which reports no free heap: these tests judge the system allocator only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "a sanitizer's allocator stands in for the system one"
#else
#define SKIP_UNDER_SANITIZER() (void)0
#endif

class ListPage : public LWebResponse {
public:
    explicit ListPage(LWebRequest& request) : LWebResponse(request) {}
    void Build() override {
        LWebListTable table;
        table.AddColumn("name", 50, kWebAlignLeft, true, nullptr);
        table.AddColumn("note", 50, kWebAlignLeft, false, nullptr);
        const std::string note(400, 'x');
        for (int i = 0; i < kRows; i++) {
            LWebNumericListRow* row = new LWebNumericListRow;
            row->AddCell("row %d", i);
            row->AddCell("%s", note.c_str());
            table.AddRow(row);
        }
        table.WriteBody(*this, 100, 1, false);
    }
    static constexpr int kRows = 20000;
};

// What a page leaves behind in a cache (records read, memos): small, lasting, and above
// the page's blocks in the thread's heap, so the free space under it cannot shrink by
// itself.
std::vector<std::string*>& Lasting() {
    static std::vector<std::string*> kept;
    return kept;
}
std::mutex lastingLock;

// What the connection thread does for one request: the page, then the heap check.
void ServeListPage() {
    LWebRequest request;
    ListPage page(request);
    page.Build();
    std::string* entry = new std::string(200, 'c');
    std::lock_guard<std::mutex> hold(lastingLock);
    Lasting().push_back(entry);
}

void ServePagesOnThreads(int threads, int pagesEach, bool check) {
    for (int round = 0; round < pagesEach; round++) {
        std::vector<std::thread> running;
        for (int t = 0; t < threads; t++)
            running.emplace_back([check] {
                ServeListPage();
                if (check) LWebHeapAfterRequest(kWebKeptHeapBytes, 0);
            });
        for (std::thread& thread : running) thread.join();
    }
}

TEST(LWebHeapKeep, FreeHeapAfterLargePagesStaysUnderTheCap) {
    SKIP_UNDER_SANITIZER();
    LWebHeapSetUp();
    size_t before = LWebResidentBytes();
    ASSERT_GT(before, 0u);
    // Eight pages at a time, each tens of megabytes: kept whole, they would hold several
    // times the cap.
    ServePagesOnThreads(8, 3, true);
    size_t after = LWebResidentBytes();
    size_t grown = after > before ? after - before : 0;
    // The cap, plus what the allocator keeps at the top of each heap by itself.
    EXPECT_LE(grown, kWebKeptHeapBytes + size_t(kWebHeapArenas) * 4 * 1024 * 1024) << grown / (1024 * 1024) << " MiB";
}

TEST(LWebHeapKeep, OnlyMarkedRequestsLookAtTheHeap) {
    SKIP_UNDER_SANITIZER();
    LWebHeapSetUp();
    // No large work on this thread: nothing to give back whatever the heap holds.
    EXPECT_FALSE(LWebHeapAfterRequest(0, 0));
    LWebHeapNoteLargeWork();
    EXPECT_TRUE(LWebHeapAfterRequest(0, 0));
    EXPECT_FALSE(LWebHeapAfterRequest(0, 0));
}

TEST(LWebHeapKeep, ALargePageRightAfterAnotherLeavesTheHeapAlone) {
    SKIP_UNDER_SANITIZER();
    LWebHeapSetUp();
    LWebHeapNoteLargeWork();
    EXPECT_TRUE(LWebHeapAfterRequest(0, 0));
    // Within the spacing (an hour here) no other page walks the heaps again.
    LWebHeapNoteLargeWork();
    EXPECT_FALSE(LWebHeapAfterRequest(0, 3600u * 1000u));
    LWebHeapNoteLargeWork();
    EXPECT_TRUE(LWebHeapAfterRequest(0, 0));
}

}  // namespace
