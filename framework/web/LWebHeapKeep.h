#pragma once
// How much free heap the web server's connection threads keep between pages. A long
// list page takes tens of megabytes on its thread in many small blocks and frees them at
// its end; the allocator keeps such memory in its free lists for good (only the top of a
// heap is ever given back by itself), one heap per busy thread. Keeping some lets the
// next page reuse it without a page fault for every 4 KiB; keeping all of it let eight
// clients grow the server by hundreds of megabytes. The free memory kept by the whole
// process is bounded here: past the cap, a thread that has just served a large page
// gives the free memory back to the system.
#include <cstddef>

// The free heap the process keeps for the next pages.
constexpr size_t kWebKeptHeapBytes = 48u * 1024 * 1024;
// Heaps the allocator may make for threads: each keeps its own free memory.
constexpr int kWebHeapArenas = 8;

// Sets the allocator up for the server (once per process; later calls do nothing).
void LWebHeapSetUp();
// Marks that the current request took or freed a large amount of memory (a long list
// page, a document): LWebHeapAfterRequest looks at the heap only after such requests.
void LWebHeapNoteLargeWork();
// Giving memory back walks every heap under its lock, and the other threads' pages wait
// for it: the process does it at most once in this time (eight clients of long lists:
// p95 of 305-377 ms when every large page gave back, 257 ms at this spacing, the peak
// still about 300 MiB).
constexpr unsigned kWebHeapGiveBackSpacingMs = 100;
// After a request: when it was marked large, no thread gave memory back in the last
// spacingMs, and the process keeps more than cap bytes of free heap, gives the free
// memory back. True when it gave memory back.
bool LWebHeapAfterRequest(size_t cap = kWebKeptHeapBytes, unsigned spacingMs = kWebHeapGiveBackSpacingMs);
// The free heap the process keeps now (in the allocator's free lists, given back or not).
size_t LWebHeapFreeBytes();
// Long list pages built at the same time: each holds its rows (tens of megabytes for
// ten thousand) until it has gone out, so the count bounds the server's memory. More
// would not finish sooner on this many processors; a request past them waits its turn
// holding nothing, for at most kWebLargePageWaitMs.
int LWebLargePagesAtOnce();
constexpr unsigned kWebLargePageWaitMs = 3000;
class LWebLargePageSlot {
public:
    LWebLargePageSlot();
    ~LWebLargePageSlot();
    LWebLargePageSlot(const LWebLargePageSlot&) = delete;
    LWebLargePageSlot& operator=(const LWebLargePageSlot&) = delete;
};
// Slots taken now (for tests).
int LWebLargePagesBuilding();

// The resident memory of the process.
size_t LWebResidentBytes();
