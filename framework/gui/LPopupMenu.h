#pragma once
// One menu of the program: a context menu of a window or list, a submenu of the main
// menu bar, the toolbar's share menu. It owns its menu, knows the window its commands
// go to and an optional shortcut table, fills itself from template tables, and shows
// itself at a point; the chosen command reaches the owner before Popup returns.
// Main thread only.
#include <cstddef>

#include "framework/core/LKey.h"
#include "framework/gui/LMenuBackend.h"

class LWindow;

// One entry of a menu template table: command > 0 with a title is an item (with the
// image of imageId when above 0); command < -1 with a title an item for -command
// without image; -1 with a title starts a submenu, -1 without one ends it; 0 without a
// title is a separator; anything else is skipped.
struct LMenuTemplateEntry {
    int command;
    const char* title;
    int imageId;
};

class LPopupMenu {
public:
    LPopupMenu() = default;
    ~LPopupMenu();
    LPopupMenu(const LPopupMenu&) = delete;
    LPopupMenu& operator=(const LPopupMenu&) = delete;

    // Makes the menu (a previous one is released) with its commands going to owner.
    bool Create(LWindow* owner, const char* title);
    // The same as a menu bar, whose submenus show as a row of titles (LPopupMenuBar.cpp).
    bool CreateBar(LWindow* owner, const char* title);
    // Takes the submenu with that title off this menu; false when there is none.
    bool RemoveSubmenu(const char* title);
    void AddItem(int command, const char* title);
    // With key when its value is not 0, else as AddItem.
    void AddItemWithShortcut(int command, const char* title, const LKey& key);
    // A command in table gets its key and no image; else the image of imageId (> 0).
    void AddTableItem(int command, const char* title, const LKeyToCommandMap* table, size_t count, int imageId);
    // Adds entries from *index until end or the end entry of the current submenu;
    // *index is left after the last entry read (after the end entry when one stopped it).
    void AddItemsFromTable(const LMenuTemplateEntry* table, int* index, int end, const LKeyToCommandMap* keys,
                           size_t keyCount);
    // The one entry at index: a submenu start builds the submenu and its contents, any
    // other entry is added as an item. Returns the index of the next entry to read. At
    // nesting depth 0 a submenu of the main menu with the entry's title is removed from
    // this menu first, so a table replaces a top-level menu of that name.
    int AddSubmenuFromTable(const LMenuTemplateEntry* table, int index, int end, const LKeyToCommandMap* keys,
                            size_t keyCount);
    void AddSubmenu(const LPopupMenu& other, const char* title);
    void AddSeparator();
    // The submenu with that title (this menu itself when the title is its own); "ヘルプ"
    // on the installed main menu gives the application's help menu. Null when none.
    LMenuRef FindSubmenu(const char* title) const;
    // "" and false past the last item.
    bool GetItemTitle(int index, char (&out)[260]) const;
    int GetItemCount() const;
    void EnableItem(int command, bool enable);
    void CheckItem(int command, bool check);
    // Interface: an item's check mark.
    void SetItemChecked(int command) { CheckItem(command, true); }
    // Shows the menu for owner at (x, y), screen points or points of control viewId's
    // view (0: the content view); returns when it has closed.
    void Popup(LWindow* owner, int viewId, bool screenCoordinates, float x, float y);
    // At the mouse, moved left by the menu's width when shiftLeft is set.
    static void PopupAtMouse(LWindow* window, LPopupMenu* menu, bool shiftLeft);

    LMenuRef GetMenu() const { return m_menu; }
    LWindow* GetOwner() const { return m_owner; }
    void SetShortcutTable(const LKeyToCommandMap* keys, size_t count) { m_keys = keys, m_keyCount = count; }
    // Test seam: the tests read how deep the open popup menus go through it.
    // The process-wide depth of nested submenus being built from a table.
    static int& NestingDepth();

    // Set on the toolbar's share menu; not read here.
    bool flag = false;

private:
    friend LPopupMenu& LMainMenuObject();
    LMenuRef m_menu = nullptr;
    LWindow* m_owner = nullptr;
    const LKeyToCommandMap* m_keys = nullptr;
    size_t m_keyCount = 0;
    bool m_ownsMenu = true;
};

// The application's main menu (LMainMenuSet) seen as a popup menu; it does not own
// the menu.
LPopupMenu& LMainMenuObject();
// The application's help menu, which FindSubmenu("ヘルプ") on the main menu gives.
void LMainMenuSetHelpMenu(LMenuRef menu);
