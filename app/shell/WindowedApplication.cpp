#include "app/shell/WindowedApplication.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "framework/core/LFrameworkInit.h"

bool DesktopProgramPath(char* out260) {
    char self[260];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    self[n] = 0;
    char* slash = strrchr(self, '/');
    if (!slash) return false;
    *slash = 0;
    snprintf(out260, 260, "%s/%s", self, kDesktopProgramName);
    if (access(out260, X_OK) == 0) return true;
    if (char* parent = strrchr(self, '/')) {
        *parent = 0;
        snprintf(out260, 260, "%s/lib/orvanta/%s", self, kDesktopProgramName);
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
    fflush(nullptr);
    execv(path, args);
    fprintf(stderr, "orvanta: %s cannot be started\n", path);
    return 1;
}

int RunCrashHandlerFace() { return RunWindowedApplication(LArgsGetCount(), LArgsGetVector()); }
