/*
 * Holds one process-wide table of replaceable functions. ShellSeamsCurrent hands out a mutable
 * reference, so a pointer stored through it takes effect for later callers until ShellSeamsReset
 * copies the defaults back over the whole table.
 */
#include "app/shell/ShellSeams.h"

#include <cstdio>

#include "app/shell/ComponentInstall.h"
#include "framework/core/LLog.h"
#include "framework/core/LPlainTaskMonitor.h"

namespace {

void NotAvailable(const char* what) {
    fprintf(stderr, "orvanta: %s is not installed in this process\n", what);
    LLogProgram().WriteLine(what, kLogWarning);
}

bool NoRelatedInstall(unsigned mask) {
    char text[96];
    snprintf(text, sizeof text, "related-programs installation (mask 0x%x)", mask);
    NotAvailable(text);
    return false;
}

// Answers without a log line, since finding no report is an ordinary result.
bool NoCrashReport(time_t*) { return false; }

bool NoUpload(bool) {
    NotAvailable("crash report upload");
    return false;
}

bool NoQuestion(const char*, const char*, const char*, const char*) {
    NotAvailable("the crash report question");
    return false;
}

void RealSleep(unsigned ms) { LSleepMs(ms); }

time_t RealNow() { return time(nullptr); }

// Filled by position, so the order must follow the fields of ShellSeams.
constexpr ShellSeams kDefaults = {NoRelatedInstall, NoCrashReport, NoUpload, InstallComponentArchive,
                                   NoQuestion,       RealSleep,     RealNow};

ShellSeams g_seams = kDefaults;

}  // namespace

ShellSeams& ShellSeamsCurrent() { return g_seams; }

void ShellSeamsReset() { g_seams = kDefaults; }
