#pragma once
// The installation pre-start, before the main window: once per new version (or at every
// start with "-installer") the installation steps run while the referral thread
// prepares the Shared folder. A package or "cmake --install" has placed the program:
// nothing is copied into another folder and no administrator rights are asked for.
// Main thread.

// True: carry on starting this process.
bool RunInstallerRelatedPrograms();

// The program to start at the end of an installation: the running one, since the
// package placed it where it stays.
extern char gInstalledAppPath[260];
// Nothing is copied: a package or "cmake --install" placed the program. True, with
// gInstalledAppPath naming the running program.
bool CopyAppToApplications();
// At the application's end after an installation (Settings/ContinueInstallAtExit set):
// the installed program goes into the desktop's menu (AddAppToDock) and the mark is
// cleared.
void ContinueInstallAtExit();
