#pragma once
// The update check's windows: the progress window of the request and the message boxes
// of its answers, over the window given (none at start-up). Main thread.
#include "framework/gui/LWindow.h"

// Fills the update check's task and question hooks with the windows (before the first
// check); its clock and files stay as they are.
void UpdateCheckWindowsInstall();
// The menu's "新バージョンを確認" (9405): the interactive check over owner's window.
void CheckForUpdatesFromWindow(LViewHandle owner);
