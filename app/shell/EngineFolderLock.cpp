/*
 * Guards a data folder with an flock on a file inside it, whose text is the holder's process
 * number. The wait function tries the same lock repeatedly through a short-lived probe, whose
 * destructor lets go at once, so a free result leaves the folder unlocked.
 */
#include "app/shell/EngineFolderLock.h"

#include "framework/core/LFileOpen.h"
#include "framework/core/LTaskMonitor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

EngineFolderLock::~EngineFolderLock() { Release(); }

bool EngineFolderLock::Acquire(const char* folder, long* holderPid) {
    *holderPid = 0;
    // An flock belongs to one open of the file: without this, an object locking its folder twice
    // would be refused by itself.
    Release();
    char path[4200];
    snprintf(path, sizeof path, "%s/%s", folder, kEngineLockFileName);
    int fd = LFileOpenOwn(path, kStreamedFileMaxBytes);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char text[32] = {};
        ssize_t n = pread(fd, text, sizeof text - 1, 0);
        if (n > 0) *holderPid = strtol(text, nullptr, 10);
        close(fd);
        return false;
    }
    char text[32];
    int length = snprintf(text, sizeof text, "%ld\n", (long)getpid());
    // Emptied first, since a shorter number would leave old digits behind it.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text, size_t(length), 0) != length) {
        // The lock holds all the same; only the name of the holder is missing.
    }
    m_fd = fd;
    return true;
}

void EngineFolderLock::Release() {
    if (m_fd < 0) return;
    close(m_fd);  // closing lets go of the lock
    m_fd = -1;
}

int EngineFolderWaitFree(LTaskMonitor& monitor, const char* folder, unsigned waitMs, long* holderPid,
                         unsigned stepMs) {
    // With waitMs 100 and stepMs 50 the lock is tried at 0, 50 and 100.
    for (unsigned waited = 0;; waited += stepMs) {
        EngineFolderLock probe;
        *holderPid = 0;
        if (probe.Acquire(folder, holderPid)) return kEngineFolderFree;
        if (waited >= waitMs) return kEngineFolderHeld;
        if (monitor.Sleep(stepMs) || monitor.IsStopRequested()) return kEngineFolderWaitStopped;
    }
}
