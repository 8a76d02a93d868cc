/*
 * Brings a user's Shared folder and preferences up to the running version.
 * InstallerPrepareSharedFolder saves the bundled referral code, copies the shipped files and then
 * does the version bookkeeping. The bookkeeping reads the old CurrentVersion before it overwrites
 * it, because both OSCheckRequired and PreviousVersion depend on the old value.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/FirstRun.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/install/InstallTree.h"
#include "app/install/MakerSites.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LFile.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"

void ReadBundledReferral(char* out260) {
    out260[0] = 0;
    char resources[260];
    if (!LBundleGetResourcesPath(resources, sizeof resources)) return;
    char path[300];
    snprintf(path, sizeof path, "%s/ref.txt", resources);
    LFile file;
    file.fd = LFileOpenRead(path, kOwnSmallFileMaxBytes, LFileTrust::Outside);
    if (!file.IsOpen()) return;
    // The lock is tried without waiting: a file that another process holds exclusively gives an
    // empty code instead of a stalled start.
    if (flock(file.fd, LOCK_SH | LOCK_NB) != 0) return;
    if (!file.ReadLine(out260, 260)) out260[0] = 0;
}

void InstallerSaveReferral() {
    char code[260];
    ReadBundledReferral(code);
    LSettingsSetUserString("Software", "Ref", code);
    LSharedSettingsSetValue("Software", "Ref", code);
}

void FirstRunVersionBookkeeping() {
    char previous[260];
    LSettingsGetString(kSettingsCurrentUser, "Settings", "CurrentVersion", "", previous);
    for (const char* key : {"VersionCheckAfterCrash", "LastCrashCheck", "OSCheck", "NewerVersion", "Thanks"})
        LSettingsDeleteWithShadow("Settings", key);
    if (!previous[0]) LSettingsSetUserString("Settings", "OSCheckRequired", "1");
    // Written as 64-bit text: a 32-bit count of seconds ends in 2038.
    char now[32];
    snprintf(now, sizeof now, "%lld", (long long)time(nullptr));
    LSettingsSetUserString("Settings", "InstallDate", now);
    // Written once and then kept, while InstallDate moves with each installation.
    if (LUserSettingsGetInt64("Settings", "InstallDateFirst", 0) == 0)
        LSettingsSetUserString("Settings", "InstallDateFirst", now);
    LSettingsSetUserString("Settings", "RunsSinceLastInstall", "0");
    // Going from version A to B stores A; installing B again leaves PreviousVersion as it was.
    if (previous[0] && strcmp(previous, kProductVersionText) != 0)
        LSettingsSetUserString("Settings", "PreviousVersion", previous);
    LSettingsSetUserString("Settings", "CurrentVersion", kProductVersionText);
}

bool InstallerPrepareSharedFolder() {
    LStringShortTemplate<char> shared;
    LDataSubfolderPath("Shared", shared);
    InstallerSaveReferral();
    InstallerCopySharedFiles(shared.GetText());
    // Last, because InstallDate and CurrentVersion mark the installation as done: if the copying
    // is cut short, the next start still sees the old values and repeats the steps.
    FirstRunVersionBookkeeping();
    return true;
}
