/*
 * Supplies the log's time from an installed clock or, without one, from gettimeofday.
 */
#include "framework/core/LLogClock.h"

#include <atomic>

namespace {
std::atomic<LLogClockFunction> g_clock{nullptr};
}  // namespace

void LLogSetClock(LLogClockFunction clock) { g_clock.store(clock); }

void LLogClockNow(struct timeval* now) {
    if (LLogClockFunction clock = g_clock.load()) clock(now);
    else gettimeofday(now, nullptr);
}

int32_t LLogClockMs() {
    struct timeval now;
    LLogClockNow(&now);
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_usec) / 1000u;
    // Only the low 32 bits are kept, so the value repeats after about 49.7 days.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}
