/*
 * Holds one installed menu with its owner and turns every command-id call into a back-end call on
 * that menu. The owner is whichever window was recorded when LMainMenuSet ran, so a main window
 * has to record itself first. Calls that change or query items go through Backend, which yields
 * null until a menu is installed.
 */
#include "framework/gui/LMainMenu.h"

#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LWindow.h"

namespace {
LWindow* g_currentMainWindow = nullptr;

struct MainMenuObject {
    LMenuRef menu = nullptr;
    LWindow* owner = nullptr;
};
MainMenuObject g_mainMenu;

// The back-end with the installed menu, or null when either is missing.
LMenuBackend* Backend() { return g_mainMenu.menu ? LMenuBackend::Get() : nullptr; }
}  // namespace

void LSetCurrentMainWindow(LWindow* window) { g_currentMainWindow = window; }
LWindow* LGetCurrentMainWindow() { return g_currentMainWindow; }

void LMainMenuSet(LMenuRef menu) {
    LMenuBackend* backend = LMenuBackend::Get();
    // Without a back-end the old record stays as it was, so menu and owner never change
    // separately.
    if (!backend) return;
    LMenuRef previous = g_mainMenu.menu;
    g_mainMenu.menu = menu;
    g_mainMenu.owner = g_currentMainWindow;
    backend->InstallMainMenu(menu, previous, g_mainMenu.owner);
}

LMenuRef LMainMenuGet() { return g_mainMenu.menu; }
LWindow* LMainMenuGetOwner() { return g_mainMenu.owner; }

void LMainMenuEnableItem(int command, bool enable) {
    if (LMenuBackend* b = Backend()) b->EnableItem(g_mainMenu.menu, command, enable);
}

bool LMainMenuIsItemEnabled(int command) {
    LMenuBackend* b = Backend();
    return b && b->IsItemEnabled(g_mainMenu.menu, command);
}

// A null list is accepted; command 0 cannot be listed, since it ends the list.
void LMainMenuEnableItems(const unsigned* commands, bool enable) {
    if (!commands) return;
    for (; *commands; commands++) LMainMenuEnableItem(int(*commands), enable);
}

void LMainMenuEnableRange(int first, int last, bool enable) {
    // The wider counter lets the loop end when last is the largest int.
    for (long long command = first; command <= last; command++) LMainMenuEnableItem(int(command), enable);
}

void LMainMenuCheckRadioRange(int first, int last, int mark) {
    LMenuBackend* b = Backend();
    if (!b) return;
    // Unchecking comes first because mark may lie in the range: 10..12 with mark 11 clears all
    // three, then checks 11.
    for (long long command = first; command <= last; command++) b->CheckItem(g_mainMenu.menu, int(command), false);
    b->CheckItem(g_mainMenu.menu, mark, true);
}

void LMainMenuSetItemTitle(int command, const char* title) {
    if (LMenuBackend* b = Backend()) b->SetItemTitle(g_mainMenu.menu, command, title);
}

void LMainMenuSetItemShortcut(int command, const LKeyToCommandMap* table, size_t count) {
    LMenuBackend* b = Backend();
    if (!b || !table) return;
    for (size_t i = 0; i < count; i++) {
        if (table[i].command != command) continue;
        b->SetItemShortcut(g_mainMenu.menu, command, table[i].key);
        return;
    }
}

bool LMainMenuInsertItemAfter(int command, int reference, const char* title) {
    LMenuBackend* b = Backend();
    return b && b->InsertItemAfter(g_mainMenu.menu, command, reference, title);
}
