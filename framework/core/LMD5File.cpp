/*
 * Feeds a file to the MD5 context in small pieces, so memory use does not grow with its size.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "framework/core/LFileOpen.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LMD5.h"

namespace {
constexpr size_t kReadPiece = 1024;
}  // namespace

void LMd5FileHex(const char* path, char text[33]) {
    // Set first, so the ways out without a digest leave an empty string.
    text[0] = 0;
    int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return;
    if (LFileLockWithRetry(fd, LOCK_SH | LOCK_NB, kFileLockReadTimeoutMs) == 0) {
        LMd5Context context;
        unsigned char piece[kReadPiece];
        for (;;) {
            ssize_t n = read(fd, piece, sizeof piece);
            // A read interrupted by a signal is repeated, not taken as the end.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            LMd5Update(context, piece, uint64_t(n));
        }
        LMd5FinalHex(context, text);
    }
    close(fd);
}
