#pragma once
// How the web server's connection threads use the heap. The rows of long list pages,
// tens of megabytes in many small pieces, live in the row arena (LWebRowArena.h) and not
// in the heap; what a page still takes from the heap (its reply buffer, sort orders, a
// compressor) is freed at its end and reused by the next page on that thread.
#include <cstddef>

// Heaps the allocator may make for threads: each keeps its own free memory.
constexpr int kWebHeapArenas = 8;

// Sets the allocator up for the server (once per process; later calls do nothing).
void LWebHeapSetUp();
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
