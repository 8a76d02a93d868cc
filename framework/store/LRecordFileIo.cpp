#include "framework/store/LRecordFileIo.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/store/LRecordSecondNames.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LKeptFolder.h"
#include "framework/core/LFormat.h"
#include "framework/core/LLockObject.h"
#include "framework/core/LStringShortTemplate.h"

namespace {
constexpr const char* kTempPrefix = ".~orv.";
constexpr const char* kTempSuffix = ".tmp";
constexpr int kReplacedRetries = 1000;
// Opens of a record file that is given a second name again each time it is set aside.
constexpr int kSetAsideAttempts = 8;

std::atomic<unsigned> g_tempCounter{0};

// Every save names a temp file, and a system call costs about a microsecond on the
// machines we run on: the process id is asked once, and again by a forked child. The
// process-wide serial alone keeps the names of its threads apart.
std::atomic<int> g_tempPid{0};
void ForgetTempPid() { g_tempPid.store(0, std::memory_order_relaxed); }
int TempPid() {
    int pid = g_tempPid.load(std::memory_order_relaxed);
    if (pid) return pid;
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, ForgetTempPid); });
    pid = int(getpid());
    g_tempPid.store(pid, std::memory_order_relaxed);
    return pid;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
}  // namespace

LRecordOpenResult RecordFileOpenLocked(const char* path, int operation, int& fd) {
    struct stat locked;
    return RecordFileOpenLocked(path, operation, fd, locked);
}

LRecordOpenResult RecordFileOpenLocked(const char* path, int operation, int& fd, struct stat& locked) {
    return RecordFileOpenLockedWithin(path, operation, fd, locked, RecordStoreGetLockTimeout());
}

namespace {

LRecordOpenResult OpenLockedOnce(const char* path, int operation, int& fd, struct stat& locked, unsigned timeoutMs) {
    for (int attempt = 0; attempt < kReplacedRetries; attempt++) {
        // Non-blocking: opening a pipe would otherwise wait for a writer that never comes.
        int f = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (f < 0) {
            if (errno == ENOENT) return LRecordOpenResult::kMissing;
            // A symbolic link (O_NOFOLLOW refuses it) or a socket has the record's name.
            return errno == ELOOP || errno == ENXIO ? LRecordOpenResult::kDamaged : LRecordOpenResult::kFailed;
        }
        // The kind is checked before any lock: a holder of a pipe's lock makes nobody wait.
        if (fstat(f, &locked) != 0) {
            close(f);
            return LRecordOpenResult::kFailed;
        }
        if (!RecordFileIsSound(locked)) {
            close(f);
            return LRecordOpenResult::kDamaged;
        }
        // A free lock is taken at once, without the waiting routine's clock.
        if (flock(f, operation | LOCK_NB) != 0) {
            if (LFileLockWithRetry(f, operation | LOCK_NB, timeoutMs) != 0) {
                close(f);
                return LRecordOpenResult::kLockTimeout;
            }
            // The file may have grown while the lock was waited for.
            bool statted = fstat(f, &locked) == 0;
            if (!statted || !RecordFileIsSound(locked)) {
                close(f);
                return statted ? LRecordOpenResult::kDamaged : LRecordOpenResult::kFailed;
            }
        }
        struct stat current;
        // A reader of a file replaced meanwhile reads that file's whole record: the one
        // at the path when its read began, as a read a moment earlier would have. A
        // writer must hold the lock of the file at the path.
        if ((operation & LOCK_SH) || (lstat(path, &current) == 0 && SameFile(locked, current))) {
            fd = f;
            return LRecordOpenResult::kLocked;
        }
        // Another writer replaced or removed the file while this one waited: the lock
        // is on a file nobody reads any more.
        close(f);
    }
    return LRecordOpenResult::kFailed;
}

}  // namespace

LRecordOpenResult RecordFileOpenLockedWithin(const char* path, int operation, int& fd, struct stat& locked,
                                             unsigned timeoutMs) {
    for (int attempt = 0; attempt < kSetAsideAttempts; attempt++) {
        LRecordOpenResult opened = OpenLockedOnce(path, operation, fd, locked, timeoutMs);
        if (opened != LRecordOpenResult::kLocked || !RecordFileHasSecondName(locked)) return opened;
        // What was set aside is no record: setting it aside again would only add names.
        const char* slash = strrchr(path, '/');
        if (LKeptFolderIsSetAsideName(slash ? slash + 1 : path)) {
            close(fd);
            fd = -1;
            return LRecordOpenResult::kDamaged;
        }
        // Looked at before the lock: the store's own writers give a new record its name
        // from their temp file and hold the lock until the temp name is gone.
        if (fstat(fd, &locked) == 0 && !RecordFileHasSecondName(locked)) return opened;
        // A reader's shared lock is let go for the exclusive one the setting aside takes.
        int exclusive = fd;
        struct stat held = locked;
        fd = -1;
        if (!(operation & LOCK_EX)) {
            close(exclusive);
            opened = OpenLockedOnce(path, LOCK_EX, exclusive, held, timeoutMs);
            if (opened != LRecordOpenResult::kLocked) return opened;
        }
        bool single = fstat(exclusive, &held) == 0 && !RecordFileHasSecondName(held);
        bool setAside = single || RecordFileSetAsideLocked(path, exclusive, held);
        close(exclusive);
        if (!setAside) {
            errno = EMLINK;
            return LRecordOpenResult::kFailed;
        }
    }
    return LRecordOpenResult::kFailed;
}

bool RecordFileIsSound(const struct stat& st) {
    // Another user's file at a record's name is no record of this business, wherever it
    // came from: an account record of theirs would make them a web administrator.
    static const uid_t owner = geteuid();
    return S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kRecordFileBytesMax && st.st_uid == owner;
}

bool RecordFileReadAll(int fd, LStringLongTemplate<char>& out) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (uint64_t(st.st_size) > kRecordFileBytesMax) {
        errno = EFBIG;
        return false;
    }
    return RecordFileReadAll(fd, out, uint64_t(st.st_size));
}

bool RecordFileReadAll(int fd, LStringLongTemplate<char>& out, uint64_t expectedSize) {
    out.Empty();
    if (expectedSize > kRecordFileBytesMax) expectedSize = kRecordFileBytesMax;
    // Room beyond the expected size, so that reaching the end shows as a short read.
    out.Reserve(expectedSize + 64);
    uint64_t offset = 0;
    for (;;) {
        // Reserve keeps only the first length bytes: account for what was read first.
        out.length = offset;
        if (out.GetCapacity() < offset + 2) {
            uint64_t grown = (offset + 2) * 2;
            // One byte past the bound tells a file that holds more than a record can.
            out.Reserve(grown < kRecordFileBytesMax + 2 ? grown : kRecordFileBytesMax + 2);
        }
        uint64_t room = out.GetCapacity() - offset - 1;
        ssize_t n = pread(fd, out.data + offset, room, off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        offset += uint64_t(n);
        if (offset > kRecordFileBytesMax) {
            out.Empty();
            errno = EFBIG;
            return false;
        }
        // A short read at or past the size the file had is its end; one before it may
        // be an interrupted read, so the end is then asked for once more.
        if (uint64_t(n) < room && offset >= expectedSize) break;
    }
    out.length = offset;
    out.data[offset] = 0;
    return true;
}

unsigned RecordTempWriteCount() { return g_tempCounter.load(); }

bool RecordTempWrite(const char* folder, const LStringLongTemplate<char>& text, char* tempPath, size_t size,
                     int* keptFd, bool flush) {
    if (keptFd) *keptFd = -1;
    // A table without a folder (refused, or its path cut) has nowhere to write.
    if (!folder || !folder[0]) return false;
    unsigned serial = g_tempCounter.fetch_add(1);
    uint64_t n = LFormatToChars(tempPath, size, "%s/%s%d.%u%s", folder, kTempPrefix, TempPid(), serial, kTempSuffix);
    if (n >= size - 1) return false;
    int fd = open(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A table folder is made when its table is opened: one removed since is made again
    // here, as a new open of its table would have made it.
    if (fd < 0 && errno == ENOENT && mkdir(folder, 0700) == 0)
        fd = open(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Nobody else has the new file open yet: the lock is free, and it marks the file as
    // being written for as long as this descriptor holds it.
    flock(fd, LOCK_EX | LOCK_NB);
    const char* p = text.GetText();
    uint64_t left = text.GetLength();
    bool ok = true;
    while (left) {
        ssize_t w = write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += w;
        left -= uint64_t(w);
    }
    if (ok && flush && fdatasync(fd) != 0) ok = false;
    if (ok && keptFd) {
        *keptFd = fd;
        return true;
    }
    // Unlocked from here until the caller moves it into place: its time is made now, so
    // a cleaner takes it for a file being written (the flush may have taken long).
    if (ok) futimens(fd, nullptr);
    if (close(fd) != 0) ok = false;
    if (!ok) unlink(tempPath);
    return ok;
}

void RecordTempPlaced(int fd) { flock(fd, LOCK_UN); }

bool RecordTempsFlush(const int* fds, size_t count) {
    if (!count) return true;
    // One flush of the file system, after starting the write-back of every file: on ext4
    // here, 1,000 new records cost 0.03-0.11 ms each this way, 0.08-0.18 ms with an
    // fdatasync of each (after the same start), 2.8 ms each saved on their own.
    for (size_t i = 0; i < count; i++) sync_file_range(fds[i], 0, 0, SYNC_FILE_RANGE_WRITE);
    return syncfs(fds[0]) == 0;
}

bool RecordFolderSync(const char* folder) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

unsigned long RecordFirstFreeNumberAmong(const char* (*next)(void* context), void* context, size_t names) {
    // taken[n] for the numbers up to the count of names: a free one is among them. With
    // the count known the marks are made as the names come; otherwise the numbers are
    // collected first.
    std::vector<bool> taken;
    std::vector<unsigned long> numbers;
    if (names) taken.assign(names + 2, false);
    while (const char* name = next(context)) {
        if (name[0] < '1' || name[0] > '9') continue;
        // Digits then ".dat"; a number too long for the marks is as good as any large one.
        unsigned long n = 0;
        const char* end = name;
        for (; *end >= '0' && *end <= '9'; end++) n = n < 0xFFFFFFFFFFFFull ? n * 10 + unsigned(*end - '0') : n;
        if (strcmp(end, ".dat") != 0) continue;
        if (!names)
            numbers.push_back(n);
        else if (n < taken.size())
            taken[n] = true;
    }
    if (!names) {
        taken.assign(numbers.size() + 2, false);
        for (unsigned long n : numbers)
            if (n < taken.size()) taken[n] = true;
    }
    for (unsigned long n = 1; n < taken.size(); n++)
        if (!taken[n]) return n;
    return taken.size();
}

unsigned long RecordFirstFreeNumber(const char* folder) {
    DIR* dir = opendir(folder);
    if (!dir) return 1;
    unsigned long first = RecordFirstFreeNumberAmong(
        [](void* context) -> const char* {
            struct dirent* entry = readdir(static_cast<DIR*>(context));
            return entry ? entry->d_name : nullptr;
        },
        dir);
    closedir(dir);
    return first;
}

bool RecordRenameNoReplace(const char* from, const char* to) {
#ifdef SYS_renameat2
    if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1 /* RENAME_NOREPLACE */) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the flag: a hard link never replaces an existing name.
    if (link(from, to) != 0) return false;
    if (unlink(from) != 0) {
        int saved = errno;
        unlink(to);
        errno = saved;
        return false;
    }
    return true;
}

unsigned RecordTempCleanStale(const char* folder, bool (*isTemp)(const char* name)) {
    DIR* dir = opendir(folder);
    if (!dir) return 0;
    time_t now = time(nullptr);
    unsigned removed = 0;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (!isTemp(name)) continue;
        char path[PATH_MAX];
        if (LFormatToChars(path, sizeof path, "%s/%s", folder, name) >= sizeof path - 1) continue;
        int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st, current;
        // The lock is held by a writer at work (in any process: flock belongs to the
        // open file, so this process's own writers hold it against this descriptor too).
        // The name is checked to still be this file before it goes: a writer may have
        // moved it into place and another taken the name meanwhile.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kRecordTempSettledSeconds &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path, &current) == 0 && SameFile(st, current) &&
            unlink(path) == 0)
            removed++;
        close(fd);
    }
    closedir(dir);
    return removed;
}

bool RecordTempIsTempName(const char* name) {
    size_t length = strlen(name), prefixLength = strlen(kTempPrefix), suffixLength = strlen(kTempSuffix);
    return length > prefixLength + suffixLength && strncmp(name, kTempPrefix, prefixLength) == 0 &&
           strcmp(name + length - suffixLength, kTempSuffix) == 0;
}

namespace {
// Folders this process has looked for stale temp files in, and whether a walk has met
// temp files in one since.
struct TempLooks {
    LLockObject lock;
    std::unordered_map<std::string, bool> looked;
};
TempLooks& TheTempLooks() {
    static TempLooks* looks = new TempLooks;  // outlives every thread that may still save at exit
    return *looks;
}
}  // namespace

void RecordTempCleanBeforeWrite(const char* folder) {
    if (!folder || !folder[0]) return;
    TempLooks& looks = TheTempLooks();
    {
        LLockGuard guard(looks.lock);
        auto [at, added] = looks.looked.try_emplace(folder, false);
        if (!added && !at->second) return;
        at->second = false;
    }
    if (unsigned removed = RecordTempCleanStale(folder))
        RecordStoreLog(2, "%u temp files of interrupted saves were removed from %s", removed, folder);
}

void RecordTempsSeen(const char* folder) {
    TempLooks& looks = TheTempLooks();
    LLockGuard guard(looks.lock);
    auto at = looks.looked.find(folder);
    if (at != looks.looked.end()) at->second = true;
}
