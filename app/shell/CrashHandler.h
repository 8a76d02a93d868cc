#pragma once
// The dialog a crashed instance starts ("-crashhandler"): waits up to a minute for the
// crash report to appear, asks whether to report it, and sends it. Main thread.
#include <ctime>

constexpr int kCrashReportLookups = 12;
constexpr unsigned kCrashReportWaitMs = 5000;
// A report this many seconds older than the handler's start still belongs to the crash.
constexpr time_t kCrashReportFreshSeconds = 10;

// True when a fresh report was found (the upload is told either way).
bool RunCrashHandler();
