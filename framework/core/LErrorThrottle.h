#pragma once
// Error lines that repeat: a text written again within its window of seconds is only
// counted; the count is reported with the next write (" [n]") or, when the entry ages
// past twice its window, as "text [~n]". Any thread; the list has its own lock and the
// log is written only after it is released.
#include <cstdint>

#include "framework/core/LList.h"
#include "framework/core/LLockObject.h"
#include "framework/core/LStringLongTemplate.h"

struct LLogThrottleEntry {
    LLogThrottleEntry* next = nullptr;
    LStringLongTemplate<char> text;
    int32_t lastTimeMs = 0;
    int windowSeconds = 0;
    uint64_t suppressedCount = 0;
};

// The process-wide list (one in the framework's statics).
class LErrorThrottleList {
public:
    LLockObject lock;  // guards entries
    LList<LLogThrottleEntry> entries;
};

// Writes text at level 1 on the program log unless it repeats within windowSeconds.
void LLogThrottledError(int windowSeconds, const char* text);
