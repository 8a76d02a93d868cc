#pragma once
// A thread that deletes itself when its Run returns, kept in its owner's list until
// then. The owner's StopAll stops and deletes the threads still listed; every thread
// is deleted exactly once, by itself or by StopAll. Every thread is joined, by StopAll
// or by the list once it has ended: when StopAll returns, none is still in its exit.
#include "framework/core/LList.h"
#include "framework/core/LLockObject.h"
#include "framework/core/LThread.h"
#include "framework/core/LVector.h"

class LDetachedThreadList;

class LDetachedThread : public LThread {
public:
    LDetachedThread* next = nullptr;

    // The owner links the thread (LDetachedThreadList::Add) before calling Start, which
    // returns as soon as the thread is created, without waiting for it to run.
    // 0 when running; else the pthread_create error, and the thread is no longer
    // listed: the caller deletes it.
    int Start(LDetachedThreadList* owner, int priority);

protected:
    LDetachedThreadList* owner = nullptr;

private:
    using LThread::Start;
    static void* ThreadMain(void* self);
};

// The owner's list of detached threads. Its lock is held only to link, unlink and
// walk; waiting and deleting happen outside it. Any thread.
class LDetachedThreadList {
public:
    LDetachedThreadList() = default;
    ~LDetachedThreadList() { StopAll(); }
    LDetachedThreadList(const LDetachedThreadList&) = delete;
    LDetachedThreadList& operator=(const LDetachedThreadList&) = delete;

    void Add(LDetachedThread* thread);
    // Sets every listed thread's stop request.
    void SignalStopAll();
    // Stops, waits for, joins and deletes every listed thread, until the list is empty;
    // then joins those that ended by themselves.
    void StopAll();
    // Unlinks the thread; true when it was listed.
    bool Remove(LDetachedThread* thread);
    size_t Count();
    // Calls visit for every listed thread under the lock: a listed thread is not deleted
    // meanwhile. visit must not call back into the list.
    template <typename Visit>
    void ForEach(Visit visit) {
        LLockGuard guard(m_lock);
        for (LDetachedThread* t : m_threads) visit(t);
    }
    // A finishing thread that unlinked itself is still deleting itself (its destructor
    // may use what the list's owner holds): StopAll waits for these too.
    bool RemoveExiting(LDetachedThread* thread);
    // The thread deleted itself; its handle waits here to be joined.
    void ExitDone(pthread_t handle);

private:
    // Joins the ended threads that are through their exit; the others stay.
    void ReapEndedLocked();
    // Joins every ended thread, waiting for those still in their exit.
    void JoinEnded();

    LList<LDetachedThread> m_threads;
    int m_exiting = 0;
    LVector<pthread_t> m_ended;  // deleted themselves, not joined yet
    LLockObject m_lock;  // guards m_threads, m_exiting and m_ended
};
