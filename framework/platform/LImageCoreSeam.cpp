/*
 * Takes a flock lock by polling with doubling sleeps; operation needs LOCK_NB, or the first flock
 * call blocks.
 */
#include "framework/platform/LImageCoreSeam.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/file.h>
#include <unistd.h>

static void SleepMs(unsigned ms) {
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int LFileLockWithRetry(int fd, int operation, unsigned timeoutMs) {
    // 3000 gives pauses of 94, 188, 376, 752 and 1504 ms, 2914 in all.
    unsigned pause = timeoutMs / 32 + 1;
    for (;;) {
        if (flock(fd, operation) == 0) return 0;
        if (errno != EWOULDBLOCK) return -1;
        SleepMs(pause);
        pause *= 2;
        if (pause >= timeoutMs) return -1;
    }
}
