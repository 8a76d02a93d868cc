/*
 * Opens by name, then judges the open descriptor instead of the path, so the file that was checked
 * is the one that gets used. OpenRetrying makes the descriptor, Checked passes it on or closes it,
 * and LFileOpenStream and LFileReadWhole build on that result. CreateNew skips the check, because
 * O_EXCL already guarantees a file made by this call.
 */
#include "framework/core/LFileOpen.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "framework/core/LFileLock.h"
#include "framework/core/LStringLongTemplate.h"

namespace {

// O_NONBLOCK: a pipe without a writer, or a device, opens at once instead of holding
// the thread (and the engine's stop) for good. On a regular file it changes nothing.
constexpr int kOpenFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// errno is set after close, which may overwrite it. In a call such as Fail(fd, errno) the argument
// is read before the close, so the first cause survives.
int Fail(int fd, int error) {
    if (fd >= 0) close(fd);
    errno = error;
    return -1;
}

int Checked(int fd, uint64_t maxBytes, LFileTrust trust, struct stat* info) {
    if (fd < 0) return -1;
    int error = errno;
    if (!LFileCheckOpened(fd, maxBytes, trust, info)) return Fail(fd, errno);
    errno = error;
    return fd;
}

int OpenRetrying(int folderFd, const char* path, int flags, mode_t mode) {
    int fd;
    do fd = openat(folderFd, path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// With flag 0 unlinkat does not remove a folder, so a folder at the name makes this fail.
// Something that appears between the removal and the open gives EEXIST.
int CreateNew(int folderFd, const char* name, mode_t mode, bool replaceStale) {
    if (!name || !*name) return Fail(-1, ENOENT);
    if (replaceStale && unlinkat(folderFd, name, 0) != 0 && errno != ENOENT) return -1;
    return OpenRetrying(folderFd, name, O_RDWR | O_CREAT | O_EXCL | kOpenFlags, mode);
}

}  // namespace

// The first matching test picks the errno, so a folder reports EISDIR whatever its size or owner.
// The bound is inclusive: with maxBytes 100, 100 bytes pass and 101 give EFBIG.
bool LFileCheckInfo(const struct stat& info, uint64_t maxBytes, LFileTrust trust) {
    int error = 0;
    if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (info.st_size < 0 || uint64_t(info.st_size) > maxBytes)
        error = EFBIG;
    else if (trust == LFileTrust::Own && info.st_uid != geteuid())
        error = EPERM;
    else if (trust == LFileTrust::Own && info.st_nlink > 1)
        error = EMLINK;
    if (error) errno = error;
    return error == 0;
}

bool LFileCheckOpened(int fd, uint64_t maxBytes, LFileTrust trust, struct stat* info) {
    struct stat st;
    if (!info) info = &st;
    return fstat(fd, info) == 0 && LFileCheckInfo(*info, maxBytes, trust);
}

int LFileOpenRead(const char* path, uint64_t maxBytes, LFileTrust trust, struct stat* info) {
    return LFileOpenReadAt(AT_FDCWD, path, maxBytes, trust, info);
}

int LFileOpenReadAt(int folderFd, const char* name, uint64_t maxBytes, LFileTrust trust, struct stat* info) {
    if (!name || !*name) return Fail(-1, ENOENT);
    return Checked(OpenRetrying(folderFd, name, O_RDONLY | kOpenFlags, 0), maxBytes, trust, info);
}

FILE* LFileOpenStream(const char* path, uint64_t maxBytes, LFileTrust trust) {
    int fd = LFileOpenRead(path, maxBytes, trust);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "re");
    if (!file) close(fd);
    return file;
}

int LFileOpenOwn(const char* path, uint64_t maxBytes, int extraFlags, struct stat* info) {
    if (!path || !*path) return Fail(-1, ENOENT);
    int fd = Checked(OpenRetrying(AT_FDCWD, path, O_RDWR | O_CREAT | kOpenFlags | (extraFlags & O_APPEND), 0600),
                     maxBytes, LFileTrust::Own, info);
    // O_TRUNC is held back from openat, which would empty the file before the check. A file over
    // the bound is therefore refused even when it was to be emptied.
    if (fd >= 0 && (extraFlags & O_TRUNC)) {
        if (ftruncate(fd, 0) != 0) return Fail(fd, errno);
        if (info) info->st_size = 0;
    }
    return fd;
}

int LFileCreateNew(const char* path, mode_t mode, bool replaceStale) {
    return CreateNew(AT_FDCWD, path, mode, replaceStale);
}

// pread leaves the descriptor's own offset alone. If size is 10 and the file was cut to 6, the
// second pread returns 0, length becomes 6 and data[6] the NUL.
bool LFileReadOpened(int fd, uint64_t size, LStringLongTemplate<char>& out) {
    out.Empty();
    if (!out.Reserve(size + 1)) return false;
    uint64_t got = 0;
    while (got < size) {
        ssize_t r = pread(fd, out.data + got, size - got, off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;  // the file shrank meanwhile
        got += uint64_t(r);
    }
    out.length = got;
    out.data[got] = 0;
    return true;
}

bool LFileReadWhole(const char* path, uint64_t maxBytes, LFileTrust trust, LStringLongTemplate<char>& out,
                    unsigned lockMs) {
    struct stat st;
    int fd = LFileOpenRead(path, maxBytes, trust, &st);
    if (fd < 0) return false;
    bool ok = lockMs == 0 || LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, lockMs) == 0;
    // The size is taken again under the lock: a writer may have changed it meanwhile.
    if (ok && lockMs) ok = LFileCheckOpened(fd, maxBytes, trust, &st);
    ok = ok && LFileReadOpened(fd, uint64_t(st.st_size), out);
    // The close also drops the shared lock, and errno must outlast it for the caller.
    int error = errno;
    close(fd);
    errno = error;
    return ok;
}
