#include "app/installwindows/InstallerStart.h"

#include <unistd.h>

#include <cstdio>

#include "app/install/InstallSteps.h"
#include "app/shell/LaunchArguments.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSystem.h"

namespace {
constexpr int kReferralThreadPriority = 4;
constexpr unsigned kJoinPollMicroseconds = 10000;
}  // namespace

char gInstalledAppPath[260] = "";

bool CopyAppToApplications() {
    char own[260];
    if (!LProgramGetOwnPath(own)) own[0] = 0;
    snprintf(gInstalledAppPath, sizeof gInstalledAppPath, "%s", own);
    return true;
}

int RunCommandWithAuthorization(const char*, bool, const char*, int* status) {
    if (status) *status = 0;
    return 2;
}

bool RunInstallerRelatedPrograms() {
    // "-installer" runs the steps here, in the program the package placed.
    if (LaunchInstallerFlag() && !CopyAppToApplications()) return false;
    if (!LaunchInstallerFlag() && !IsInstallOrUpdateNeeded()) return true;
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
