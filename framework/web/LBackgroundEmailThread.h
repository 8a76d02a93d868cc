#pragma once
// The background e-mail sender "BGEmail": sends the queued messages one after another
// (oldest first) and retries a failed one with pauses that grow by one step per failure,
// 16 tries in all. Due times run on a monotonic clock, so a change of the wall clock
// neither fires every retry at once nor holds them back. One per process; it runs only
// once the process installed a transport (the web engine: SMTP; the windowed program:
// the user's choice) and there is work. Any thread, except Run.
#include <atomic>
#include <cstdint>

#include "framework/core/LLockObject.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LThread.h"

struct LBackgroundEmailItem;
struct LEmailMessage;

using LBackgroundEmailSend = int (*)(LTaskMonitor& monitor, const LEmailMessage& message);

struct LBackgroundEmailTiming {
    uint64_t (*nowMs)() = nullptr;     // null: CLOCK_MONOTONIC in milliseconds
    unsigned retryStepMs = 600000;     // after the k-th failure, due once k steps passed
    unsigned retryHoldMs = 120000;     // a due retry first waits this long for news
    unsigned flushMs = 7000;           // what a flush gives the queue before it stops
    unsigned idleWaitMs = 86400000;    // the wait with nothing to retry
};

class LBackgroundEmailThread : public LThread {
public:
    static constexpr int kMaxAttempts = 16;
    static constexpr int kPriority = 4;
    static constexpr int kBoostPriority = 20;

    LBackgroundEmailThread();
    // Stops the thread, then drops what is left (attachment files as each asked).
    ~LBackgroundEmailThread() override;

    // Takes ownership; starts the sender when it is installed and not running.
    void Enqueue(LBackgroundEmailItem* item);
    // The messages not yet tried (oldest first), for the caller to delete.
    LBackgroundEmailItem* TakePending();
    uint64_t PendingCount();
    // Null send: the messages wait (nothing starts the thread).
    void Install(LBackgroundEmailSend send, const LBackgroundEmailTiming* timing);
    void Boost();
    // Up to flushMs for the messages not yet tried, then stops and waits for the thread.
    void FlushAndStop();
    bool IsIdle() const { return idle.IsSignalled(); }
    // Test seam: the tests see through it that a stopped send is not retried and that
    // the retries end, and empty the sender between cases (nothing while it runs).
    int RetryCount();
    void DropAll();

    // The sender is its own monitor: what a send reports goes to the program log.
    void ShowMessage(const char* text) override;
    void SetStatusText(const char* text, int line) override;

protected:
    void Run() override;

private:
    uint64_t Now();
    void SendOne(LBackgroundEmailItem* item);
    // The first retry due at now (removed from the list), or null.
    LBackgroundEmailItem* TakeDueRetry(uint64_t now);
    // Milliseconds until the earliest retry is due (0: one is due; -1: none waits).
    int64_t NextRetryInMs(uint64_t now);

    LSignalObject wake;
    LSignalObject idle;
    LLockObject queueLock;  // guards pendingHead, pendingTail, send and timing
    LBackgroundEmailItem* pendingHead = nullptr;
    LBackgroundEmailItem* pendingTail = nullptr;
    LBackgroundEmailSend send = nullptr;
    LBackgroundEmailTiming timing;
    // The sender thread's alone while it runs; retryLock only lets tests count them.
    LLockObject retryLock;  // guards retryHead, retryTail
    LBackgroundEmailItem* retryHead = nullptr;
    LBackgroundEmailItem* retryTail = nullptr;
};

// The process's sender.
LBackgroundEmailThread& BackgroundEmailSender();
// Installs the transport (and, for tests, the timing) of the process's sender.
void BackgroundEmailInstall(LBackgroundEmailSend send, const LBackgroundEmailTiming* timing = nullptr);
// Raises the sender's priority while it has work (the engine is about to stop).
void BackgroundEmailBoost();
void BackgroundEmailFlushAndStop();
