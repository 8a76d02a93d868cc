/*
 * Blocks the caller while the main loop keeps turning, until a condition holds or a time limit
 * runs out. Each turn sleeps in one blocking iteration, drains whatever else is pending, then
 * looks at the clock and at the condition, in that order. A timer ends the sleep at the deadline.
 */
#include "framework/gui/LRunLoopWait.h"

#include <time.h>

#include "framework/core/LMainLoop.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowBackend.h"

namespace {
long long NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Wakes the blocking iteration at the deadline.
struct Waker : LTimerReceiver {
    void OnTimer(int) override {}
};

void PumpPending() {
    if (LWindowBackend* backend = LWindowBackend::Get()) backend->PumpPendingEvents();
    else
        while (LMainLoopIterate(false)) {
        }
}
}  // namespace

int LCocoaRunLoopWaitFor(bool (*condition)(void* data), void* data, bool hasTimeout, int timeoutMs) {
    long long start = NowMs();
    if (condition(data)) return kRunLoopWaitDone;
    Waker waker;
    LTimerMap timers(&waker);
    // Without a timer a quiet loop would sleep past the deadline; a negative limit counts as 0.
    if (hasTimeout) timers.SetTimer(0, timeoutMs > 0 ? unsigned(timeoutMs) : 0);
    for (;;) {
        LMainLoopIterate(true);
        PumpPending();
        if (hasTimeout && NowMs() - start >= timeoutMs) return kRunLoopWaitTimeout;
        if (condition(data)) return kRunLoopWaitDone;
    }
}

bool LWindow::WaitForClose(int ms) {
    LCocoaRunLoopWaitFor([](void* w) { return !static_cast<LWindow*>(w)->IsAlive(); }, this, true, ms);
    return IsAlive();
}
