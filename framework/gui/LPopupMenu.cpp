/*
 * Builds menus from single items or template tables and passes the real work to one registered
 * back-end, which sees menus as opaque references. Creation needs that back-end; the other calls
 * mostly test the menu reference first, so an object whose creation failed ignores them. Table
 * building is recursive: the entry loop hands a submenu start to the submenu builder, which runs
 * the same loop on a temporary menu object. The back-end pointer, help menu and nesting depth are
 * shared by the whole process.
 */
#include "framework/gui/LPopupMenu.h"

#include <cstring>

#include "framework/gui/LMainMenu.h"
#include "framework/gui/LMenuMakeTitle.h"
#include "framework/gui/LPopupMenuBackend.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
LPopupMenuBackend* g_backend = nullptr;
LMenuRef g_helpMenu = nullptr;
// Raised around each submenu the table loop builds, so AddSubmenuFromTable can tell a direct call
// (0) from a nested one.
int g_nestingDepth = 0;
}  // namespace

LPopupMenuBackend* LPopupMenuBackend::Get() { return g_backend; }
void LPopupMenuBackend::Set(LPopupMenuBackend* backend) { g_backend = backend; }

int& LPopupMenu::NestingDepth() { return g_nestingDepth; }

LPopupMenu::~LPopupMenu() {
    if (m_menu && m_ownsMenu && g_backend) g_backend->ReleaseMenu(m_menu);
}

bool LPopupMenu::Create(LWindow* owner, const char* title) {
    if (!g_backend) return false;
    // The old menu goes before the new one is made, so a failed creation leaves this object
    // without a menu.
    if (m_menu && m_ownsMenu) g_backend->ReleaseMenu(m_menu);
    m_menu = g_backend->CreateMenu(title, owner);
    m_owner = owner;
    m_ownsMenu = true;
    return m_menu != nullptr;
}

void LPopupMenu::AddItem(int command, const char* title) {
    if (!m_menu) return;
    // The command is looked up in the table given to SetShortcutTable; without a table or a match
    // the back-end gets no key.
    const LKey key = m_keys ? FindKeyForCommand(command, m_keys, m_keyCount) : LKey();
    g_backend->AddItem(m_menu, command, title, key.IsEmpty() ? nullptr : &key, 0);
}

void LPopupMenu::AddItemWithShortcut(int command, const char* title, const LKey& key) {
    if (!m_menu) return;
    if (key.code == 0) return AddItem(command, title);
    g_backend->AddItem(m_menu, command, title, &key, 0);
}

void LPopupMenu::AddTableItem(int command, const char* title, const LKeyToCommandMap* table, size_t count,
                              int imageId) {
    if (!m_menu) return;
    const LKey key = table ? FindKeyForCommand(command, table, count) : LKey();
    // A key found in the table wins over the image. With neither, AddItem still tries this menu's
    // own shortcut table.
    if (!key.IsEmpty()) return AddItemWithShortcut(command, title, key);
    if (imageId < 1) return AddItem(command, title);
    g_backend->AddItem(m_menu, command, title, nullptr, imageId);
}

void LPopupMenu::AddItemsFromTable(const LMenuTemplateEntry* table, int* index, int end, const LKeyToCommandMap* keys,
                                   size_t keyCount) {
    if (!table || !index) return;
    while (*index < end) {
        const LMenuTemplateEntry& entry = table[*index];
        if (entry.command > 0 && entry.title) {
            AddTableItem(entry.command, entry.title, keys, keyCount, entry.imageId);
        } else if (entry.command < -1 && entry.title) {
            AddTableItem(-entry.command, entry.title, keys, keyCount, -1);
        } else if (entry.command == -1 && entry.title) {
            g_nestingDepth++;
            *index = AddSubmenuFromTable(table, *index, end, keys, keyCount);
            g_nestingDepth--;
            continue;
        } else if (entry.command == 0 && !entry.title) {
            AddSeparator();
        } else if (entry.command == -1 && !entry.title) {
            *index += 1;
            return;
        }
        *index += 1;
    }
}

int LPopupMenu::AddSubmenuFromTable(const LMenuTemplateEntry* table, int index, int end, const LKeyToCommandMap* keys,
                                    size_t keyCount) {
    const LMenuTemplateEntry& entry = table[index];
    char title[kMenuTitleSize];
    LMenuMakeTitle(title, entry.title ? entry.title : "");
    // Only a direct call at depth 0 replaces a menu; a submenu met inside AddItemsFromTable is at
    // depth 1 or more and is simply appended.
    if (m_menu && g_nestingDepth == 0 && entry.title) {
        if (LMenuRef existing = LMainMenuObject().FindSubmenu(title)) g_backend->RemoveSubmenu(m_menu, existing);
    }
    if (entry.command != -1 || !entry.title) {
        // A negative command stands for its positive value without an image: -205 adds command 205
        // with imageId -1.
        AddTableItem(entry.command < -1 ? -entry.command : entry.command, entry.title, keys, keyCount,
                     entry.command < -1 ? -1 : entry.imageId);
        return index + 1;
    }
    int next = index + 1;
    if (!m_menu) {
        // Nothing to build into: the entries are still read past.
        LPopupMenu skipped;
        skipped.AddItemsFromTable(table, &next, end, keys, keyCount);
        return next;
    }
    LPopupMenu submenu;
    // The back-end is given the caption itself: it shows the mnemonic its own way.
    submenu.m_menu = g_backend->CreateMenu(entry.title, m_owner);
    // Submenus nested deeper are created from this object, so it must carry the owner for their
    // commands too.
    submenu.m_owner = m_owner;
    g_backend->AddSubmenu(m_menu, entry.title, submenu.m_menu);
    submenu.AddItemsFromTable(table, &next, end, keys, keyCount);
    return next;  // the holder item keeps the submenu; ours is released with submenu
}

void LPopupMenu::AddSubmenu(const LPopupMenu& other, const char* title) {
    if (m_menu && other.m_menu) g_backend->AddSubmenu(m_menu, title, other.m_menu);
}

void LPopupMenu::AddSeparator() {
    if (m_menu) g_backend->AddSeparator(m_menu);
}

LMenuRef LPopupMenu::FindSubmenu(const char* title) const {
    if (!m_menu || !g_backend) return nullptr;
    char clean[kMenuTitleSize];
    LMenuMakeTitle(clean, title ? title : "");
    // Tested before the ordinary title search, and only on the installed main menu, so that the
    // registered help menu takes precedence.
    if (strcmp(clean, "ヘルプ") == 0 && m_menu == LMainMenuGet() && g_helpMenu) return g_helpMenu;
    char own[260];
    g_backend->GetTitle(m_menu, own);
    if (strcmp(own, clean) == 0) return m_menu;
    return g_backend->GetSubmenu(m_menu, clean);
}

bool LPopupMenu::GetItemTitle(int index, char (&out)[260]) const {
    out[0] = 0;
    return m_menu && g_backend->GetItemTitleAtIndex(m_menu, index, out);
}

int LPopupMenu::GetItemCount() const { return m_menu ? g_backend->GetItemCount(m_menu) : 0; }

void LPopupMenu::EnableItem(int command, bool enable) {
    if (m_menu) g_backend->EnableItem(m_menu, command, enable);
}

void LPopupMenu::CheckItem(int command, bool check) {
    if (m_menu) g_backend->CheckItem(m_menu, command, check);
}

void LPopupMenu::Popup(LWindow* owner, int viewId, bool screenCoordinates, float x, float y) {
    if (!m_menu || !owner || !owner->IsAlive()) return;
    g_backend->Popup(m_menu, owner, viewId, screenCoordinates, x, y);
}

void LPopupMenu::PopupAtMouse(LWindow* window, LPopupMenu* menu, bool shiftLeft) {
    if (!menu || !menu->m_menu || !window) return;
    float x = 0, y = 0;
    // With the pointer position unknown, no menu is shown at all.
    if (!g_backend->GetPointerPosition(&x, &y)) return;
    // Puts the menu's right edge at the pointer: x = 500 with a width of 120 becomes 380.
    if (shiftLeft) x -= g_backend->GetMenuWidth(menu->m_menu);
    menu->Popup(window, 0, true, x, y);
}

// One shared object, refreshed on each call, so a reference kept from earlier shows the current
// main menu only after another call. Clearing the ownership flag keeps the destructor from
// releasing a menu that belongs elsewhere.
LPopupMenu& LMainMenuObject() {
    static LPopupMenu object;
    object.m_ownsMenu = false;
    object.m_menu = LMainMenuGet();
    object.m_owner = LMainMenuGetOwner();
    return object;
}

void LMainMenuSetHelpMenu(LMenuRef menu) { g_helpMenu = menu; }

void LWindow::PopupMenuAtControl(LPopupMenu* menu, int id) {
    if (!menu || !m_peer) return;
    int x, y, width, height;
    // Without a rectangle for the control, the menu opens at the origin of the content view.
    if (!m_peer->GetControlRect(id, &x, &y, &width, &height)) return menu->Popup(this, 0, false, 0, 0);
    // The height is turned from pixels into view points: 48 at a backing scale of 2 gives y = 24.
    menu->Popup(this, id, false, 0, float(height) / GetBackingScale());
}
