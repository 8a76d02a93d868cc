/*
 * Turns a pipe into an event that threads can poll. Signal writes a byte, Wait polls without
 * reading it, and Drain reads until the pipe is empty, which resets the event. All polling ends in
 * LPollRetry.
 */
#include "framework/core/LSignalObject.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace {
int64_t NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

int LPollRetry(struct pollfd* fds, unsigned long count, int timeoutMs) {
    // One fixed deadline covers all retries: a 500 ms wait interrupted after 200 ms goes on with
    // 300. A negative timeout is passed on unchanged.
    int64_t deadline = timeoutMs >= 0 ? NowMs() + timeoutMs : 0;
    int wait = timeoutMs;
    for (;;) {
        int r = poll(fds, count, wait);
        if (r >= 0 || errno != EINTR) return r;
        if (timeoutMs >= 0) {
            int64_t left = deadline - NowMs();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
    }
}

int LPollReadable(int fd, int timeoutMs) {
    struct pollfd p = {fd, POLLIN, 0};
    return LPollRetry(&p, 1, timeoutMs);
}

LSignalObject::LSignalObject() {
    // O_NONBLOCK lets Drain stop at an empty pipe and keeps Signal from blocking on a full one.
    // After a failure the -1 marks make Signal and Drain do nothing and Wait return false.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
}

LSignalObject::~LSignalObject() {
    Close();
    pthread_mutex_destroy(&m_mutex);
}

void LSignalObject::Close() {
    pthread_mutex_lock(&m_mutex);
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
    // The destructor calls Close again; -1 keeps it from closing a number the system has since
    // reused.
    fds[0] = fds[1] = -1;
    pthread_mutex_unlock(&m_mutex);
}

void LSignalObject::Signal() const {
    pthread_mutex_lock(&m_mutex);
    if (fds[1] >= 0) {
        char byte = 1;
        ssize_t r;
        do r = write(fds[1], &byte, 1);
        while (r < 0 && errno == EINTR);
    }
    pthread_mutex_unlock(&m_mutex);
}

bool LSignalObject::IsSignalled() const { return Wait(0); }

bool LSignalObject::Wait(int timeoutMs) const {
    if (fds[0] < 0 || LPollReadable(fds[0], timeoutMs) <= 0) return false;
    Acquire();
    return true;
}

void LSignalObject::Drain() const {
    if (fds[0] < 0) return;
    char byte;
    for (;;) {
        ssize_t r = read(fds[0], &byte, 1);
        if (r == 1) continue;
        if (r < 0 && errno == EINTR) continue;
        return;
    }
}
