#include "framework/core/LThread.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include "framework/core/LPollSet.h"

namespace {
constexpr int kDefaultPriority = 20;

int ToPollTimeout(unsigned ms) { return ms > static_cast<unsigned>(INT_MAX) ? -1 : static_cast<int>(ms); }
}  // namespace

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
        pthread_join(thread, nullptr);
        hasThread = false;
        machThreadId = -1;
    }
    stop.Drain();
    finished.Drain();
    started.Drain();
    running = true;
    priority = newPriority;
    if (pthread_create(&thread, nullptr, ThreadMain, this) == 0) {
        hasThread = true;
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
}

void LThread::ClearAfterRun() {
    LLockGuard guard(lock);
    pthread_detach(pthread_self());
    running = false;
    hasThread = false;
    machThreadId = -1;
}

void* LThread::ThreadMain(void* self) {
    LThread* t = static_cast<LThread*>(self);
    t->RunBody();
    t->ClearAfterRun();
    // Whoever waits for finished may destroy the object at once: nothing touches it
    // after this line.
    t->finished.Signal();
    return nullptr;
}
