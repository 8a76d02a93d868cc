#pragma once
// The menu operations the window layer needs from the back-end, on menus it sees only
// as opaque references. The GTK back-end registers its implementation when it
// initialises (LCocoaInitialize); without one the main-menu functions do nothing.
// Items are addressed by command id, searched depth first in item order; -1 matches
// nothing. Main thread only.
#include "framework/core/LKey.h"

class LWindow;
struct LMenuObject;
using LMenuRef = LMenuObject*;

class LMenuBackend {
public:
    static LMenuBackend* Get();
    static void Set(LMenuBackend* backend);

    // Shows menu as the menu bar of owner's window (owner may be null: kept, not shown)
    // and releases the previous main menu, previous. Takes a reference to menu.
    virtual void InstallMainMenu(LMenuRef menu, LMenuRef previous, LWindow* owner) = 0;
    // The menu's direct items only (the titles of a menu bar).
    virtual void EnableItems(LMenuRef menu, bool enable) = 0;
    virtual void EnableItem(LMenuRef menu, int command, bool enable) = 0;
    // The first matching item; false when none.
    virtual bool IsItemEnabled(LMenuRef menu, int command) = 0;
    // The first matching item only.
    virtual void CheckItem(LMenuRef menu, int command, bool check) = 0;
    virtual void SetItemTitle(LMenuRef menu, int command, const char* title) = 0;
    virtual void SetItemShortcut(LMenuRef menu, int command, const LKey& key) = 0;
    // Beside the first item with reference, in the menu that holds it; false when the
    // reference is missing.
    virtual bool InsertItemAfter(LMenuRef menu, int command, int reference, const char* title) = 0;

protected:
    ~LMenuBackend() = default;
};
