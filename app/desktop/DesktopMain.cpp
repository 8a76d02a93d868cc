#include "app/desktop/DesktopMain.h"

#include <cstdio>

#include "app/install/CrashCatcher.h"
#include "app/install/RelatedProgramInstall.h"
#include "app/install/RunRelatedProgram.h"
#include "app/installwindows/CrashReportWindows.h"
#include "app/records/NewBusinessLook.h"
#include "app/shell/CrashHandler.h"
#include "app/shell/LaunchArguments.h"
#include "app/shell/ShellSeams.h"
#include "app/desktop/WindowedStart.h"
#include "app/installwindows/RelatedProgramsInstallWindows.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/core/LFrameworkInit.h"
#include "framework/core/LProgramEnd.h"
#include "framework/platform/LCryptoThreads.h"

int OrvantaDesktopMain(int argc, char** argv) {
    // Before anything of ours is built: the crypto library's clean-up at exit then runs
    // after every exit step of ours, none of which can meet its tables freed.
    LCryptoStartUp();
    LFrameworkInit(argc, argv);
    NewBusinessesLookLikeTheirCurrency(true);
    int count = LArgsGetCount();
    char** args = LArgsGetVector();
    LaunchDecision decision = DecideLaunch(count, args);
    LaunchRecord(decision);
    if (decision.face == LaunchFace::CrashHandler) {
        if (!LCocoaInitialize()) {
            fprintf(stderr, "orvanta: the crash dialog needs a display\n");
            return 1;
        }
        InstallCrashReportSeams();
        RunCrashHandler();
        return 0;
    }
    if (decision.face == LaunchFace::RelatedPrograms) {
        // Started by an installation with the user's selection: the install page alone.
        if (!decision.relatedMask) return 0;
        if (!LCocoaInitialize()) {
            fprintf(stderr, "orvanta: the related programs' installation needs a display\n");
            return 1;
        }
        RelatedProgramsInstallWindowsInstall();
        ShellSeamsCurrent().runRelatedProgramsInstall(decision.relatedMask);
        return 0;
    }
    // A crash of the windowed program writes its report and starts the crash dialog.
    InstallCrashCatchingAtStart();
    // A related program that is not there yet is installed on demand before it runs.
    RunRelatedSetInstaller(InstallRelatedProgram);
    return LProgramEnd(RunWindowedStart(count, args));
}
