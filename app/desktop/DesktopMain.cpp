#include "app/desktop/DesktopMain.h"

#include <cstdio>

#include "app/install/CrashCatcher.h"
#include "app/installwindows/CrashReportWindows.h"
#include "app/shell/CrashHandler.h"
#include "app/shell/LaunchArguments.h"
#include "app/shell/ShellSeams.h"
#include "app/desktop/WindowedStart.h"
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
        InstallCrashReportSeams();
        RunCrashHandler();
        return 0;
    }
    // A crash of the windowed program writes its report and starts the crash dialog.
    InstallCrashCatchingAtStart();
    return RunWindowedStart(count, args);
}
