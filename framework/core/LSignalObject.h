#pragma once
// A one-shot event on a non-blocking pipe. A set signal is one byte in the pipe and
// stays set (every waiter sees it) until somebody drains it. Because waits look only at
// the read end, a socket can be waited on the same way as {fd, fd}. Any thread.
#include <pthread.h>

// Anything laid out as {read fd, write fd}.
struct LDescriptorPair {
    int fds[2] = {-1, -1};

    LDescriptorPair() = default;
    LDescriptorPair(int readFd, int writeFd) : fds{readFd, writeFd} {}
    int ReadFd() const { return fds[0]; }
};

class LSignalObject : public LDescriptorPair {
public:
    LSignalObject();
    ~LSignalObject();
    LSignalObject(const LSignalObject&) = delete;
    LSignalObject& operator=(const LSignalObject&) = delete;

    void Signal() const;
    bool IsSignalled() const;
    // timeoutMs -1 waits forever; true when the signal is set.
    bool Wait(int timeoutMs) const;
    void Drain() const;
    // Closes both ends early; waits then report timeouts.
    void Close();

private:
    // Signal writes and Close run under it, and a successful Wait or IsSignalled takes
    // it once: so whatever the signalling thread did before Signal is visible to the
    // waiter, and closing never races with a late write (also for thread checkers,
    // which do not see the order a pipe gives).
    mutable pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
    void Acquire() const {
        pthread_mutex_lock(&m_mutex);
        pthread_mutex_unlock(&m_mutex);
    }
};

// poll() of one descriptor for POLLIN, resumed after EINTR with the remaining time.
// Returns poll's result: >0 ready, 0 timeout, <0 error.
int LPollReadable(int fd, int timeoutMs);
// poll() over an array, resumed after EINTR with the remaining time.
struct pollfd;
int LPollRetry(struct pollfd* fds, unsigned long count, int timeoutMs);
