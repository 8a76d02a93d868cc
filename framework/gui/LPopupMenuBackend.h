#pragma once
// The menu operations a popup menu needs from the back-end, on menus seen as opaque
// references (LMenuRef, as for the main menu). The GTK back-end registers itself when
// it initialises; without one, popup menus make nothing and show nothing. Coordinates
// are points; screen points have their origin at the top left of the screen. Main
// thread only.
#include "framework/core/LKey.h"
#include "framework/gui/LMenuBackend.h"

class LPopupMenuBackend {
public:
    static LPopupMenuBackend* Get();
    static void Set(LPopupMenuBackend* backend);

    // A new menu with the cleaned title, its commands going to owner (may be null);
    // the caller releases it.
    virtual LMenuRef CreateMenu(const char* title, LWindow* owner) = 0;
    // A new menu bar (a window's row of menu titles) the same way; null when the
    // back-end has none.
    virtual LMenuRef CreateMenuBar(const char* title, LWindow* owner) { return nullptr; }
    virtual void ReleaseMenu(LMenuRef menu) = 0;
    virtual void SetOwner(LMenuRef menu, LWindow* owner) = 0;
    // Appends an item; with a key when key is not null, else with the resource image
    // named by the decimal imageId when it is above 0 (none when it cannot be loaded).
    virtual void AddItem(LMenuRef menu, int command, const char* title, const LKey* key, int imageId) = 0;
    // Appends submenu under title (a holder item); the caller keeps its own reference.
    virtual void AddSubmenu(LMenuRef menu, const char* title, LMenuRef submenu) = 0;
    virtual void RemoveSubmenu(LMenuRef menu, LMenuRef submenu) = 0;
    virtual void AddSeparator(LMenuRef menu) = 0;
    // The submenu of the first direct item with that (cleaned) title, or null.
    virtual LMenuRef GetSubmenu(LMenuRef menu, const char* title) = 0;
    virtual void GetTitle(LMenuRef menu, char (&out)[260]) = 0;
    virtual bool GetItemTitleAtIndex(LMenuRef menu, int index, char (&out)[260]) = 0;
    virtual int GetItemCount(LMenuRef menu) = 0;
    // Every item of the command.
    virtual void EnableItem(LMenuRef menu, int command, bool enable) = 0;
    // The first item of the command.
    virtual void CheckItem(LMenuRef menu, int command, bool check) = 0;
    // The width the menu takes on screen, in points.
    virtual float GetMenuWidth(LMenuRef menu) = 0;
    // The pointer's position in screen points; false when it is not known.
    virtual bool GetPointerPosition(float* x, float* y) = 0;
    // Shows the menu for owner at (x, y): screen points, or points of the view of
    // control controlId (the content view for 0 or a missing control). Returns once the
    // menu has closed; a chosen item's command has then reached owner.
    virtual void Popup(LMenuRef menu, LWindow* owner, int controlId, bool screen, float x, float y) = 0;

protected:
    ~LPopupMenuBackend() = default;
};
