#include "app/installwindows/InstallerStart.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/install/DesktopEntry.h"
#include "app/install/InstallSteps.h"
#include "app/shell/LaunchArguments.h"
#include "app/shell/WindowedApplication.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystem.h"

namespace {
constexpr int kReferralThreadPriority = 4;
constexpr unsigned kJoinPollMicroseconds = 10000;
}  // namespace

char gInstalledAppPath[260] = "";

bool CopyAppToApplications() {
    // The package placed the program already: the installed program is this one, named
    // by its entry program (what a desktop entry starts).
    char own[260];
    if (!EntryProgramPath(own) && !LProgramGetOwnPath(own)) own[0] = 0;
    snprintf(gInstalledAppPath, sizeof gInstalledAppPath, "%s", own);
    return true;
}

void ContinueInstallAtExit() {
    char value[260];
    LUserSettingsGetString("Settings", "ContinueInstallAtExit", "", value);
    if (!value[0] || strcmp(value, "0") == 0) return;
    AddAppToDock(gInstalledAppPath);
    LSettingsSetString(kSettingsCurrentUser, "Settings", "ContinueInstallAtExit", "0");
}

int RunCommandWithAuthorization(const char*, bool, const char*, int* status) {
    if (status) *status = 0;
    return 2;
}

bool RunInstallerRelatedPrograms() {
    // "-installer" runs the steps here, in the program the package placed.
    if (!LaunchInstallerFlag() && !IsInstallOrUpdateNeeded()) return true;
    // An update as much as "-installer": the program the exit puts in the menu.
    if (!CopyAppToApplications()) return false;
    LReferralDataThread thread;
    thread.Start(kReferralThreadPriority);
    LSettingsSetString(kSettingsCurrentUser, "Settings", "ContinueInstallAtExit", "1");
    InstallerTidyUp();
    // The installation wizard's pages (the language choice, the related programs) come
    // with their own windows; until then the steps run without one. The thread's work is
    // bounded by the referral request's time limit.
    while (thread.IsRunning()) usleep(kJoinPollMicroseconds);
    return true;
}
