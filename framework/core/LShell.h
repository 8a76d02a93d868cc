#pragma once
// Runs an external program without capturing its output, with a stoppable wait. The
// program gets an argument vector and is started without a shell, so no text reaches
// a command interpreter. Any thread.

class LTaskMonitor;

// argv: the program (looked up in PATH when it has no '/') and its arguments, ended by
// a null pointer. The program's standard input is at end at once.
// Result: 0 the program ended (its exit status in *exitCode, -1 when a signal ended
// it), 1 the monitor asked to stop, 2 timeout or the program could not be started.
// timeoutMs 0 does not wait: the result is 0 once the program was found and runs on
// alone (2 when there is no such program to run). A program
// that outlives the wait keeps running; its end is reaped in the background.
int LShellRunCommand(LTaskMonitor& monitor, const char* const* argv, unsigned timeoutMs, int* exitCode);
