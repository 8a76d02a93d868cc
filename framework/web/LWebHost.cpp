/*
 * Sends log lines, trace lines, preferences and engine messages to the functions installed with
 * LWebSetHost, or to a fall-back where a member is null. Each call copies the whole set under
 * g_hostLock and calls through the copy with no lock held, so a sink may log or read a preference
 * itself. Lines are formatted and cleaned before they reach WriteLog, which picks the sink. The
 * throttled calls first pass a table of kinds under a lock of its own.
 */
#include "framework/web/LWebHost.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/LFormat.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LUtf.h"

namespace {

constexpr int kLineSize = 512;

std::mutex g_hostLock;  // guards g_host
LWebHost g_host;

void FormatLine(LStringLongTemplate<char>& out, const char* format, va_list args) {
    char line[kLineSize];
    LBoundedTextBuffer buffer(line, kLineSize);
    LFormatToBuffer(buffer, format, args);
    buffer.Terminate();
    // The cast matters: where char is signed, the bytes of a multi-byte character are negative and
    // would be blanked as if below 32.
    for (char* p = line; *p; p++)
        if ((unsigned char)*p < 32 || *p == 127) *p = ' ';
    // Last, because the cut at 511 bytes can split a multi-byte character.
    LMakeValidUtf8(out, line);
}

void WriteLog(bool trace, int levelOrCategory, const char* line);

// lastMs is when a line of this kind was last written. Counted lines do not move it, so a steady
// stream still gets a line through once per window.
struct ThrottleEntry {
    std::string key;
    bool trace;
    int level;
    uint64_t lastMs;
    uint64_t suppressed;
};

std::mutex g_throttleLock;  // guards g_throttle
std::vector<ThrottleEntry> g_throttle;

uint64_t SteadyMs() {
    return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One walk over the table settles this kind and retires old ones; no timer runs, so a retired
// kind's count waits for the next throttled call. With lines of one key at 0, 10, 20 and 70
// seconds, the first is written, two are counted and the last goes out with " [2]". The key alone
// identifies a kind; trace and level are kept from its first line.
void Throttled(bool trace, int levelOrCategory, const char* key, const char* format, va_list args) {
    constexpr uint64_t kWindowMs = kWebLogThrottleSeconds * 1000ull;
    std::vector<std::string> summaries;
    std::vector<std::pair<bool, int>> summaryTargets;
    bool write = true;
    uint64_t reported = 0;
    {
        std::lock_guard<std::mutex> guard(g_throttleLock);
        // Read under the lock, so no entry is newer than now; the unsigned differences below would
        // otherwise wrap to huge values.
        uint64_t now = SteadyMs();
        bool found = false;
        for (size_t i = 0; i < g_throttle.size();) {
            ThrottleEntry& entry = g_throttle[i];
            if (entry.key == key) {
                found = true;
                if (now - entry.lastMs < kWindowMs) {
                    entry.suppressed++;
                    write = false;
                } else {
                    reported = entry.suppressed;
                    entry.suppressed = 0;
                    entry.lastMs = now;
                }
                i++;
                continue;
            }
            if (now - entry.lastMs >= 2 * kWindowMs) {
                if (entry.suppressed) {
                    summaries.push_back(entry.key + " [~" + std::to_string(entry.suppressed) + "]");
                    summaryTargets.push_back({entry.trace, entry.level});
                }
                // The last entry takes the freed place, and i stays put so that the moved entry is
                // examined too. The summary was built before this overwrites the entry.
                g_throttle[i] = g_throttle.back();
                g_throttle.pop_back();
                continue;
            }
            i++;
        }
        if (!found) g_throttle.push_back({key, trace, levelOrCategory, now, 0});
    }
    // Written after the lock is released: a sink that logs throttled lines itself would otherwise
    // block on g_throttleLock.
    for (size_t i = 0; i < summaries.size(); i++)
        WriteLog(summaryTargets[i].first, summaryTargets[i].second, summaries[i].c_str());
    // A counted line leaves before any formatting, so a flood costs little more than the walk.
    if (!write) return;
    LStringLongTemplate<char> line;
    FormatLine(line, format, args);
    if (reported) line.AppendFormat(" [%llu]", (unsigned long long)reported);
    WriteLog(trace, levelOrCategory, line.GetText());
}

LWebHost Current() {
    std::lock_guard<std::mutex> guard(g_hostLock);
    return g_host;
}

}  // namespace

// A call that copied the old set may still be running when this returns, so replaced functions
// must stay callable.
void LWebSetHost(const LWebHost& host) {
    std::lock_guard<std::mutex> guard(g_hostLock);
    g_host = host;
}

namespace {

void WriteLog(bool trace, int levelOrCategory, const char* line) {
    LWebHost host = Current();
    if (trace) {
        if (host.trace)
            host.trace(levelOrCategory, line);
        else
            fprintf(stderr, "[%d] %s\n", levelOrCategory, line);
    } else if (host.log) {
        host.log(levelOrCategory, line);
    } else {
        LLogProgram().Write(line, levelOrCategory);
    }
}

}  // namespace

void LWebLogFormat(int level, const char* format, ...) {
    LStringLongTemplate<char> line;
    va_list args;
    va_start(args, format);
    FormatLine(line, format, args);
    va_end(args);
    WriteLog(false, level, line.GetText());
}

void LWebTraceFormat(int category, const char* format, ...) {
    LStringLongTemplate<char> line;
    va_list args;
    va_start(args, format);
    FormatLine(line, format, args);
    va_end(args);
    WriteLog(true, category, line.GetText());
}

void LWebLogThrottled(int level, const char* key, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Throttled(false, level, key, format, args);
    va_end(args);
}

void LWebTraceThrottled(int category, const char* key, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Throttled(true, category, key, format, args);
    va_end(args);
}

// Counts not yet reported are dropped without a summary.
void LWebLogThrottleReset() {
    std::lock_guard<std::mutex> guard(g_throttleLock);
    g_throttle.clear();
}

int64_t LWebSettingsGetInt(const char* section, const char* key, int64_t defaultValue) {
    LWebHost host = Current();
    return host.getInt ? host.getInt(section, key, defaultValue) : LUserSettingsGetInt64(section, key, defaultValue);
}

void LWebSettingsSetText(const char* section, const char* key, const char* text) {
    LWebHost host = Current();
    if (host.setText)
        host.setText(section, key, text);
    else
        LSettingsSetUserString(section, key, text);
}

// Only the exact text "0" means off: "00" or "false" counts as on.
bool LWebSettingsIsOn(const char* section, const char* key) {
    LWebHost host = Current();
    char text[260] = {};
    bool found = host.getText ? host.getText(section, key, text) : LUserSettingsGetString(section, key, "", text);
    if (!found) return false;
    return text[0] != 0 && strcmp(text, "0") != 0;
}

// There is no fall-back here: without an installed function the code is dropped.
void LWebSendToEngine(int code) {
    LWebHost host = Current();
    if (host.sendToEngine) host.sendToEngine(code);
}
