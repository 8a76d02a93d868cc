#pragma once
// Runs another program to its end within a bounded time, with an argument vector
// (never a shell), collecting what it writes on standard output and standard error.
// Any thread.
#include "framework/core/LStringLongTemplate.h"

struct LProcessRunResult {
    bool started = false;   // false: no such program, or it could not be started
    bool timedOut = false;  // killed at the end of the wait
    int exitStatus = -1;    // -1 unless it exited
    int signal = 0;         // the signal that ended it, 0 when none
    LLongString output;
    LLongString errors;
    bool Succeeded() const { return started && !timedOut && signal == 0 && exitStatus == 0; }
};

// argv[0] is a path (or a name looked up on PATH). Standard input is at end. After
// timeoutMs the program (and the process group it leads) is killed.
void LProcessRunBounded(const char* const argv[], unsigned timeoutMs, LProcessRunResult& result);
