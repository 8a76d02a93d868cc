#pragma once
// Other programs: starting them with an argument vector and reading their output,
// finding them on PATH, and telling whether one runs. Nothing here goes through a shell,
// so no outside text is ever read as shell syntax. Any thread.
#include <sys/types.h>

#include "framework/core/LStringLongTemplate.h"

// Starts argv[0] (looked up on PATH) with argv, its standard output on a pipe that the
// caller reads and its standard input on a pipe that the caller writes. Each pipe end
// is handed over only when the caller's slot is still -1 (otherwise it is closed); both
// are close-on-exec. False when a pipe cannot be made or the program cannot be started.
// discardErrors sends its standard error to /dev/null (a probe whose failure is normal).
bool LShellSpawn(pid_t& pid, int& readFd, int& writeFd, const char* const argv[], bool discardErrors = false);

// Starts argv[0] (a path) with argv and lets it run alone, its standard input at end;
// it is reaped when it ends. False when it could not be started.
bool LProcessStartDetached(const char* const argv[]);

// Runs argv to its end and collects everything it writes on standard output (its
// standard input is closed at once). exitStatus, when given, receives the exit status,
// or -1 when the program did not exit normally. False when it could not be started.
bool LShellCaptureOutput(LLongString& out, const char* const argv[], int* exitStatus = nullptr,
                         bool discardErrors = false);

// The path that starting `name` would use: a name with a '/' as it is, else the first
// executable file of that name in PATH. out holds 260 bytes; "" and false when none.
bool LFindProgramPath(char* out, const char* name);

// True when a process's command name equals name exactly. Command names hold at most
// 15 bytes, so a longer name never matches.
// Interface: whether a process with a command name runs.
bool LProcessIsRunning(const char* name);
// Calls visit with each process's id, owner (the uid of its /proc entry) and command
// name until it returns false.
using LProcessVisitor = bool (*)(void* context, pid_t pid, uid_t uid, const char* commandName);
void LProcessForEach(LProcessVisitor visit, void* context);

// Splits a command line into the program (out holds 260 bytes: the text inside leading
// double quotes, else up to the first blank) and the rest after the closing quote or the
// blank (left unchanged when nothing follows). False for an empty line or a lone quote.
bool LCommandLineSplitFirst(char* program, LLongString& rest, const char* line);

class LTaskMonitor;

// Finds a running process whose executable is exactly bundlePath; pid receives its id
// (0 when none). False at once when the monitor asks to stop.
bool LProcessFindByBundlePath(LTaskMonitor& monitor, pid_t& pid, const char* bundlePath);

// Starts the program at path with the arguments of a command-line text, saying so on
// status line 0 ("%sを起動" of the program's title). The program runs on alone and is
// reaped when it ends. 0 started, 1 stop requested before starting, 2 not started.
// Every start is a new instance here, so newInstance changes nothing.
int LApplicationLaunchAndWait(LTaskMonitor& monitor, const char* path, const char* arguments, bool newInstance);
