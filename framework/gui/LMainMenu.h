#pragma once
// The application's main menu: one menu bar, shown at the top of the main window and
// owned by it, changed by command id. None of these checks that a menu is installed:
// without one (or without a back-end) they do nothing and read as false. Main thread
// only.
#include <cstddef>

#include "framework/core/LKey.h"
#include "framework/gui/LMenuBackend.h"

// The main window records itself when it is constructed (and forgets itself when it
// goes); LMainMenuSet makes it the owner of the menu it installs.
void LSetCurrentMainWindow(LWindow* window);
LWindow* LGetCurrentMainWindow();

// Installs menu as the main menu with the current main window as owner; the previous
// main menu is released.
void LMainMenuSet(LMenuRef menu);
LMenuRef LMainMenuGet();
LWindow* LMainMenuGetOwner();

void LMainMenuEnableItem(int command, bool enable);
void LMainMenuSetItemTitle(int command, const char* title);
