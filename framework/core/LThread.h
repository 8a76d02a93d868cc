#pragma once
// Base of every worker thread: an LTaskMonitor whose stop request is a pipe, so every
// wait of the thread's work also ends when somebody asks it to stop. Run() must look at
// the stop request (through the monitor operations) and return. Start, RequestStop and
// Stop may be called from any thread; the wait operations only from the thread itself.
#include <pthread.h>

#include <atomic>

#include "framework/core/LLockObject.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LTaskMonitor.h"

class LThread : public LTaskMonitor {
public:
    // The time-constraint priority of macOS; on Linux it is only recorded.
    static constexpr int kTimeConstraintPriority = 91;

    LThread();
    // A concrete thread stops itself (or knows it finished) in its own destructor,
    // before it releases anything Run uses; this one only repeats Stop.
    ~LThread() override;
    LThread(const LThread&) = delete;
    LThread& operator=(const LThread&) = delete;

    bool IsStopRequested() override;
    bool Sleep(unsigned ms) override;
    int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) override;
    int WaitForDescriptors(LPollSet* set, int timeoutMs) override;

    // A second Start while the thread runs is ignored; a thread that ended is joined first.
    void Start(int priority);
    void RequestStop() { stop.Signal(); }
    // Sets the stop request and, when the thread had started, waits for it to finish and
    // joins it: when Stop returns, the thread's own teardown (its thread-local
    // destructors, the C library's) is over too. Not from the thread itself.
    void Stop();
    void SetPriority(int priority);

    bool IsRunning();
    int GetThreadId() const { return machThreadId.load(); }
    int GetPriority() const { return priority.load(); }

protected:
    virtual void Run() = 0;
    // What the thread's entry does first: records the id, sets started, runs the work;
    // then it releases what libraries keep for the thread (LThreadAddEndHook).
    void RunBody();
    // And last: clears running and the id under the lock. The handle stays for the join.
    void ClearAfterRun();
    // Joins the ended thread when its handle is still held (not from the thread itself).
    void Join();

    pthread_t thread{};
    bool hasThread = false;  // a thread was made and is not joined yet
    std::atomic<int> machThreadId{-1};
    std::atomic<int> priority{0};
    bool running = false;
    LSignalObject stop;
    LSignalObject finished;
    LSignalObject started;
    // Set when a start created the thread without waiting for it to run: a Stop must
    // then wait for its end even though it may not have signalled started yet.
    std::atomic<bool> launched{false};
    LLockObject lock;  // guards thread, hasThread, running

    static void* ThreadMain(void* self);
};

// Called on each thread of ours once its work is done and before it says it has finished:
// a library that keeps state per thread (the crypto library's error queue and random
// generators) releases it here, while the process and the library's shared tables are
// still whole. At most four; registering the same hook again changes nothing. Any thread.
using LThreadEndHook = void (*)();
void LThreadAddEndHook(LThreadEndHook hook);
// Runs the end hooks on the calling thread (threads of ours that are no LThread).
void LThreadRunEndHooks();
// Threads of ours (LThread, LDetachedThread) made and not yet joined: 0 once every one
// has truly ended, as a program's end requires. Any thread.
int LThreadLiveCount();
// For the thread code only: a thread was made, or was joined (or, having no owner to
// join it, detached itself at its end).
void LThreadCountMade();
void LThreadCountEnded();

// The scheduling priority of a thread, or 20 when the system keeps none for it (the
// normal Linux policy has no static levels).
int LThreadGetPriority(pthread_t thread);
// The kernel id of the calling thread.
int LThreadCurrentId();
