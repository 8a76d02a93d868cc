// The rows of list tables live in their thread's row arena: the arena empties when the
// last row that held it is gone (also a row on the stack), a row's text survives being
// moved when its block fills or another row's piece came in between, and long pages on
// many threads leave the process no more than the pool above where it started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "framework/web/LWebHeapKeep.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebResponse.h"
#include "framework/web/LWebRowArena.h"

namespace {

// The resident memory of the process.
size_t ResidentBytes() {
    FILE* file = fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long pages = 0, resident = 0;
    int read = fscanf(file, "%lu %lu", &pages, &resident);
    fclose(file);
    return read == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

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

TEST(LWebRowArena, EmptiesWhenTheLastRowHoldingItIsGone) {
    std::thread([] {
        LWebRowArena& arena = LWebRowArena::OfThread();
        {
            LWebListRow onStack;
            onStack.AddCell("%s", "kept");
            {
                LWebListTable table;
                for (int i = 0; i < 3000; i++) {
                    LWebListRow* row = new LWebListRow;
                    row->AddCell("%d", i);
                    table.AddRow(row);
                }
                EXPECT_GT(arena.BlockBytes(), kWebRowBlockBytes);
            }
            // The table's rows are gone; the row on the stack still reads its cell.
            EXPECT_EQ(arena.Holds(), 1);
            EXPECT_STREQ(onStack.CellText(0), "kept");
        }
        EXPECT_EQ(arena.Holds(), 0);
        EXPECT_EQ(arena.BlockBytes(), 0u);
    }).join();
}

TEST(LWebRowArena, CellsReadBackWhereverTheirTextMoved) {
    std::thread([] {
        // Two rows built cell by cell in turn: neither text is the arena's last piece for
        // long, so each moves; cells past a block's end move to the next block; a cell
        // larger than a block has a block of its own.
        LWebListRow first, second;
        const std::string wide(300, 'w');
        const std::string huge(kWebRowBlockBytes + 1000, 'h');
        for (int i = 0; i < 40; i++) {
            first.AddCellWithSortKey(std::to_string(i).c_str(), "a%d %s", i, wide.c_str());
            second.AddCell("b%d", i);
        }
        second.AddCell("%s", huge.c_str());
        for (int i = 0; i < 40; i++) {
            EXPECT_EQ(first.CellText(i), "a" + std::to_string(i) + " " + wide);
            EXPECT_STREQ(first.CellKey(i), std::to_string(i).c_str());
            EXPECT_EQ(second.CellText(i), "b" + std::to_string(i));
        }
        EXPECT_EQ(strlen(second.CellText(40)), huge.size());
        EXPECT_EQ(first.CellCount(), 40);

        LWebRowArena& arena = LWebRowArena::OfThread();
        void* piece = arena.Take(100);
        EXPECT_TRUE(arena.Widen(piece, 1000));
        void* after = arena.Take(16);
        EXPECT_EQ(static_cast<char*>(after), static_cast<char*>(piece) + 1008);
        EXPECT_FALSE(arena.Widen(piece, 2000));
    }).join();
}

// The sanitizers' allocators keep freed memory of their own: the bound is the system
// allocator's.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(LWebRowArena, LargePagesOnManyThreadsLeaveNoMoreThanThePool) {
    LWebHeapSetUp();
    size_t before = ResidentBytes();
    ASSERT_GT(before, 0u);
    // Eight pages at a time, each tens of megabytes: kept whole on every thread, they
    // would hold several times the pool.
    for (int round = 0; round < 3; round++) {
        std::vector<std::thread> running;
        for (int t = 0; t < 8; t++)
            running.emplace_back([] {
                LWebRequest request;
                ListPage page(request);
                page.Build();
            });
        for (std::thread& thread : running) thread.join();
    }
    size_t after = ResidentBytes();
    size_t grown = after > before ? after - before : 0;
    // The pool, plus what the allocator keeps at the top of each heap by itself.
    EXPECT_LE(grown, kWebRowPoolBytes + size_t(kWebHeapArenas) * 4 * 1024 * 1024) << grown / (1024 * 1024) << " MiB";
}
#endif

}  // namespace
