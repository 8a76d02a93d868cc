#include "framework/core/LFileLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include "framework/core/LFileOpen.h"
#include "framework/core/LPlainTaskMonitor.h"

namespace {
void SystemSleep(unsigned ms, void*) { LSleepMs(ms); }

unsigned long long SystemNowMs(void*) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned long long>(ts.tv_sec) * 1000ull + static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull;
}

int TryLock(int fd, int operation) {
    int r;
    do r = flock(fd, operation | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r;
}

// Two waiters that started together must not retry in step, or they keep meeting
// the holder's next turn together; the jitter guards nothing, so a cheap generator does.
unsigned Jitter(unsigned pause) {
    thread_local unsigned state = 0;
    if (state == 0) state = (static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(SystemNowMs(nullptr))) | 1u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    unsigned half = pause / 2;
    return pause - half + state % (half + 1);
}
}  // namespace

int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs) {
    return LFileLockWithRetry(fd, operation, timeoutMs, LFileLockClock{SystemSleep, nullptr, SystemNowMs});
}

int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs, const LFileLockClock& clock) {
    // Without a clock the slept time stands for the elapsed time (tests run the schedule without waiting).
    unsigned long long start = clock.nowMs ? clock.nowMs(clock.context) : 0;
    unsigned long long slept = 0;
    unsigned pause = kFileLockFirstPauseMs;
    for (;;) {
        if (TryLock(fd, operation) == 0) return 0;
        if (errno != EWOULDBLOCK) return -1;
        unsigned long long elapsed = clock.nowMs ? clock.nowMs(clock.context) - start : slept;
        if (elapsed >= timeoutMs) return -1;
        unsigned long long left = timeoutMs - elapsed;
        unsigned wait = Jitter(pause);
        if (wait > left) wait = static_cast<unsigned>(left);
        clock.sleep(wait, clock.context);
        slept += wait;
        if (pause < kFileLockMaxPauseMs) pause = pause * 2 < kFileLockMaxPauseMs ? pause * 2 : kFileLockMaxPauseMs;
    }
}

bool LFileIsLocked(const char* path) {
    int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return false;
    bool locked = TryLock(fd, LOCK_EX) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}
