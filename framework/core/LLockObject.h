#pragma once
// Recursive mutex. Any thread may lock it; the owner may lock it again.
#include <pthread.h>

class LLockObject {
public:
    LLockObject();
    ~LLockObject();
    LLockObject(const LLockObject&) = delete;
    LLockObject& operator=(const LLockObject&) = delete;

    void Lock() { pthread_mutex_lock(&m_mutex); }
    void Unlock() { pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

// Holds an LLockObject for the lifetime of a scope.
class LLockGuard {
public:
    explicit LLockGuard(LLockObject& lock) : m_lock(lock) { m_lock.Lock(); }
    ~LLockGuard() { m_lock.Unlock(); }
    LLockGuard(const LLockGuard&) = delete;
    LLockGuard& operator=(const LLockGuard&) = delete;

private:
    LLockObject& m_lock;
};
