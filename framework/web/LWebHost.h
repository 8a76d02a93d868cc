#pragma once
// What the web server needs of the rest of the program that is reached through one
// narrow seam: its log lines, the trace log and the few preferences it reads and
// writes. The program installs the real sinks at start-up; tests install their own
// to see the lines. Without an installed sink, lines go to standard error and
// preferences read as unset. Any thread.
#include <cstdint>

enum : int { kWebLogNormal = 0, kWebLogError = 1, kWebLogWarning = 2 };
// Trace-log category of the rate-limit lines.
constexpr int kWebTraceRateLimit = 30;

struct LWebHost {
    // A line of the program log at a level (kWebLog...).
    void (*log)(int level, const char* text) = nullptr;
    // A line of the trace log under a category number.
    void (*trace)(int category, const char* text) = nullptr;
    // Reads section/key as an integer; defaultValue when empty or missing.
    int64_t (*getInt)(const char* section, const char* key, int64_t defaultValue) = nullptr;
    // Reads section/key as a text into out (260 bytes); false when unset.
    bool (*getText)(const char* section, const char* key, char* out) = nullptr;
    // Stores section/key as a text.
    void (*setText)(const char* section, const char* key, const char* text) = nullptr;
    // A message of the engine to every connected application (the engine's link).
    void (*sendToEngine)(int code) = nullptr;
};

// Installs the sinks (a copy is kept); null members keep the fall-backs above.
void LWebSetHost(const LWebHost& host);

// printf-style, at most 511 characters, with the framework's conversions. Control
// bytes become blanks and the line is made valid UTF-8: a line of the log stays one
// readable line whatever a client sent.
void LWebLogFormat(int level, const char* format, ...);
// Lines a client can cause once per connection (refusals, probes, bad requests): the
// first line of a kind (named by key, a fixed text) within a window of
// kWebLogThrottleSeconds is written, later ones only counted; the count goes out with
// the next line of the kind after the window (" [n]"), or as "<key> [~n]" once the kind
// has been quiet for two windows. trace picks the trace log (category) over the
// program log (level).
constexpr int kWebLogThrottleSeconds = 60;
void LWebLogThrottled(int level, const char* key, const char* format, ...);
void LWebTraceThrottled(int category, const char* key, const char* format, ...);
// Test seam: the tests forget the throttled kinds between cases, so each sees its first line.
void LWebLogThrottleReset();
void LWebTraceFormat(int category, const char* format, ...);
int64_t LWebSettingsGetInt(const char* section, const char* key, int64_t defaultValue);
void LWebSettingsSetText(const char* section, const char* key, const char* text);
// A preference that is set, not empty and not "0".
bool LWebSettingsIsOn(const char* section, const char* key);
void LWebSendToEngine(int code);
