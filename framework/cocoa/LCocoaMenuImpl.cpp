/*
 * Builds and changes trees of GTK menus and sends chosen items to a window as commands. Menus and
 * items have no wrapper objects: the command tag, title, check state, shortcut and owner are
 * stored as GObject data on the widgets and read back from there. Calls that take a command search
 * the tree for it and act on what they find. Accelerators live in one group at the root of a tree,
 * so they have to be applied again when a submenu joins another tree. A click goes through
 * OnActivate to HandleItemClick, which picks the popup's window or the nearest owner up the tree.
 */
#include "framework/cocoa/LCocoaMenuImpl.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <cstring>

#include "framework/cocoa/LCocoaKeyboard.h"
#include "framework/cocoa/LCocoaViewState.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LMenuMakeTitle.h"

namespace {
const char kTagKey[] = "orvanta-menu-tag";
const char kLabelKey[] = "orvanta-menu-label";
const char kImageKey[] = "orvanta-menu-image";
const char kCheckedKey[] = "orvanta-menu-checked";
const char kTitleKey[] = "orvanta-menu-title";
const char kOwnerKey[] = "orvanta-menu-owner";
const char kAccelGroupKey[] = "orvanta-menu-accel-group";
const char kShortcutKey[] = "orvanta-menu-shortcut";  // packed keyval and modifiers
const char kShortcutGroupKey[] = "orvanta-menu-shortcut-group";

LWindow* g_popupWindow = nullptr;

void CleanTitle(char (&out)[kMenuTitleSize], const char* title) { LMenuMakeTitle(out, title ? title : ""); }

bool IsMenuBar(GtkWidget* menu) { return menu && GTK_IS_MENU_BAR(menu); }

// The direct items of a menu, in order (separators included).
std::vector<GtkWidget*> Children(GtkWidget* menu) {
    // The result is a copy of the child list, so callers may destroy items while they walk it. A
    // null menu gives an empty list, which also ends the recursive walks.
    std::vector<GtkWidget*> out;
    if (!menu) return out;
    GList* list = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = list; l; l = l->next) out.push_back(GTK_WIDGET(l->data));
    g_list_free(list);
    return out;
}

// Separators carry no tag, and a missing tag reads as 0, which is a valid command. The searches by
// command therefore filter with this first.
bool IsItem(GtkWidget* w) { return GTK_IS_MENU_ITEM(w) && !GTK_IS_SEPARATOR_MENU_ITEM(w); }

GtkWidget* SubmenuOf(GtkWidget* item) {
    return GTK_IS_MENU_ITEM(item) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) : nullptr;
}

// The menu at the top of menu's tree (through the holders of submenus).
GtkWidget* RootMenu(GtkWidget* menu) {
    while (menu && GTK_IS_MENU(menu)) {
        // The widget parent of a GtkMenu is its popup window, not the menu above it, so the climb
        // goes through the attach widget: submenu, holder item, menu that contains the holder. It
        // ends at a menu bar, or at a menu that has no holder or whose holder is in no menu.
        GtkWidget* holder = gtk_menu_get_attach_widget(GTK_MENU(menu));
        GtkWidget* parent = holder ? gtk_widget_get_parent(holder) : nullptr;
        if (!parent) break;
        menu = parent;
    }
    return menu;
}

void OnActivate(GtkMenuItem* item, gpointer) {
    // A check item toggles itself when chosen; the program alone sets the state.
    if (GTK_IS_CHECK_MENU_ITEM(item)) {
        // GTK has already flipped the item when this handler runs, so the recorded state is put
        // back: an unchecked item that was clicked is active here and is set inactive again.
        bool checked = g_object_get_data(G_OBJECT(item), kCheckedKey) != nullptr;
        // Setting the state emits "activate" again; without the block, the handler would run
        // inside itself and the command would be sent twice.
        g_signal_handlers_block_by_func(item, reinterpret_cast<gpointer>(OnActivate), nullptr);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
        g_signal_handlers_unblock_by_func(item, reinterpret_cast<gpointer>(OnActivate), nullptr);
    }
    LCocoaMenuImpl::HandleItemClick(GTK_WIDGET(item));
}

// Items in a menu bar show no check column; items in menus can carry a check mark.
GtkWidget* MakeItem(int command, const char* title, bool checkable) {
    GtkWidget* item = checkable ? gtk_check_menu_item_new() : gtk_menu_item_new();
    // Negative commands become -1, the tag for items without a command; those get no "activate"
    // handler below.
    int tag = command < 0 ? -1 : command;
    g_object_set_data(G_OBJECT(item), kTagKey, GINT_TO_POINTER(tag));
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* image = gtk_image_new();
    // Keeps the empty image hidden through gtk_widget_show_all below; SetItemImage shows it once
    // there is a picture.
    gtk_widget_set_no_show_all(image, TRUE);
    char mnemonic[kMenuTitleSize];
    LMenuMakeMnemonicLabel(mnemonic, title ? title : "");
    GtkWidget* label = gtk_accel_label_new("");
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label), mnemonic);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), item);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
    gtk_widget_show_all(item);
    g_object_set_data(G_OBJECT(item), kLabelKey, label);
    g_object_set_data(G_OBJECT(item), kImageKey, image);
    if (tag >= 0) g_signal_connect(item, "activate", G_CALLBACK(OnActivate), nullptr);
    return item;
}

GtkWidget* MakeItemFor(GtkWidget* menu, int command, const char* title) {
    return MakeItem(command, title, !IsMenuBar(menu));
}

// mnemonic: the label in GTK's form ("請求書(_I)"), as LMenuMakeMnemonicLabel gives it.
void SetMnemonicLabel(GtkWidget* item, const char* mnemonic) {
    GtkWidget* label = GTK_WIDGET(g_object_get_data(G_OBJECT(item), kLabelKey));
    if (label) gtk_label_set_text_with_mnemonic(GTK_LABEL(label), mnemonic);
}

void SetLabel(GtkWidget* item, const char* caption) {
    char mnemonic[kMenuTitleSize];
    LMenuMakeMnemonicLabel(mnemonic, caption ? caption : "");
    SetMnemonicLabel(item, mnemonic);
}

void CopyTitle(const char* text, char (&out)[260]) {
    out[0] = 0;
    if (text) LTextCopyUtf8(out, text, sizeof out);
}

// The accelerator of an item goes into the group of the menu tree it sits in now.
void ApplyShortcut(GtkWidget* item) {
    // Moves the item's accelerator out of the group remembered in kShortcutGroupKey and into the
    // group of the present root. A submenu built by itself first registers its shortcuts in its
    // own group; once it hangs in a bar, another call moves them to the bar's group.
    uintptr_t packed = reinterpret_cast<uintptr_t>(g_object_get_data(G_OBJECT(item), kShortcutKey));
    GtkAccelGroup* old = GTK_ACCEL_GROUP(g_object_get_data(G_OBJECT(item), kShortcutGroupKey));
    GtkWidget* parent = gtk_widget_get_parent(item);
    GtkAccelGroup* group = parent ? LCocoaMenuImpl::GetAccelGroup(parent) : nullptr;
    if (old) {
        // Removal goes by the key stored now, so it works only while kShortcutKey holds what was
        // added. The search makes sure that the item still has an accelerator in the old group.
        GList* closures = gtk_widget_list_accel_closures(item);
        for (GList* l = closures; l; l = l->next) {
            GtkAccelGroup* owner = gtk_accel_group_from_accel_closure(static_cast<GClosure*>(l->data));
            if (owner == old) {
                guint keyval = unsigned(packed >> 32);
                GdkModifierType mods = GdkModifierType(packed & 0xFFFFFFFFu);
                gtk_widget_remove_accelerator(item, old, keyval, mods);
                break;
            }
        }
        g_list_free(closures);
        g_object_set_data(G_OBJECT(item), kShortcutGroupKey, nullptr);
    }
    // Without a shortcut or a parent menu there is nothing to add. An item not yet in a menu keeps
    // its packed key until a later call finds a group.
    if (!packed || !group) return;
    gtk_widget_add_accelerator(item, "activate", group, guint(packed >> 32), GdkModifierType(packed & 0xFFFFFFFFu),
                               GTK_ACCEL_VISIBLE);
    g_object_set_data(G_OBJECT(item), kShortcutGroupKey, group);
}

void ApplyShortcutsInTree(GtkWidget* menu) {
    for (GtkWidget* child : Children(menu)) {
        if (!IsItem(child)) continue;
        if (g_object_get_data(G_OBJECT(child), kShortcutKey)) ApplyShortcut(child);
        ApplyShortcutsInTree(SubmenuOf(child));
    }
}

GtkWidget* CopyMenu(GtkWidget* menu);

GtkWidget* CopyItem(GtkWidget* menu, GtkWidget* source) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(source)) return gtk_separator_menu_item_new();
    char title[260];
    GtkWidget* label = GTK_WIDGET(g_object_get_data(G_OBJECT(source), kLabelKey));
    // gtk_label_get_label keeps the mnemonic underscores that gtk_label_get_text drops. The text
    // is in GTK's form already, so it goes through SetMnemonicLabel and not through SetLabel,
    // which would convert it a second time.
    CopyTitle(label ? gtk_label_get_label(GTK_LABEL(label)) : "", title);
    GtkWidget* item = MakeItemFor(menu, LCocoaMenuImpl::GetItemTag(source), "");
    SetMnemonicLabel(item, title);
    gtk_widget_set_sensitive(item, gtk_widget_get_sensitive(source));
    gtk_widget_set_visible(item, gtk_widget_get_visible(source));
    // Only the packed key is copied. The copy has no group yet; Attach adds the accelerator when
    // the copied menu gets its place.
    g_object_set_data(G_OBJECT(item), kShortcutKey, g_object_get_data(G_OBJECT(source), kShortcutKey));
    if (GtkWidget* sub = SubmenuOf(source)) gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), CopyMenu(sub));
    return item;
}

GtkWidget* CopyMenu(GtkWidget* menu) {
    char title[260];
    LCocoaMenuImpl::GetTitle(menu, title);
    GtkWidget* copy = gtk_menu_new();
    LCocoaMenuImpl::SetTitle(copy, title);
    for (GtkWidget* child : Children(menu)) {
        GtkWidget* item = CopyItem(copy, child);
        gtk_menu_shell_append(GTK_MENU_SHELL(copy), item);
        if (IsItem(child) && LCocoaMenuImpl::IsItemChecked(child)) {
            g_object_set_data(G_OBJECT(item), kCheckedKey, GINT_TO_POINTER(1));
            if (GTK_IS_CHECK_MENU_ITEM(item)) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
        }
    }
    return copy;
}

// A submenu is shown by one holder only: one that has a holder already goes as a copy.
GtkWidget* Attachable(GtkWidget* submenu) {
    // After a copy, the caller's pointer is not the menu that is attached: later changes to it do
    // not reach the copy, and RemoveSubmenu by pointer does not find the copy.
    if (GTK_IS_MENU(submenu) && gtk_menu_get_attach_widget(GTK_MENU(submenu))) return CopyMenu(submenu);
    return submenu;
}

void Attach(GtkWidget* holder, GtkWidget* submenu) {
    // The submenu is set first, because the group for its shortcuts is found by climbing through
    // the holder.
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(holder), submenu);
    ApplyShortcutsInTree(submenu);
}

// The menu and index that hold the first item with command.
bool Locate(GtkWidget* menu, int command, GtkWidget** holderMenu, int* index) {
    GtkWidget* item = LCocoaMenuImpl::FindFirstItem(menu, command);
    if (!item) return false;
    *holderMenu = gtk_widget_get_parent(item);
    std::vector<GtkWidget*> children = Children(*holderMenu);
    for (size_t i = 0; i < children.size(); i++)
        if (children[i] == item) *index = int(i);
    return true;
}

void InsertAt(GtkWidget* menu, GtkWidget* item, int index) {
    // The item needs its parent before ApplyShortcut can find a group. An index that is negative
    // or past the end appends.
    gtk_menu_shell_insert(GTK_MENU_SHELL(menu), item, index);
    ApplyShortcut(item);
}

}  // namespace

// --- menus ----------------------------------------------------------------------------

GtkWidget* LCocoaMenuImpl::CreateMenu(const char* title, LWindow*) {
    GtkWidget* menu = gtk_menu_new();
    // Turns the floating reference into one that the caller owns and gives back through
    // ReleaseMenu.
    g_object_ref_sink(menu);
    SetTitle(menu, title);
    return menu;
}

GtkWidget* LCocoaMenuImpl::CreateMenuBar(const char* title) {
    GtkWidget* bar = gtk_menu_bar_new();
    g_object_ref_sink(bar);
    SetTitle(bar, title);
    gtk_widget_show(bar);
    return bar;
}

void LCocoaMenuImpl::ReleaseMenu(GtkWidget* menu) {
    if (!menu) return;
    // A menu that hangs on an item is left to that item, and a menu bar is not destroyed here
    // either. The caller's reference keeps a destroyed menu valid until the unref below.
    if (GTK_IS_MENU(menu) && !gtk_menu_get_attach_widget(GTK_MENU(menu))) gtk_widget_destroy(menu);
    g_object_unref(menu);
}

void LCocoaMenuImpl::SetOwner(GtkWidget* menu, LWindow* window) {
    if (!menu) return;
    // The view handle is stored, not the window pointer; GetOwner turns it back into a window when
    // it is asked. A null window clears the entry.
    LViewHandle view = window ? window->GetViewHandle() : 0;
    g_object_set_data(G_OBJECT(menu), kOwnerKey, reinterpret_cast<gpointer>(uintptr_t(view)));
}

LWindow* LCocoaMenuImpl::GetOwner(GtkWidget* menu) {
    for (GtkWidget* m = menu; m;) {
        if (gpointer view = g_object_get_data(G_OBJECT(m), kOwnerKey))
            return LWindow::FromViewHandle(LViewHandle(reinterpret_cast<uintptr_t>(view)));
        GtkWidget* holder = GTK_IS_MENU(m) ? gtk_menu_get_attach_widget(GTK_MENU(m)) : nullptr;
        m = holder ? gtk_widget_get_parent(holder) : nullptr;
    }
    return nullptr;
}

GtkWidget* LCocoaMenuImpl::CreateItem(int command, const char* title) { return MakeItem(command, title, true); }

int LCocoaMenuImpl::GetItemTag(GtkWidget* item) {
    return item ? GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kTagKey)) : -1;
}

void LCocoaMenuImpl::FindItems(GtkWidget* menu, int command, std::vector<GtkWidget*>* items) {
    // -1 would match the items without a command, such as the holders made by AddSubmenu. Other
    // negative numbers match nothing, since MakeItem stores them as -1. Results are added to items
    // without clearing it.
    if (command == -1 || !items || !menu) return;
    for (GtkWidget* child : Children(menu)) {
        if (!IsItem(child)) continue;
        if (GetItemTag(child) == command) items->push_back(child);
        FindItems(SubmenuOf(child), command, items);
    }
}

GtkWidget* LCocoaMenuImpl::FindFirstItem(GtkWidget* menu, int command) {
    // Goes depth first in the order of FindItems and stops at the first match: an item inside an
    // earlier submenu comes before a later one on the top level.
    if (command == -1 || !menu) return nullptr;
    for (GtkWidget* child : Children(menu)) {
        if (!IsItem(child)) continue;
        if (GetItemTag(child) == command) return child;
        if (GtkWidget* found = FindFirstItem(SubmenuOf(child), command)) return found;
    }
    return nullptr;
}

GtkWidget* LCocoaMenuImpl::AddSubmenu(GtkWidget* menu, const char* title, GtkWidget* submenu) {
    if (!menu || !submenu) return nullptr;
    // A submenu's title is never checked: a check item would draw its empty check box
    // when highlighted.
    GtkWidget* holder = MakeItem(-1, title, false);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), holder);
    Attach(holder, Attachable(submenu));
    return holder;
}

GtkWidget* LCocoaMenuImpl::AddSubmenu(GtkWidget* menu, int command, GtkWidget* submenu) {
    GtkWidget* item = FindFirstItem(menu, command);
    if (!item || !submenu) return nullptr;
    // Attached to an enabled bar, so that the new submenu is not born greyed; the
    // level is what it was afterwards.
    bool inMainMenu = LMainMenuGet() && RootMenu(menu) == reinterpret_cast<GtkWidget*>(LMainMenuGet());
    // Counts the levels taken off so that as many are put back: at level 2 it becomes 2, and
    // LMainMenuBeginModal runs twice at the end.
    int lowered = 0;
    if (inMainMenu)
        for (; LMainMenuModalLevel() > 0; lowered++) LMainMenuEndModal();
    GtkWidget* attached = Attachable(submenu);
    char title[260];
    // The attached menu takes the item's title in place of its own; if it is a copy, the caller's
    // menu keeps its title.
    GetItemTitle(menu, command, title);
    SetTitle(attached, title);
    Attach(item, attached);
    for (int i = 0; i < lowered; i++) LMainMenuBeginModal();
    return item;
}

void LCocoaMenuImpl::RemoveSubmenu(GtkWidget* menu, GtkWidget* submenu) {
    if (!submenu) return;
    // Looks at direct children only. The holder item goes too, and takes the submenu along.
    for (GtkWidget* child : Children(menu))
        if (SubmenuOf(child) == submenu) {
            gtk_widget_destroy(child);
            return;
        }
}

void LCocoaMenuImpl::RemoveSubmenu(GtkWidget* menu, const char* title) { RemoveSubmenu(menu, GetSubmenu(menu, title)); }

GtkWidget* LCocoaMenuImpl::AddItem(GtkWidget* menu, int command, const char* title) {
    if (!menu) return nullptr;
    GtkWidget* item = MakeItemFor(menu, command, title);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    return item;
}

GtkWidget* LCocoaMenuImpl::AddItem(GtkWidget* menu, int command, const char* title, const LKey& shortcut) {
    GtkWidget* item = AddItem(menu, command, title);
    if (!item) return nullptr;
    LMenuAccelerator accel = LMenuAcceleratorForKey(shortcut);
    // The keyval sits in the upper 32 bits and the modifiers in the lower: keyval 0x6E with
    // modifiers 0x4 gives 0x6E00000004. This needs pointers of 64 bits. A key without a keyval
    // packs to 0, which is read as no shortcut.
    uintptr_t packed = accel.keyval ? (uintptr_t(accel.keyval) << 32) | accel.modifiers : 0;
    g_object_set_data(G_OBJECT(item), kShortcutKey, reinterpret_cast<gpointer>(packed));
    ApplyShortcut(item);
    return item;
}

GtkWidget* LCocoaMenuImpl::InsertItemAtIndex(GtkWidget* menu, int command, int index, const char* title) {
    if (!menu) return nullptr;
    GtkWidget* item = MakeItemFor(menu, command, title);
    InsertAt(menu, item, index);
    return item;
}

GtkWidget* LCocoaMenuImpl::InsertItemBefore(GtkWidget* menu, int command, int reference, const char* title) {
    GtkWidget* holder;
    int index = 0;
    // The reference may be deep in a submenu; the new item goes into the menu that holds it, with
    // an index counted there.
    if (!Locate(menu, reference, &holder, &index)) return nullptr;
    return InsertItemAtIndex(holder, command, index, title);
}

GtkWidget* LCocoaMenuImpl::InsertItemAfter(GtkWidget* menu, int command, int reference, const char* title) {
    GtkWidget* holder;
    int index = 0;
    if (!Locate(menu, reference, &holder, &index)) return nullptr;
    // One past the reference: after index 3 comes 4, and after the last of 5 children, index 5
    // appends.
    return InsertItemAtIndex(holder, command, index + 1, title);
}

bool LCocoaMenuImpl::RemoveItem(GtkWidget* menu, int command) {
    std::vector<GtkWidget*> items;
    FindItems(menu, command, &items);
    // FindItems lists a parent before the items of its submenu: going backwards,
    // no item is destroyed after the holder that took it along.
    for (size_t i = items.size(); i-- > 0;) gtk_widget_destroy(items[i]);
    return !items.empty();
}

void LCocoaMenuImpl::DeleteItem(GtkWidget* menu, int command) {
    for (GtkWidget* child : Children(menu)) {
        if (!IsItem(child)) continue;
        // A matching holder is destroyed with its whole submenu and not entered. With -1 nothing
        // matches, and the walk changes nothing.
        if (command != -1 && GetItemTag(child) == command) gtk_widget_destroy(child);
        else DeleteItem(SubmenuOf(child), command);
    }
}

void LCocoaMenuImpl::AddSeparator(GtkWidget* menu) {
    if (!menu) return;
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_widget_show(separator);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
}

void LCocoaMenuImpl::InsertSeparatorAtIndex(GtkWidget* menu, int index) {
    if (!menu) return;
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_widget_show(separator);
    gtk_menu_shell_insert(GTK_MENU_SHELL(menu), separator, index);
}

void LCocoaMenuImpl::InsertSeparatorBefore(GtkWidget* menu, int command) {
    GtkWidget* holder;
    int index = 0;
    if (Locate(menu, command, &holder, &index)) InsertSeparatorAtIndex(holder, index);
}

void LCocoaMenuImpl::SetTitle(GtkWidget* menu, const char* title) {
    if (!menu) return;
    char clean[kMenuTitleSize];
    CleanTitle(clean, title);
    // The widget owns the copied string; g_free runs when a new title replaces it or the menu goes
    // away.
    g_object_set_data_full(G_OBJECT(menu), kTitleKey, g_strdup(clean), g_free);
}

void LCocoaMenuImpl::GetTitle(GtkWidget* menu, char (&out)[260]) {
    CopyTitle(menu ? static_cast<const char*>(g_object_get_data(G_OBJECT(menu), kTitleKey)) : nullptr, out);
}

int LCocoaMenuImpl::GetItemCount(GtkWidget* menu) { return int(Children(menu).size()); }

void LCocoaMenuImpl::SetItemTitle(GtkWidget* menu, int command, const char* title) {
    std::vector<GtkWidget*> items;
    FindItems(menu, command, &items);
    for (GtkWidget* item : items) SetLabel(item, title);
}

namespace {
bool ItemTitle(GtkWidget* item, char (&out)[260]) {
    out[0] = 0;
    if (!item) return false;
    GtkWidget* label = GTK_WIDGET(g_object_get_data(G_OBJECT(item), kLabelKey));
    // gtk_label_get_text leaves out the mnemonic underscores. A separator has no label and yields
    // an empty title with true; false means that there is no item.
    CopyTitle(label ? gtk_label_get_text(GTK_LABEL(label)) : "", out);
    return true;
}
}  // namespace

bool LCocoaMenuImpl::GetItemTitle(GtkWidget* menu, int command, char (&out)[260]) {
    return ItemTitle(FindFirstItem(menu, command), out);
}

bool LCocoaMenuImpl::GetItemTitleAtIndex(GtkWidget* menu, int index, char (&out)[260]) {
    std::vector<GtkWidget*> children = Children(menu);
    out[0] = 0;
    if (index < 0 || size_t(index) >= children.size()) return false;
    return ItemTitle(children[size_t(index)], out);
}

void LCocoaMenuImpl::SetItemImage(GtkWidget* item, GdkPixbuf* image) {
    GtkWidget* view = item ? GTK_WIDGET(g_object_get_data(G_OBJECT(item), kImageKey)) : nullptr;
    if (!view) return;
    if (image) gtk_image_set_from_pixbuf(GTK_IMAGE(view), image);
    else gtk_image_clear(GTK_IMAGE(view));
    gtk_widget_set_visible(view, image != nullptr);
}

void LCocoaMenuImpl::SetItemImage(GtkWidget* menu, int command, GdkPixbuf* image) {
    std::vector<GtkWidget*> items;
    FindItems(menu, command, &items);
    for (GtkWidget* item : items) SetItemImage(item, image);
}

void LCocoaMenuImpl::SetItemShortcut(GtkWidget* menu, int command, const LKey& shortcut) {
    LMenuAccelerator accel = LMenuAcceleratorForKey(shortcut);
    uintptr_t packed = accel.keyval ? (uintptr_t(accel.keyval) << 32) | accel.modifiers : 0;
    std::vector<GtkWidget*> items;
    FindItems(menu, command, &items);
    for (GtkWidget* item : items) {
        ApplyShortcut(item);  // drops the old accelerator first
        g_object_set_data(G_OBJECT(item), kShortcutKey, reinterpret_cast<gpointer>(packed));
        ApplyShortcut(item);
    }
}

LMenuAccelerator LCocoaMenuImpl::GetItemShortcut(GtkWidget* item) {
    LMenuAccelerator accel;
    if (!item) return accel;
    uintptr_t packed = reinterpret_cast<uintptr_t>(g_object_get_data(G_OBJECT(item), kShortcutKey));
    accel.keyval = unsigned(packed >> 32);
    accel.modifiers = unsigned(packed & 0xFFFFFFFFu);
    return accel;
}

void LCocoaMenuImpl::EnableItem(GtkWidget* menu, int command, bool enable) {
    std::vector<GtkWidget*> items;
    FindItems(menu, command, &items);
    // Changes every item with the command, while IsItemEnabled asks the first one only.
    for (GtkWidget* item : items) gtk_widget_set_sensitive(item, enable);
}

bool LCocoaMenuImpl::IsItemEnabled(GtkWidget* menu, int command) {
    GtkWidget* item = FindFirstItem(menu, command);
    // Reads the item's own flag: a greyed holder above it does not count.
    return item && gtk_widget_get_sensitive(item);
}

void LCocoaMenuImpl::EnableItems(GtkWidget* menu, bool enable) {
    // Direct children only; items in submenus keep their own flags.
    for (GtkWidget* child : Children(menu)) gtk_widget_set_sensitive(child, enable);
}

void LCocoaMenuImpl::ShowItem(GtkWidget* menu, int command, bool visible) {
    std::vector<GtkWidget*> items;
    FindItems(menu, command, &items);
    for (GtkWidget* item : items) gtk_widget_set_visible(item, visible);
}

void LCocoaMenuImpl::CheckItem(GtkWidget* menu, int command, bool check) {
    GtkWidget* item = FindFirstItem(menu, command);
    if (!item) return;
    // IsItemChecked and OnActivate go by this record. For items of a menu bar, which are not check
    // items, it is the whole state. Unlike EnableItem, this touches the first match only.
    g_object_set_data(G_OBJECT(item), kCheckedKey, check ? GINT_TO_POINTER(1) : nullptr);
    if (GTK_IS_CHECK_MENU_ITEM(item)) {
        // Blocked because setting the state emits "activate", which would send the command as if
        // the user had chosen the item.
        g_signal_handlers_block_by_func(item, reinterpret_cast<gpointer>(OnActivate), nullptr);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), check);
        g_signal_handlers_unblock_by_func(item, reinterpret_cast<gpointer>(OnActivate), nullptr);
    }
}

bool LCocoaMenuImpl::IsItemChecked(GtkWidget* item) {
    return item && g_object_get_data(G_OBJECT(item), kCheckedKey) != nullptr;
}

GtkWidget* LCocoaMenuImpl::GetSubmenuAtIndex(GtkWidget* menu, int index) {
    std::vector<GtkWidget*> children = Children(menu);
    // Separators count in index and lead to null, as do items without a submenu.
    if (index < 0 || size_t(index) >= children.size()) return nullptr;
    return SubmenuOf(children[size_t(index)]);
}

int LCocoaMenuImpl::GetSubmenuIndex(GtkWidget* menu, int command) {
    if (command == -1) return -1;
    std::vector<GtkWidget*> children = Children(menu);
    // Searches this level only and counts separators, so the result fits GetSubmenuAtIndex and
    // InsertItemAtIndex on the same menu.
    for (size_t i = 0; i < children.size(); i++)
        if (IsItem(children[i]) && GetItemTag(children[i]) == command) return int(i);
    return -1;
}

GtkWidget* LCocoaMenuImpl::GetSubmenu(GtkWidget* menu, const char* title) {
    char clean[kMenuTitleSize];
    CleanTitle(clean, title);
    for (GtkWidget* child : Children(menu)) {
        char text[260];
        if (!IsItem(child) || !SubmenuOf(child)) continue;
        ItemTitle(child, text);
        if (strcmp(text, clean) == 0) return SubmenuOf(child);
    }
    return nullptr;
}

// --- routing ----------------------------------------------------------------------------

void LCocoaMenuImpl::HandleItemClick(GtkWidget* item) {
    int tag = GetItemTag(item);
    if (tag < 0) return;
    // A popup window comes before the owner, for items of any menu, so it must be reset to null
    // when the popup is over.
    LWindow* target = g_popupWindow ? g_popupWindow : GetOwner(gtk_widget_get_parent(item));
    if (!target || !target->IsAlive()) return;
    // A value typed and not yet left is committed before the command acts on the form.
    if (LCocoaFocusedViewIsEditableText(LCocoaGetFocusedView())) target->LoseEditControlFocus();
    // A shortcut reaches the window's key handler before it becomes a command.
    if (GdkEvent* event = gtk_get_current_event()) {
        bool handled = false;
        LEventView* view = target->GetContentEventView();
        // Only a key press is offered to the key handler; a mouse click goes on to the command.
        if (event->type == GDK_KEY_PRESS && view)
            handled = view->HandleKeyDown(LKey::FromPacked(LKeyFromEvent(&event->key)), false);
        // gtk_get_current_event returns a copy, which has to be freed whether or not the key was
        // handled.
        gdk_event_free(event);
        if (handled) return;
    }
    // Asked again, since the edit commit and the key handler ran in between and may have closed
    // the window.
    if (target->IsAlive()) target->SendCommandToSelf(tag);
}

void LCocoaMenuImpl::SetCurrentPopupMenuWindow(LWindow* window) { g_popupWindow = window; }
LWindow* LCocoaMenuImpl::CurrentPopupMenuWindow() { return g_popupWindow; }

GtkAccelGroup* LCocoaMenuImpl::GetAccelGroup(GtkWidget* menu) {
    GtkWidget* root = RootMenu(menu);
    if (!root) return nullptr;
    // One group serves the whole tree, whichever of its menus is asked for. It is made on first
    // use and owned by the root, so callers get a borrowed pointer.
    GtkAccelGroup* group = GTK_ACCEL_GROUP(g_object_get_data(G_OBJECT(root), kAccelGroupKey));
    if (!group) {
        group = gtk_accel_group_new();
        g_object_set_data_full(G_OBJECT(root), kAccelGroupKey, group, g_object_unref);
    }
    return group;
}
