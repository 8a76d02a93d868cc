#pragma once
// The program's main loop: GLib's default main context, shared by the windowed
// back-end (GTK iterates the same context), the background engine and tests. Work
// posted from any thread runs on the main thread, in the order it was posted.
struct LPollSet;

using LMainThreadFunction = void (*)(void* data);

// True on the process's initial thread.
bool LMainLoopIsMainThread();
// Queues fn(data) to run on the main thread; any thread. Posts run in order.
void LMainThreadPost(LMainThreadFunction fn, void* data);
// One iteration of the main context (main thread); true when something was dispatched.
bool LMainLoopIterate(bool mayBlock);
// Runs the main context until LMainLoopQuit (main thread). Nested runs are allowed.
void LMainLoopRun();
// Ends the innermost LMainLoopRun; any thread.
void LMainLoopQuit();
// Waits on the set's descriptors while the main context keeps running (main thread):
// timers fire and posted work runs during the wait. 0 when an entry is readable,
// 2 on timeout (-1 waits forever; an empty set waits only for the timeout), 1 as soon
// as stop(data) is true (a null stop never ends it); stop is asked before the first poll
// and after every handled source.
int LMainLoopWaitForDescriptorsOrStop(LPollSet* set, int timeoutMs, bool (*stop)(void* data), void* data);
