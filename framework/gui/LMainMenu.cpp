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

void LMainMenuSetItemTitle(int command, const char* title) {
    if (LMenuBackend* b = Backend()) b->SetItemTitle(g_mainMenu.menu, command, title);
}

