/*
 * Each call walks the list of recent texts under its lock, looking for the same text and dropping
 * entries that have grown old on the way. It decides there whether to write, and collects the
 * lines to log so that they can be written after the lock is released.
 */
#include "framework/core/LErrorThrottle.h"

#include <cstring>

#include "framework/core/LFormat.h"
#include "framework/core/LFrameworkStatics.h"
#include "framework/core/LLog.h"
#include "framework/core/LLogClock.h"

namespace {
// Holds a finished summary, since the entry it describes is deleted before the log is written.
struct SummaryLine {
    SummaryLine* next = nullptr;
    LStringLongTemplate<char> text;
};

// Subtracting as unsigned keeps the age right when the millisecond clock wraps: from 2147483647 to
// -2147483648 gives 1.
int32_t AgeMs(int32_t now, int32_t then) {
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(then));
}
}  // namespace

void LLogThrottledError(int windowSeconds, const char* text) {
    if (!text) text = "";
    LErrorThrottleList& list = LFrameworkStaticsGet().throttle;
    LList<SummaryLine> summaries;
    LStringLongTemplate<char> suffix;
    bool write = true;
    bool repeated = false;

    list.lock.Lock();
    int32_t now = LLogClockMs();
    for (auto it = list.entries.begin(); !it.AtEnd();) {
        LLogThrottleEntry* entry = *it;
        if (strcmp(entry->text.GetText(), text) == 0) {
            repeated = true;
            // The window runs from the last written line, as a suppressed one leaves lastTimeMs
            // alone. With a window of 10 and one error per second, the lines at 1 to 9 seconds are
            // counted and the one at 10 is written with " [9]".
            if (AgeMs(now, entry->lastTimeMs) < windowSeconds * 1000) {
                entry->suppressedCount++;
                write = false;
            } else {
                if (entry->suppressedCount) suffix.Format(" [%zu]", static_cast<size_t>(entry->suppressedCount));
                entry->lastTimeMs = now;
                entry->suppressedCount = 0;
            }
            break;
        }
        // With a window of 10 an entry goes after 20000 ms. The walk stops at a match, so old
        // entries behind it wait for a later call.
        if (AgeMs(now, entry->lastTimeMs) >= entry->windowSeconds * 2000) {
            if (entry->suppressedCount) {
                char line[kLogFormatSize];
                LFormatToChars(line, sizeof line, "%s [~%zu]", entry->text.GetText(),
                               static_cast<size_t>(entry->suppressedCount));
                SummaryLine* summary = new SummaryLine;
                summary->text.SetText(line);
                summaries.Append(summary);
            }
            delete list.entries.RemoveCurrent(it);
            // Skips ++it: the loop relies on RemoveCurrent leaving the iterator on the following
            // entry.
            continue;
        }
        ++it;
    }
    if (!repeated) {
        LLogThrottleEntry* entry = new LLogThrottleEntry;
        entry->text.SetText(text);
        entry->windowSeconds = windowSeconds;
        entry->lastTimeMs = now;
        list.entries.Push(entry);
    }
    list.lock.Unlock();

    LLog& log = LLogProgram();
    for (SummaryLine* s = summaries.GetHead(); s; s = s->next) log.Write(s->text.GetText(), kLogError);
    if (write) log.WriteWithParam(text, suffix.GetText(), kLogError);
}
