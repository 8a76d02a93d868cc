#include "framework/web/LWebHeapKeep.h"

#include <malloc.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The largest block served from a heap rather than mapped on its own (the allocator's
// upper bound on 64-bit systems): a page's big buffers are reused, not mapped afresh.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
// Free memory at the top of one heap beyond this goes back at once.
constexpr int kTopKeptBytes = 4 * 1024 * 1024;

constexpr int kMostLargePages = 6;
std::mutex g_slotLock;
std::condition_variable g_slotFreed;
int g_slotsTaken = 0;

}  // namespace

void LWebHeapSetUp() {
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
        mallopt(M_TRIM_THRESHOLD, kTopKeptBytes);
        mallopt(M_ARENA_MAX, kWebHeapArenas);
        return true;
    }();
    (void)done;
}

int LWebLargePagesAtOnce() {
    static const int count = [] {
        // The processors this process may run on (a server pinned to a few of the
        // machine's gets that many), not all the machine has.
        cpu_set_t allowed;
        int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? CPU_COUNT(&allowed)
                             : int(std::thread::hardware_concurrency());
        return processors < 2 ? 2 : (processors > kMostLargePages ? kMostLargePages : processors);
    }();
    return count;
}

LWebLargePageSlot::LWebLargePageSlot() {
    std::unique_lock<std::mutex> hold(g_slotLock);
    // A page holds its slot while it goes out: clients that read slowly must not stop
    // every other list, so past the wait a page goes ahead anyway.
    g_slotFreed.wait_for(hold, std::chrono::milliseconds(kWebLargePageWaitMs),
                         [] { return g_slotsTaken < LWebLargePagesAtOnce(); });
    g_slotsTaken++;
}

LWebLargePageSlot::~LWebLargePageSlot() {
    {
        std::lock_guard<std::mutex> hold(g_slotLock);
        g_slotsTaken--;
    }
    g_slotFreed.notify_one();
}
