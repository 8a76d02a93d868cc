/*
 * Error lines gather in pending under pendingLock, and the first one starts the thread. Run waits,
 * takes the whole text, sets the quiet period and sends without the lock, so other threads can go
 * on logging during a slow send.
 */
#include "framework/core/LErrorEmailQueue.h"

#include <sys/time.h>

#include <utility>

#include "framework/core/LFrameworkStatics.h"
#include "framework/core/LLogClock.h"

namespace {
time_t NowSeconds() {
    struct timeval now;
    LLogClockNow(&now);
    return now.tv_sec;
}
}  // namespace

void LBackgroundEmailErrorThread::SetHooks(const LErrorEmailHooks& newHooks) {
    LLockGuard guard(pendingLock);
    hooks = newHooks;
}

void LBackgroundEmailErrorThread::CopyPending(LStringLongTemplate<char>& out) {
    LLockGuard guard(pendingLock);
    out = pending;
}

void LBackgroundEmailErrorThread::Queue(const char* text) {
    // What the notice's own send logs is not collected: a notice that fails would
    // otherwise cause the next one, for ever.
    if (IsStopRequested() || GetThreadId() == LThreadCurrentId()) return;
    pendingLock.Lock();
    // The hook is copied under the lock but called outside it, so a slow preference read does not
    // hold up other threads.
    bool (*isEnabled)() = hooks.isEnabled;
    pendingLock.Unlock();
    if (!isEnabled || !isEnabled()) return;

    LLockGuard guard(pendingLock);
    // Lines arriving in the quiet period are dropped, not kept for the next mail.
    if (NowSeconds() < nextAllowed) return;
    pending.Append(text ? text : "");
    pending.Append("\r\n");
    if (!IsRunning()) Start(kErrorEmailThreadPriority);
}

void LBackgroundEmailErrorThread::Run() {
    pendingLock.Lock();
    int delay = hooks.delayAfterErrorSeconds ? hooks.delayAfterErrorSeconds() : kErrorEmailDefaultDelaySeconds;
    pendingLock.Unlock();
    // A negative delay would turn into a huge unsigned wait.
    if (delay < 0) delay = 0;
    // Lines that follow within the delay go into the same mail.
    if (Sleep(static_cast<unsigned>(delay) * 1000u)) return;

    LStringLongTemplate<char> text;
    int (*send)(LTaskMonitor&, const char*);
    pendingLock.Lock();
    text = std::move(pending);
    send = hooks.send;
    // The same number counts as minutes here: a delay of 20 waits 20 seconds before sending, then
    // blocks new lines for 1200.
    nextAllowed = NowSeconds() + static_cast<time_t>(delay) * 60;
    pendingLock.Unlock();
    if (send && !text.IsEmpty()) send(*this, text.GetText());
}

void LLogQueueErrorEmail(const char* text) { LFrameworkStaticsGet().errorEmail.Queue(text); }

void LErrorEmailSetHooks(const LErrorEmailHooks& hooks) { LFrameworkStaticsGet().errorEmail.SetHooks(hooks); }
