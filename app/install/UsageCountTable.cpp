/*
 * Keeps a table of usage counts in memory and copies it to and from a file in the caches folder.
 * The file is a 32-bit entry count followed by the raw entries, so changing the layout of
 * UsageCountEntry changes the file format. Reading takes a shared lock and writing an exclusive
 * one, each waiting a limited time before giving up.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/UsageCountTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "framework/core/LFileLock.h"
#include "framework/core/LStandardFolders.h"

namespace {

constexpr unsigned kCountsLockTimeoutMs = 1000;

LVector<UsageCountEntry> MakeStartTable() {
    LVector<UsageCountEntry> table;
    table.SetCount(kUsageCountTableStart);
    return table;
}

// Reads up to n bytes; fewer only at the end of the file or on an error.
size_t ReadFully(int fd, void* data, size_t n) {
    size_t done = 0;
    // read may deliver less than was asked for, so it is repeated until n bytes are in.
    while (done < n) {
        ssize_t got = read(fd, static_cast<char*>(data) + done, n - done);
        if (got <= 0) break;
        done += (size_t)got;
    }
    return done;
}

}  // namespace

LVector<UsageCountEntry>& UsageCountTable() {
    static LVector<UsageCountEntry> table = MakeStartTable();
    return table;
}

void UsageCountTableReset(size_t n) {
    UsageCountTable().ResetCount(n);
    UsageCountTable().SetCount(n);
}

void UsageCountFilePath(char* out260) {
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    snprintf(out260, 260, "%s/OrvantaCounts.txt", caches.GetText());
}

void ProgramCountsRead() {
    char path[260];
    UsageCountFilePath(path);
    int fd = LFileOpenRead(path, kOwnSmallFileMaxBytes, LFileTrust::Own);
    if (fd < 0) return;
    if (LFileLockWithRetry(fd, LOCK_SH, kCountsLockTimeoutMs) != 0) {
        close(fd);
        return;
    }
    uint32_t n = 0;
    // A missing or zero count leaves the table untouched.
    if (ReadFully(fd, &n, sizeof n) == sizeof n && n) {
        // Caps the count at the size of the local array below, whatever the file claims.
        if (n > kUsageCountFileMax) n = kUsageCountFileMax;
        LVector<UsageCountEntry>& table = UsageCountTable();
        // The table only grows here; entries beyond those read keep their values.
        if (n > table.GetCount()) table.SetCount(n);
        // A short file fills the leading entries it holds, whole entries only.
        UsageCountEntry entries[kUsageCountFileMax];
        size_t got = ReadFully(fd, entries, sizeof(UsageCountEntry) * n) / sizeof(UsageCountEntry);
        for (size_t i = 0; i < got; i++) table[i] = entries[i];
    }
    close(fd);
}

bool ProgramCountsWrite() {
    char path[260];
    UsageCountFilePath(path);
    // Not truncated on open: another process may be reading under its shared lock.
    int fd = LFileOpenOwn(path, kStreamedFileMaxBytes);
    if (fd < 0) return false;
    // The lock must be held before the file is emptied, or a reader could see it half written. A
    // failed step skips the later ones.
    bool ok = LFileLockWithRetry(fd, LOCK_EX, kCountsLockTimeoutMs) == 0 && fchmod(fd, 0600) == 0 &&
              ftruncate(fd, 0) == 0;
    const LVector<UsageCountEntry>& table = UsageCountTable();
    uint32_t n = (uint32_t)table.GetCount();
    ok = ok && write(fd, &n, sizeof n) == (ssize_t)sizeof n;
    // An empty table is written as the count 0 alone.
    size_t bytes = sizeof(UsageCountEntry) * n;
    ok = ok && (bytes == 0 || write(fd, table.items, bytes) == (ssize_t)bytes);
    close(fd);
    return ok;
}
