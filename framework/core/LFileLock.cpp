#include "framework/core/LFileLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "framework/core/LPlainTaskMonitor.h"

namespace {
void SystemSleep(unsigned ms, void*) { LSleepMs(ms); }

int TryLock(int fd, int operation) {
    int r;
    do r = flock(fd, operation | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r;
}
}  // namespace

int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs) {
    return LFileLockWithRetry(fd, operation, timeoutMs, LFileLockClock{SystemSleep, nullptr});
}

int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs, const LFileLockClock& clock) {
    unsigned long pause = timeoutMs / 32 + 1;
    for (;;) {
        if (TryLock(fd, operation) == 0) return 0;
        if (errno != EWOULDBLOCK) return -1;
        clock.sleep(static_cast<unsigned>(pause), clock.context);
        pause *= 2;
        if (pause >= timeoutMs) return -1;
    }
}

bool LFileIsLocked(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool locked = TryLock(fd, LOCK_EX) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}
