#include "app/installwindows/InstallerStart.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/install/DesktopEntry.h"
#include "app/install/InstallSteps.h"
#include "app/install/MakerSites.h"
#include "app/install/RelatedPrograms.h"
#include "app/installwindows/LLanguageChoicePage.h"
#include "app/installwindows/LRelatedProgramsOfferPage.h"
#include "app/installwindows/RelatedProgramsInstallWindows.h"
#include "app/records/LProfile.h"
#include "app/shell/LaunchArguments.h"
#include "app/shell/WindowedApplication.h"
#include "framework/core/LSettings.h"
#include "framework/cocoa/LCursor.h"
#include "framework/core/LSystem.h"
#include "framework/gui/LWizard.h"

namespace {
constexpr int kReferralThreadPriority = 4;
constexpr unsigned kJoinPollMicroseconds = 10000;
constexpr int kBusyCursorId = 346;  // the pen, its tip the hot spot (resources/cur)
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
    LSettingsSetUserString("Settings", "ContinueInstallAtExit", "0");
}

bool RunInstallerRelatedPrograms() {
    // "-installer" runs the steps here, in the program the package placed.
    if (!LaunchInstallerFlag() && !IsInstallOrUpdateNeeded()) return true;
    // An update as much as "-installer": the program the exit puts in the menu.
    if (!CopyAppToApplications()) return false;
    LReferralDataThread thread;
    thread.Start(kReferralThreadPriority);
    LSettingsSetUserString("Settings", "ContinueInstallAtExit", "1");
    InstallerTidyUp();

    // The installation wizard: the user's language's own edition when there is one, and
    // the maker's programs that are missing.
    char lang[260] = {};
    GetLocaleLanguageCode(lang);
    LWizard wizard;
    LLanguageChoicePage language(lang);
    LRelatedProgramsOfferPage offer;
    bool pages = false;
    if (language.row) {
        wizard.AddPageWithSize(&language, "言語の選択", "", 325, 166, false);
        pages = true;
    }
    RelatedProgramsSelection() = 0;
    if (CountRelatedProgramsNotInstalled2() >= 1) {
        wizard.AddPageWithSize(&offer, "関連プログラム", "関連プログラムとユーティリティ", 335,
                               CountRelatedProgramsNotInstalled() >= 4 ? 202 : 176, false);
        pages = true;
    }
    char title[260];
    snprintf(title, sizeof title, "インストール中： Orvanta v %s", kProductVersionText);
    bool finished = pages && wizard.DoModal(0, title);
    // The thread's work is bounded by the referral request's time limit; the busy cursor
    // says the program is still at work once the wizard has gone.
    LCursorSetById(kBusyCursorId, -1, -1);
    while (thread.IsRunning()) usleep(kJoinPollMicroseconds);
    LCursorShowArrow();
    if (language.otherVersionStarted) return false;
    if (finished && RelatedProgramsSelection()) LaunchRelatedProgramsInstall(RelatedProgramsSelection());
    return true;
}
