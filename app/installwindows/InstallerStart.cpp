#include "app/installwindows/InstallerStart.h"

#include <unistd.h>

#include "app/install/InstallSteps.h"
#include "app/shell/LaunchArguments.h"
#include "framework/core/LSettings.h"

namespace {
constexpr int kReferralThreadPriority = 4;
constexpr unsigned kJoinPollMicroseconds = 10000;
}  // namespace

bool RunInstallerRelatedPrograms() {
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
