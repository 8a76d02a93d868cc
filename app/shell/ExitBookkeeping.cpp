/*
 * Keeps the exit-time records: run times go into the user settings as text, marker files are
 * created or deleted, and the usage prompts are reached through a callback installed beforehand.
 * RecordExitUsage updates the run times first, then runs the prompts, and writes the program
 * counts last.
 */
#include "app/shell/ExitBookkeeping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "app/install/RunMarker.h"
#include "app/install/UsageCountTable.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LFile.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"

namespace {

UsagePromptsRunner g_usagePrompts = nullptr;

constexpr const char* kCrashMarkers[] = {"Orvanta_IP_846473.dmp", "Orvanta_HM_846473.dmp"};

}  // namespace

void ServiceDisabledMarkerPath(char* out260) {
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    snprintf(out260, 260, "%s/%s", shared.GetText(), kServiceDisabledMarkerName);
}

bool ServiceDisabledMarkerExists() {
    char path[260];
    ServiceDisabledMarkerPath(path);
    return access(path, F_OK) == 0;
}

bool SetServiceDisabledMarker(bool remove) {
    char path[260];
    ServiceDisabledMarkerPath(path);
    // A marker that was not there counts as removed.
    if (remove) return unlink(path) == 0 || errno == ENOENT;
    if (access(path, F_OK) == 0) return true;
    // The marker is the user's own: nobody else may switch the user's service on or off.
    int fd = LFileOpenOwn(path, kStreamedFileMaxBytes, O_TRUNC);
    if (fd < 0) return false;
    flock(fd, LOCK_EX);
    // One less than the array's size, so the terminating zero stays out of the file.
    bool ok = LWriteAll(fd, kServiceDisabledMarkerText, sizeof kServiceDisabledMarkerText - 1);
    close(fd);
    return ok;
}

void ExitBookkeepingSetUsagePrompts(UsagePromptsRunner runner) { g_usagePrompts = runner; }

void RunUsagePrompts() {
    if (g_usagePrompts) g_usagePrompts();
}

void RecordExitUsage(time_t start, time_t now, bool skipPrompts) {
    if (start != 0) {
        int64_t seconds = int64_t(now - start);
        // A clock set back during the run gives a negative difference, which counts as no time.
        if (seconds < 0) seconds = 0;
        char text[32];
        // A missing value reads as 0, so a first run of 0 seconds leaves the next run to be
        // recorded as the first.
        if (LUserSettingsGetInt64("Settings", "FirstRunDurationSeconds", 0) == 0) {
            snprintf(text, sizeof text, "%d", int(seconds));
            LSettingsSetUserString("Settings", "FirstRunDurationSeconds", text);
        }
        // Adding 30 rounds to the nearest minute: 29 seconds add nothing, 89 add 1 and 90 add 2.
        int64_t minutes = LUserSettingsGetInt64("Settings", "MinutesRunSinceLastInstall", 0) + (seconds + 30) / 60;
        snprintf(text, sizeof text, "%" PRId64, minutes);
        LSettingsSetUserString("Settings", "MinutesRunSinceLastInstall", text);
    }
    if (!skipPrompts) RunUsagePrompts();
    ProgramCountsWrite();
}

void RemoveCrashMarkers() {
    LRunMarkerRemove(LRunMarkerProcess());
    LStringShortTemplate<char> folder;
    LFileGetAppSupportFolder(folder);
    for (const char* name : kCrashMarkers) {
        char path[600];
        snprintf(path, sizeof path, "%s/%s", folder.GetText(), name);
        // The result is ignored: usually there is no such file to delete.
        unlink(path);
    }
}
