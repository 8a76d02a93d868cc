#pragma once
// Catching the program's own crashes: handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and
// SIGABRT on an alternate stack write a short report with the faulting thread's
// backtrace into the crash reports folder, start a second copy of the program with the
// single argument "-crashhandler" (which offers to send the report), then let the
// signal end the process as it would have. The background engine has no window to ask
// from: it starts no second copy and writes the backtrace to its standard error too.
// Everything the handler needs is prepared here at start-up, so that the handler
// itself makes only async-signal-safe calls. Main thread (install and remove).

// Everything the handler reads, fixed before any crash.
struct CrashCatcherRecord {
    char folder[260] = {};       // the reports folder
    char programPath[260] = {};  // written on the report's Path: line
    char handlerPath[260] = {};  // the program started as "-crashhandler"
    char identifier[64] = {};
    long utcOffsetSeconds = 0;  // local time = UTC + this, noted at start
    // Also gets the thread and its backtrace, a frame a line as backtrace_symbols_fd
    // writes them (module, offset, address); -1 for none.
    int traceFd = -1;
    bool installed = false;
};

// Prepares the record (handlerPath null: this program itself; "": none is started) and
// installs the handlers; false, with the system's default handling kept, when any step
// fails.
bool InstallCrashExceptionPort(CrashCatcherRecord& record, const char* handlerPath = nullptr);
// Restores the default handling and frees the alternate stack.
void RemoveCrashExceptionPort(CrashCatcherRecord& record);
// The process's record, installed at the desktop program's start and removed at exit
// through the framework's statics.
CrashCatcherRecord& CrashCatcherProcessRecord();
bool InstallCrashCatchingAtStart();
// The background engine's: no handler program, the backtrace on standard error as well.
// Kept to the process's end, so a fault while the engine stops is caught too.
bool InstallServiceCrashCatching();
// Starts the handler program: raw fork and execve. The child's pid, or -1.
int RelaunchAsCrashHandler(const CrashCatcherRecord& record);
