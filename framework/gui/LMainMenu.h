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
bool LMainMenuIsItemEnabled(int command);
// Interface: main menu ranges: items enabled, radio checks, shortcuts and inserts.
// commands ends with 0.
void LMainMenuEnableItems(const unsigned* commands, bool enable);
// Interface: a range of commands enabled or disabled at once.
// first..last inclusive; nothing when last < first.
void LMainMenuEnableRange(int first, int last, bool enable);
// Interface: one command of a range checked as a radio group.
// Unchecks first..last inclusive, then checks mark (also outside the range).
void LMainMenuCheckRadioRange(int first, int last, int mark);
void LMainMenuSetItemTitle(int command, const char* title);
// Interface: an item's shortcut changed, and an item put in after another.
// The key of the first table entry for command; nothing when the table has none.
void LMainMenuSetItemShortcut(int command, const LKeyToCommandMap* table, size_t count);
bool LMainMenuInsertItemAfter(int command, int reference, const char* title);
