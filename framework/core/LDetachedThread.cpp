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
    // the thread off the list, it waits for finished and deletes; otherwise the thread
    // unlinks and deletes itself. Deciding before finished is set means no later
    // search ever meets a freed or reused address.
    LDetachedThreadList* owner = t->owner;
    bool mine = !owner || owner->RemoveExiting(t);
    t->finished.Signal();
    if (mine) {
        delete t;
        if (owner) owner->ExitDone();
    }
    return nullptr;
}

void LDetachedThreadList::Add(LDetachedThread* thread) {
    LLockGuard guard(m_lock);
    m_threads.Push(thread);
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

void LDetachedThreadList::ExitDone() {
    LLockGuard guard(m_lock);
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
            if (exiting == 0) return;
            usleep(1000);
            continue;
        }
        t->Stop();
        delete t;
    }
}
