#pragma once
// The end of a program's main. The framework's own threads are stopped, and every thread
// of ours must have been joined by now (LThreadLiveCount): the exit handlers and static
// destructors that follow would otherwise run beside a thread still working or still in
// its exit, and free what it uses. When some could not be waited for, the process ends
// here at once with _exit, after the log line, the standard streams and the run-lock
// file are done. Main thread.

// Runs the registered stops (last registered first) and stops the error-notice thread;
// returns status when no thread of ours is left then, otherwise does not return.
int LProgramEnd(int status);
// A process-wide thread that would otherwise be stopped only by its static destructor
// (after main) registers its stop here, once. At most eight. Any thread.
void LProgramEndAddStop(void (*stop)());
