#include "app/shell/WindowedApplication.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "framework/core/LFrameworkInit.h"
#include "framework/core/LUserFileMode.h"

namespace {
// The folder of this program (260 bytes); false when it cannot be read.
bool OwnFolder(char* self) {
    ssize_t n = readlink("/proc/self/exe", self, 259);
    if (n <= 0) return false;
    self[n] = 0;
    char* slash = strrchr(self, '/');
    if (!slash) return false;
    *slash = 0;
    return true;
}

// out260 = folder/beside when that runs, else <parent of folder><below>.
bool FindProgram(const char* beside, const char* below, char* out260) {
    char self[260];
    if (!OwnFolder(self)) return false;
    snprintf(out260, 260, "%s/%s", self, beside);
    if (access(out260, X_OK) == 0) return true;
    if (char* parent = strrchr(self, '/')) {
        *parent = 0;
        snprintf(out260, 260, "%s%s", self, below);
        if (access(out260, X_OK) == 0) return true;
    }
    out260[0] = 0;
    return false;
}
}  // namespace

bool DesktopProgramPath(char* out260) { return FindProgram(kDesktopProgramName, "/lib/orvanta/orvanta-desktop", out260); }

bool EntryProgramPath(char* out260) {
    // <prefix>/lib/orvanta/orvanta-desktop: the parent of "lib/orvanta" is the prefix.
    char self[260];
    if (!OwnFolder(self)) return false;
    snprintf(out260, 260, "%s/orvanta", self);
    if (access(out260, X_OK) == 0) return true;
    const char* suffix = "/lib/orvanta";
    size_t length = strlen(self), suffixLength = strlen(suffix);
    if (length > suffixLength && strcmp(self + length - suffixLength, suffix) == 0) {
        self[length - suffixLength] = 0;
        snprintf(out260, 260, "%s/bin/orvanta", self);
        if (access(out260, X_OK) == 0) return true;
    }
    out260[0] = 0;
    return false;
}

int RunWindowedApplication(int count, char** args) {
    (void)count;
    char path[260];
    if (!DesktopProgramPath(path)) {
        fprintf(stderr, "orvanta: %s is missing beside the program\n", kDesktopProgramName);
        return 1;
    }
    // The desktop program starts with this process's mask of 077: the user's own goes
    // with it, for the documents the user saves.
    LUserUmaskHandOver();
    fflush(nullptr);
    execv(path, args);
    fprintf(stderr, "orvanta: %s cannot be started\n", path);
    return 1;
}

int RunCrashHandlerFace() { return RunWindowedApplication(LArgsGetCount(), LArgsGetVector()); }
