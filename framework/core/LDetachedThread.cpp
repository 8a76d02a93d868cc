#include "framework/core/LDetachedThread.h"

#include <unistd.h>

int LDetachedThread::Start(LDetachedThreadList* newOwner, int newPriority) {
    // Held until the start is done: the thread cannot finish (and delete itself)
    // while this call still uses the object.
    LLockGuard guard(lock);
    owner = newOwner;
    stop.Drain();
    finished.Drain();
    started.Drain();
    launched = false;
    running = true;
    priority = newPriority;
    int err = pthread_create(&thread, nullptr, ThreadMain, this);
    if (err != 0) {
        running = false;
        if (owner) owner->Remove(this);
        return err;
    }
    hasThread = true;
    LThreadCountMade();
    // The starter does not wait for the thread to run (an accepting loop hands
    // connections over at full speed); a Stop still waits for its end.
    launched = true;
    SetPriority(newPriority);
    return 0;
}

void* LDetachedThread::ThreadMain(void* self) {
    LDetachedThread* t = static_cast<LDetachedThread*>(self);
    t->RunBody();
    t->ClearAfterRun();
    // Who deletes is settled under the owner's lock: when StopAll has already taken
    // the thread off the list, it waits for finished, joins and deletes; otherwise the
    // thread unlinks and deletes itself, and leaves its handle to the list, which joins
    // it. Deciding before finished is set means no later search ever meets a freed or
    // reused address.
    LDetachedThreadList* owner = t->owner;
    bool mine = !owner || owner->RemoveExiting(t);
    if (mine) {
        // Nobody else holds the object now: its destructor must not join this thread.
        LLockGuard guard(t->lock);
        t->hasThread = false;
    }
    t->finished.Signal();
    if (mine) {
        pthread_t handle = pthread_self();
        delete t;
        if (owner) {
            owner->ExitDone(handle);
        } else {
            pthread_detach(handle);
            LThreadCountEnded();
        }
    }
    return nullptr;
}

void LDetachedThreadList::Add(LDetachedThread* thread) {
    LLockGuard guard(m_lock);
    ReapEndedLocked();
    m_threads.Push(thread);
}

void LDetachedThreadList::ReapEndedLocked() {
    size_t kept = 0;
    for (size_t i = 0; i < m_ended.GetCount(); i++) {
        if (pthread_tryjoin_np(m_ended[i], nullptr) == 0) LThreadCountEnded();
        else m_ended[kept++] = m_ended[i];
    }
    m_ended.SetCount(kept);
}

bool LDetachedThreadList::Remove(LDetachedThread* thread) {
    LLockGuard guard(m_lock);
    return m_threads.Remove(thread) != nullptr;
}

bool LDetachedThreadList::RemoveExiting(LDetachedThread* thread) {
    LLockGuard guard(m_lock);
    if (m_threads.Remove(thread) == nullptr) return false;
    ++m_exiting;
    return true;
}

void LDetachedThreadList::ExitDone(pthread_t handle) {
    LLockGuard guard(m_lock);
    // Those that ended before are most likely through their exit by now: joined here,
    // so a burst of connections leaves no stacks behind while no new one comes.
    ReapEndedLocked();
    if (!m_ended.Add(handle)) {
        pthread_detach(handle);
        LThreadCountEnded();
    }
    --m_exiting;
}

size_t LDetachedThreadList::Count() {
    LLockGuard guard(m_lock);
    return m_threads.Count();
}

void LDetachedThreadList::SignalStopAll() {
    LLockGuard guard(m_lock);
    for (LDetachedThread* t : m_threads) t->RequestStop();
}

void LDetachedThreadList::StopAll() {
    SignalStopAll();
    for (;;) {
        m_lock.Lock();
        LDetachedThread* t = m_threads.PopHead();
        int exiting = m_exiting;
        m_lock.Unlock();
        if (!t) {
            if (exiting == 0) break;
            usleep(1000);
            continue;
        }
        // Stop joins the thread as well.
        t->Stop();
        delete t;
    }
    JoinEnded();
}

void LDetachedThreadList::JoinEnded() {
    for (;;) {
        m_lock.Lock();
        size_t count = m_ended.GetCount();
        pthread_t handle{};
        if (count > 0) {
            handle = m_ended[count - 1];
            m_ended.SetCount(count - 1);
        }
        m_lock.Unlock();
        if (count == 0) return;
        pthread_join(handle, nullptr);
        LThreadCountEnded();
    }
}
