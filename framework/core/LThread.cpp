#include "framework/core/LThread.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <mutex>

#include "framework/core/LPollSet.h"

namespace {
constexpr int kDefaultPriority = 20;
constexpr int kMostEndHooks = 4;

// Written once each (a slot is claimed, filled, then counted), read by every ending thread.
std::atomic<LThreadEndHook> g_endHooks[kMostEndHooks];
std::atomic<int> g_endHookCount{0};
std::mutex g_endHooksLock;  // guards adding to g_endHooks
std::atomic<int> g_liveThreads{0};

int ToPollTimeout(unsigned ms) { return ms > static_cast<unsigned>(INT_MAX) ? -1 : static_cast<int>(ms); }
}  // namespace

void LThreadAddEndHook(LThreadEndHook hook) {
    if (!hook) return;
    std::lock_guard<std::mutex> guard(g_endHooksLock);
    int count = g_endHookCount.load();
    for (int i = 0; i < count; i++)
        if (g_endHooks[i].load() == hook) return;
    if (count >= kMostEndHooks) return;
    g_endHooks[count].store(hook);
    g_endHookCount.store(count + 1);
}

void LThreadRunEndHooks() {
    int count = g_endHookCount.load();
    for (int i = 0; i < count; i++) g_endHooks[i].load()();
}

int LThreadLiveCount() { return g_liveThreads.load(); }
void LThreadCountMade() { g_liveThreads.fetch_add(1); }
void LThreadCountEnded() { g_liveThreads.fetch_sub(1); }

int LThreadCurrentId() { return static_cast<int>(syscall(SYS_gettid)); }

int LThreadGetPriority(pthread_t thread) {
    int policy = 0;
    struct sched_param param = {};
    if (pthread_getschedparam(thread, &policy, &param) != 0) return kDefaultPriority;
    if (policy == SCHED_FIFO || policy == SCHED_RR) return param.sched_priority;
    return kDefaultPriority;
}

LThread::LThread() = default;

LThread::~LThread() { Stop(); }

bool LThread::IsStopRequested() { return stop.IsSignalled(); }

bool LThread::Sleep(unsigned ms) { return stop.Wait(ToPollTimeout(ms)); }

int LThread::WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) {
    struct pollfd fds[2] = {{stop.ReadFd(), POLLIN, 0}, {pair.ReadFd(), POLLIN, 0}};
    int r = LPollRetry(fds, 2, timeoutMs);
    if (r <= 0) return kWaitTimeout;
    return (fds[0].revents & POLLIN) ? kWaitStopped : kWaitReady;
}

int LThread::WaitForDescriptors(LPollSet* set, int timeoutMs) {
    if (!set) return kWaitTimeout;
    // The stop entry stays in the set afterwards; callers rebuild the set for each wait.
    bool withStop = set->count < LPollSet::kCapacity;
    if (withStop) set->Add(stop.ReadFd());
    int r = LPollRetry(set->fds, set->count, timeoutMs);
    if (r <= 0) return kWaitTimeout;
    if (withStop ? set->IsReady(set->count - 1) : IsStopRequested()) return kWaitStopped;
    return kWaitReady;
}

void LThread::Start(int newPriority) {
    lock.Lock();
    if (hasThread) {
        if (running) {
            lock.Unlock();
            return;
        }
        // The thread ended and takes the lock no more: joined under it.
        pthread_join(thread, nullptr);
        hasThread = false;
        machThreadId = -1;
        LThreadCountEnded();
    }
    stop.Drain();
    finished.Drain();
    started.Drain();
    running = true;
    priority = newPriority;
    if (pthread_create(&thread, nullptr, ThreadMain, this) == 0) {
        hasThread = true;
        LThreadCountMade();
        // The thread takes the lock only after Run, so waiting here under it is safe.
        // Only started ends the wait: returning before the thread is up would let a
        // following Stop miss it and the object go away under the running thread.
        started.Wait(-1);
    }
    lock.Unlock();
    SetPriority(newPriority);
}

void LThread::Stop() {
    stop.Signal();
    if (started.IsSignalled() || launched.load()) {
        finished.Wait(-1);
    }
    Join();
}

void LThread::Join() {
    lock.Lock();
    if (!hasThread || running || pthread_equal(thread, pthread_self())) {
        lock.Unlock();
        return;
    }
    pthread_t ended = thread;
    hasThread = false;
    lock.Unlock();
    pthread_join(ended, nullptr);
    LThreadCountEnded();
}

bool LThread::IsRunning() {
    LLockGuard guard(lock);
    return running;
}

void LThread::SetPriority(int newPriority) {
    LLockGuard guard(lock);
    if (!hasThread) return;
    priority = newPriority;
    // Normal Linux threads have no static priority levels and time-constraint
    // scheduling does not exist here, so the value is only kept for LThreadGetPriority
    // of real-time threads.
    int policy = 0;
    struct sched_param param = {};
    if (pthread_getschedparam(thread, &policy, &param) != 0) return;
    if ((policy == SCHED_FIFO || policy == SCHED_RR) && newPriority != kTimeConstraintPriority) {
        param.sched_priority = newPriority;
        pthread_setschedparam(thread, policy, &param);
    }
}

void LThread::RunBody() {
    machThreadId = LThreadCurrentId();
    started.Signal();
    Run();
    // Before finished: an owner that sees it may end the process, whose exit handlers
    // free the libraries' shared tables while this thread's own state would still wait
    // for the thread's exit to be freed.
    LThreadRunEndHooks();
}

void LThread::ClearAfterRun() {
    LLockGuard guard(lock);
    running = false;
    machThreadId = -1;
}

void* LThread::ThreadMain(void* self) {
    LThread* t = static_cast<LThread*>(self);
    t->RunBody();
    t->ClearAfterRun();
    // Whoever waits for finished may destroy the object at once: nothing touches it
    // after this line. The handle stays joinable: Stop, the next Start or the
    // destructor joins it, so the thread's exit is over before its owner goes on.
    t->finished.Signal();
    return nullptr;
}
