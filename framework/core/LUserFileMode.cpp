#include "framework/core/LUserFileMode.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kHandedOverVariable[] = "ORVANTA_USER_UMASK";

// Read once while the program is still one thread, before start-up sets 077: reading
// the mask means setting it, which later, beside other threads, could leave a file
// made meanwhile with the wrong mode.
mode_t ReadStartingMask() {
    mode_t mask = umask(077);
    umask(mask);
    return LUserUmaskAtStart(mask);
}

std::atomic<unsigned> g_userMask{unsigned(ReadStartingMask())};

}  // namespace

void LUserUmaskRemember(mode_t mask) { g_userMask.store(unsigned(mask & 0777)); }

mode_t LUserUmask() { return mode_t(g_userMask.load()); }

mode_t LUserUmaskAtStart(mode_t found) {
    const char* text = getenv(kHandedOverVariable);
    if (!text || !*text) return found & 0777;
    char* end = nullptr;
    unsigned long mask = strtoul(text, &end, 8);
    return *end || mask > 0777 ? found & 0777 : mode_t(mask);
}

void LUserUmaskHandOver() {
    char text[8];
    snprintf(text, sizeof text, "%03o", unsigned(LUserUmask()));
    setenv(kHandedOverVariable, text, 1);
}

mode_t LUserFileMode() { return mode_t(0666 & ~LUserUmask()); }

mode_t LUserFileModeFor(const char* path) {
    struct stat st;
    if (path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return LUserFileMode();
}

int LUserFileOpen(const char* path) {
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        fchmod(fd, LUserFileMode());
        return fd;
    }
    if (errno != EEXIST) return -1;
    return open(path, O_RDWR | O_CLOEXEC);
}
