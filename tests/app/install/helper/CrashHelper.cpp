// A program that crashes on purpose with the crash catching installed, so that the
// tests see a real signal end, a real report and a real start of the handler program.
//   crash_helper crash <handler program>   installs the handlers and reads through null
//   crash_helper -crashhandler             the stand-in handler: notes its arguments
//                                          in "handler-started" of the reports folder
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/install/CrashCatcher.h"
#include "app/install/CrashReports.h"

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "-crashhandler") == 0) {
        char folder[260];
        if (!CrashReportsFolderPath(folder, true)) return 3;
        // Written aside and renamed, so the test waiting for the name never reads it half-written.
        char path[300], partial[310];
        snprintf(path, sizeof path, "%s/handler-started", folder);
        snprintf(partial, sizeof partial, "%s.partial", path);
        FILE* file = fopen(partial, "w");
        if (!file) return 3;
        fprintf(file, "%d %s %s\n", argc, argv[0], argv[1]);
        if (fclose(file) != 0 || rename(partial, path) != 0) return 3;
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "crash") == 0) {
        if (!InstallCrashExceptionPort(CrashCatcherProcessRecord(), argv[2])) return 4;
        volatile int* nowhere = nullptr;
        return *nowhere;
    }
    return 2;
}
