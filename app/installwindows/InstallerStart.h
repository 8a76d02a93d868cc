#pragma once
// The installation pre-start, before the main window: once per new version (or at every
// start with "-installer") the installation steps run while the referral thread
// prepares the Shared folder. A package or "cmake --install" has placed the program:
// nothing is copied into another folder and no administrator rights are asked for.
// Main thread.

// True: carry on starting this process.
bool RunInstallerRelatedPrograms();
