#pragma once
// Catching the program's own crashes: handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and
// SIGABRT on an alternate stack write a short report into the crash reports folder,
// start a second copy of the program with the single argument "-crashhandler" (which
// offers to send the report), then let the signal end the process as it would have.
// Everything the handler needs is prepared here at start-up, so that the handler
// itself makes only async-signal-safe calls. Main thread (install and remove).

// Everything the handler reads, fixed before any crash.
struct CrashCatcherRecord {
    char folder[260] = {};       // the reports folder
    char programPath[260] = {};  // written on the report's Path: line
    char handlerPath[260] = {};  // the program started as "-crashhandler"
    char identifier[64] = {};
    long utcOffsetSeconds = 0;  // local time = UTC + this, noted at start
    bool installed = false;
};

// Prepares the record (handlerPath null: this program itself) and installs the
// handlers; false, with the system's default handling kept, when any step fails.
bool InstallCrashExceptionPort(CrashCatcherRecord& record, const char* handlerPath = nullptr);
// Restores the default handling and frees the alternate stack.
void RemoveCrashExceptionPort(CrashCatcherRecord& record);
// The process's record, installed at the desktop program's start and removed at exit
// through the framework's statics.
CrashCatcherRecord& CrashCatcherProcessRecord();
bool InstallCrashCatchingAtStart();
// Starts the handler program: raw fork and execve. The child's pid, or -1.
int RelaunchAsCrashHandler(const CrashCatcherRecord& record);
