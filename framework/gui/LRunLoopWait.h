#pragma once
// Waits on the main loop while the interface stays alive: timers fire, posted work and
// window events run. Main thread.
enum { kRunLoopWaitDone = 1, kRunLoopWaitTimeout = 2 };

// Runs the loop until condition(data) is true (1) or, with hasTimeout, until
// timeoutMs have passed (2). The condition is tested after every handled source.
int LCocoaRunLoopWaitFor(bool (*condition)(void* data), void* data, bool hasTimeout, int timeoutMs);
