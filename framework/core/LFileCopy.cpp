/*
 * A file or link is copied under a temporary name in the destination folder and then renamed to
 * its final name, so a failed copy leaves an existing destination as it was. LFileCopyAt looks at
 * the source without following a link and chooses CopyRegular or CopyLink. Both take their
 * temporary names from TempNameFor and remove the temporary entry when a later step fails.
 */
#include "framework/core/LFileCopy.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LFile.h"

namespace {

// Copies keep the owner's bits and others' read and search bits; nothing becomes
// writable by others or set-id.
constexpr mode_t kCopyModeMask = 0755;
constexpr int kTempNameTries = 100;

// Gives each attempt in this process its own number, across threads too; the process id in the
// name separates processes.
std::atomic<unsigned> g_tempCounter{0};

// A temporary name beside dstName (same folder) that no "*.dat" pattern matches.
bool TempNameFor(const char* dstName, char* out, size_t size) {
    // The folder part stays in front, so the later rename remains within one folder: "data/a.dat"
    // with process 12 and number 3 becomes "data/.a.dat.copy-12-3".
    const char* slash = strrchr(dstName, '/');
    unsigned n = g_tempCounter++;
    int len = slash ? snprintf(out, size, "%.*s/.%s.copy-%d-%u", static_cast<int>(slash - dstName), dstName, slash + 1,
                               static_cast<int>(getpid()), n)
                    : snprintf(out, size, ".%s.copy-%d-%u", dstName, static_cast<int>(getpid()), n);
    // snprintf returns the length it needed, so a result of size or more means the name was cut
    // and must not be used.
    return len > 0 && static_cast<size_t>(len) < size;
}

bool CopyData(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t r = read(from, buffer, sizeof buffer);
        if (r == 0) return true;
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!LWriteAll(to, buffer, static_cast<size_t>(r))) return false;
    }
}

bool CopyRegular(int srcFolder, const char* srcName, int dstFolder, const char* dstName, uint64_t maxBytes) {
    struct stat st;
    int in = LFileOpenReadAt(srcFolder, srcName, maxBytes, LFileTrust::Outside, &st);
    if (in < 0) return false;
    char temp[PATH_MAX];
    int out = -1;
    for (int i = 0; i < kTempNameTries && out < 0; i++) {
        if (!TempNameFor(dstName, temp, sizeof temp)) break;
        // O_EXCL refuses a name that already exists, and the next try draws a new number. Mode
        // 0600 keeps the data private until the final mode is set.
        out = openat(dstFolder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (out < 0) {
        close(in);
        return false;
    }
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Times come last because writing the data changes them. The mask turns 0666 into 0644 and
    // 04777 into 0755.
    bool ok = CopyData(in, out) && fchmod(out, st.st_mode & kCopyModeMask) == 0 && futimens(out, times) == 0;
    ok = close(out) == 0 && ok;
    close(in);
    // The rename replaces an existing dstName in one step.
    if (ok) ok = renameat(dstFolder, temp, dstFolder, dstName) == 0;
    if (!ok) unlinkat(dstFolder, temp, 0);
    return ok;
}

bool CopyLink(int srcFolder, const char* srcName, int dstFolder, const char* dstName) {
    char target[PATH_MAX];
    // readlinkat adds no closing zero, so one byte is kept free for it.
    ssize_t n = readlinkat(srcFolder, srcName, target, sizeof target - 1);
    if (n < 0) return false;
    target[n] = 0;
    char temp[PATH_MAX];
    for (int i = 0; i < kTempNameTries; i++) {
        if (!TempNameFor(dstName, temp, sizeof temp)) return false;
        if (symlinkat(target, dstFolder, temp) == 0) {
            // symlinkat cannot replace an existing entry, but renaming the new link over it can.
            if (renameat(dstFolder, temp, dstFolder, dstName) == 0) return true;
            unlinkat(dstFolder, temp, 0);
            return false;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

bool LFileCopyAt(int srcFolder, const char* srcName, int dstFolder, const char* dstName, uint64_t maxBytes) {
    if (!srcName || !dstName || !*srcName || !*dstName) return false;
    struct stat st;
    if (fstatat(srcFolder, srcName, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(st.st_mode)) return CopyLink(srcFolder, srcName, dstFolder, dstName);
    if (S_ISREG(st.st_mode)) return CopyRegular(srcFolder, srcName, dstFolder, dstName, maxBytes);
    // Folders, pipes, sockets and devices are not copied.
    return false;
}

bool LFileCopy(const char* src, const char* dst) { return LFileCopyAt(AT_FDCWD, src, AT_FDCWD, dst); }
