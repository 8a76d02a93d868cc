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
const LWebHost& LWebGetHost();

// printf-style, at most 511 characters, with the framework's conversions. Control
// bytes become blanks: a line of the log stays one line whatever a client sent.
void LWebLogFormat(int level, const char* format, ...);
void LWebTraceFormat(int category, const char* format, ...);
int64_t LWebSettingsGetInt(const char* section, const char* key, int64_t defaultValue);
void LWebSettingsSetText(const char* section, const char* key, const char* text);
// A preference that is set, not empty and not "0".
bool LWebSettingsIsOn(const char* section, const char* key);
void LWebSendToEngine(int code);
