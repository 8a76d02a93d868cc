#pragma once
// Menus on GTK: a menu is a GtkMenu (a menu bar a GtkMenuBar) of GtkMenuItems, each
// tagged with the program's command id. The operations build, search and change menus
// by command id (depth first in item order: an item, then its submenu; -1 matches
// nothing), turn shortcut keys into accelerators, and route a chosen item to the
// window that owns its menu. Every menu is enabled exactly as the program says: there
// is no validation step. Titles are cleaned by LMenuMakeTitle. Main thread only.
#include <vector>

#include "framework/core/LKey.h"
#include "framework/gui/LWindow.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkPixbuf GdkPixbuf;
typedef struct _GtkAccelGroup GtkAccelGroup;

// A shortcut as GTK shows it: the key value and the GDK modifier mask.
struct LMenuAccelerator {
    unsigned keyval = 0;
    unsigned modifiers = 0;
};

class LCocoaMenuImpl {
public:
    // A new menu (the caller releases it) with the cleaned title. The window is not
    // stored: the creator links menu and owner with SetOwner.
    static GtkWidget* CreateMenu(const char* title, LWindow* window);
    static GtkWidget* CreateMenuBar(const char* title);
    static void ReleaseMenu(GtkWidget* menu);
    // The window whose commands the menu's items send (kept by view handle, so a
    // window that has gone receives nothing).
    static void SetOwner(GtkWidget* menu, LWindow* window);
    static LWindow* GetOwner(GtkWidget* menu);
    // A new item, not yet in a menu; a negative command gives tag -1 and no action.
    static GtkWidget* CreateItem(int command, const char* title);
    static int GetItemTag(GtkWidget* item);

    static void FindItems(GtkWidget* menu, int command, std::vector<GtkWidget*>* items);
    static GtkWidget* FindFirstItem(GtkWidget* menu, int command);

    // Appends a holder item (tag -1) for submenu; a submenu that already has a holder
    // is copied and the copy attached. Returns the holder.
    static GtkWidget* AddSubmenu(GtkWidget* menu, const char* title, GtkWidget* submenu);
    // Attaches submenu to the first item with command, which gives the submenu its
    // title; null when there is none. Inside a greyed main menu the bar is enabled
    // while attaching and greyed again afterwards, the modal level unchanged.
    static GtkWidget* AddSubmenu(GtkWidget* menu, int command, GtkWidget* submenu);
    static void RemoveSubmenu(GtkWidget* menu, GtkWidget* submenu);
    static void RemoveSubmenu(GtkWidget* menu, const char* title);

    static GtkWidget* AddItem(GtkWidget* menu, int command, const char* title);
    static GtkWidget* AddItem(GtkWidget* menu, int command, const char* title, const LKey& shortcut);
    static GtkWidget* InsertItemAtIndex(GtkWidget* menu, int command, int index, const char* title);
    // Interface: items put in beside a reference item, at any depth, and taken out.
    static GtkWidget* InsertItemBefore(GtkWidget* menu, int command, int reference, const char* title);
    // Right after the first item with reference, in whatever menu holds it.
    static GtkWidget* InsertItemAfter(GtkWidget* menu, int command, int reference, const char* title);
    // Interface: the items of a command taken out of the menu.
    // Removes every matching item from its menu; false when there was none.
    static bool RemoveItem(GtkWidget* menu, int command);
    // Removes matching direct items and searches the submenus of the others.
    static void DeleteItem(GtkWidget* menu, int command);
    static void AddSeparator(GtkWidget* menu);
    static void InsertSeparatorAtIndex(GtkWidget* menu, int index);
    // Interface: a separator put in before a reference item.
    static void InsertSeparatorBefore(GtkWidget* menu, int command);

    static void SetTitle(GtkWidget* menu, const char* title);
    static void GetTitle(GtkWidget* menu, char (&out)[260]);
    static int GetItemCount(GtkWidget* menu);
    static void SetItemTitle(GtkWidget* menu, int command, const char* title);
    // False when there is no such item; an item without a title gives "".
    static bool GetItemTitle(GtkWidget* menu, int command, char (&out)[260]);
    static bool GetItemTitleAtIndex(GtkWidget* menu, int index, char (&out)[260]);
    // Images (a null image clears).
    static void SetItemImage(GtkWidget* item, GdkPixbuf* image);
    static void SetItemImage(GtkWidget* menu, int command, GdkPixbuf* image);
    static void SetItemShortcut(GtkWidget* menu, int command, const LKey& shortcut);
    // Test seam: the tests read the accelerator an item shows through it.
    // The accelerator the item shows and answers to (keyval 0: none).
    static LMenuAccelerator GetItemShortcut(GtkWidget* item);

    static void EnableItem(GtkWidget* menu, int command, bool enable);
    static bool IsItemEnabled(GtkWidget* menu, int command);
    // Direct items only; nothing for a null menu.
    static void EnableItems(GtkWidget* menu, bool enable);
    static void ShowItem(GtkWidget* menu, int command, bool visible);
    // The first matching item only.
    static void CheckItem(GtkWidget* menu, int command, bool check);
    static bool IsItemChecked(GtkWidget* item);

    // Interface: a submenu by its place, and the place of a submenu item.
    static GtkWidget* GetSubmenuAtIndex(GtkWidget* menu, int index);
    // Interface: the place of the direct item with a command.
    // Index of the direct item with the tag, -1 when none.
    static int GetSubmenuIndex(GtkWidget* menu, int command);
    static GtkWidget* GetSubmenu(GtkWidget* menu, const char* title);

    // What a chosen item does: the popup window (else the menu's owner), when alive,
    // commits a pending edit, offers a key shortcut to the window's key handler, then
    // receives the command.
    static void HandleItemClick(GtkWidget* item);

    // The window a context menu is shown for (null when none).
    static void SetCurrentPopupMenuWindow(LWindow* window);
    // Test seam: the tests answer the popup menu being shown through it.
    static LWindow* CurrentPopupMenuWindow();

    // The accelerator group shortcuts of menu's items live in (made on first use on the
    // menu at the root of menu's tree); a window showing the menu adds it.
    static GtkAccelGroup* GetAccelGroup(GtkWidget* menu);
};

// The shortcut of an LKey as a GTK accelerator, from the key-equivalent character the
// current layout gives it: Command → Ctrl, Shift, Option → Alt, Control → Super; a
// character without case that Shift makes on its key drops Shift (Command+Shift+"/"
// is "?" with Ctrl on a US layout). Empty for an empty key.
LMenuAccelerator LMenuAcceleratorForKey(const LKey& key);
