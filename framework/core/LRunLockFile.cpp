/*
 * Keeps one per-user file open as a sign of the running program. The constructor only builds the
 * path, Open may be repeated, and closing also removes the file.
 */
#include "framework/core/LRunLockFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "framework/core/LFileOpen.h"
#include "framework/core/LFormat.h"
#include "framework/core/LPath.h"
#include "framework/core/LStandardFolders.h"

LRunLockFile::LRunLockFile() {
    const char* user = getenv("LOGNAME");
    if (!user) user = getenv("USER");
    char name[kShortTextSize];
    LFormatTo260(name, "_orvanta_rl_%s", user ? user : "");
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    LPathJoin(path, caches, name, "");
}

bool LRunLockFile::Open() {
    if (fd >= 0) return true;
    fd = LFileOpenOwn(path, kStreamedFileMaxBytes);
    return fd >= 0;
}

void LRunLockFile::CloseAndDelete() {
    // A file this object did not open is not deleted, and a second call, such as the destructor's
    // after LProgramEnd, does nothing.
    if (fd < 0) return;
    close(fd);
    fd = -1;
    unlink(path);
}
