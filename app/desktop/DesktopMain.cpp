#include "app/desktop/DesktopMain.h"

#include <cstdio>

#include "app/shell/CrashHandler.h"
#include "app/shell/LaunchArguments.h"
#include "app/shell/ShellSeams.h"
#include "app/desktop/WindowedStart.h"
#include "app/installwindows/RelatedProgramsInstallWindows.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/core/LFrameworkInit.h"
#include "framework/gui/LMessageBox.h"

namespace {

bool AskWithMessageBox(const char* heading, const char* detail, const char* first, const char* second) {
    return LMessageBoxYesNo(0, detail, heading, first, second);
}

}  // namespace

int OrvantaDesktopMain(int argc, char** argv) {
    LFrameworkInit(argc, argv);
    int count = LArgsGetCount();
    char** args = LArgsGetVector();
    LaunchDecision decision = DecideLaunch(count, args);
    LaunchRecord(decision);
    if (decision.face == LaunchFace::CrashHandler) {
        if (!LCocoaInitialize()) {
            fprintf(stderr, "orvanta: the crash dialog needs a display\n");
            return 1;
        }
        ShellSeamsCurrent().askYesNo = AskWithMessageBox;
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
    return RunWindowedStart(count, args);
}
