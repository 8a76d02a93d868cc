#pragma once
// Selecting several rows of a list as Ctrl-clicks would, and right clicks on a row with
// the menu they show, for the record lists' tests.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LWindow.h"
#include "support/window/UserInputLists.h"
#include "support/window/WindowTestSupport.h"

namespace listtest {

inline std::vector<std::string> ColumnTexts(LWindow* w, int listId) {
    std::vector<std::string> texts;
    for (int row = 0; row < w->GetListViewRowCount(listId); row++) {
        char cell[260];
        texts.push_back(w->GetListViewItemText(listId, row, 0, cell));
    }
    return texts;
}

// The tree of list listId of w.
inline GtkTreeView* ListTreeView(LWindow* w, int listId) {
    auto* scroll =
        static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(windowtest::ContentViewOf(w), listId));
    return scroll ? LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView() : nullptr;
}

// Selects exactly the rows whose first cell is one of names.
inline void SelectNames(LWindow* w, int listId, const std::vector<std::string>& names) {
    GtkTreeView* tree = ListTreeView(w, listId);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
    gtk_tree_selection_unselect_all(selection);
    std::vector<std::string> texts = ColumnTexts(w, listId);
    for (size_t row = 0; row < texts.size(); row++) {
        for (const std::string& name : names) {
            if (texts[row] != name) continue;
            GtkTreePath* path = gtk_tree_path_new_from_indices(int(row), -1);
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
    }
    windowtest::PumpUntilIdle();
}

// The items of the menu shown at the moment (title, its shortcut in brackets, "(off)"
// after a disabled one), then the menu closed; for g_timeout_add before the menu opens.
struct MenuWatch {
    std::vector<std::string> items;  // title, "(off)" after a disabled one
    static gboolean Inspect(gpointer self) {
        auto* watch = static_cast<MenuWatch*>(self);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
            if (!child || !GTK_IS_MENU(child) || !gtk_widget_get_visible(child)) continue;
            GList* children = gtk_container_get_children(GTK_CONTAINER(child));
            int index = 0;
            for (GList* c = children; c; c = c->next, index++) {
                char title[260] = "";
                LCocoaMenuImpl::GetItemTitleAtIndex(child, index, title);
                GtkWidget* item = GTK_WIDGET(c->data);
                std::string text = title;
                GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
                if (label && GTK_IS_ACCEL_LABEL(label)) {
                    guint key = 0;
                    GdkModifierType mods = GdkModifierType(0);
                    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &mods);
                    if (key) text += " [" + std::string(gtk_accelerator_get_label(key, mods)) + "]";
                }
                if (!gtk_widget_get_sensitive(item)) text += " (off)";
                watch->items.push_back(text);
            }
            g_list_free(children);
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(child));
        }
        g_list_free(windows);
        return G_SOURCE_REMOVE;
    }
};

// Moves the pointer onto row of list listId of w (-1: three row heights under the last
// row) and waits until the tree finds that row (or no row) under it. The point in the
// window's coordinates, as windowtest::ClickAt takes it; false when the row never came
// under the pointer. The row's rectangle is read again on each turn: a tree measures its
// rows lazily after a fill, and until then they all lie at the top.
inline bool PointerOnRow(LWindow* w, int listId, int row, int* x, int* y) {
    GtkTreeView* tree = ListTreeView(w, listId);
    if (!tree) return false;
    auto rowAt = [tree](int bx, int by) {
        GtkTreePath* path = nullptr;
        if (!gtk_tree_view_get_path_at_pos(tree, bx, by, &path, nullptr, nullptr, nullptr)) return -1;
        int found = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        return found;
    };
    int bx = 5, by = 5;
    auto aimed = [&] {
        int rows = w->GetListViewRowCount(listId);
        if (!gtk_widget_is_drawable(GTK_WIDGET(tree)) || row >= rows || (row >= 0 && rows == 0)) return false;
        if (rows > 0) {
            int measured = row < 0 ? rows - 1 : row;
            GdkRectangle cell{};
            GtkTreePath* path = gtk_tree_path_new_from_indices(measured, -1);
            gtk_tree_view_get_background_area(tree, path, nullptr, &cell);
            gtk_tree_path_free(path);
            by = cell.y + cell.height / 2;
            if (cell.height <= 0 || rowAt(bx, by) != measured) return false;
            if (row < 0) by += cell.height * 3;
        }
        // The row (or the empty space) lies inside the part of the list on screen.
        return rowAt(bx, by) == row && by >= 0 && by < gdk_window_get_height(gtk_tree_view_get_bin_window(tree));
    };
    if (!windowtest::PumpUntil(aimed, 30000)) return false;
    int wx = 0, wy = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, bx, by, &wx, &wy);
    gtk_widget_translate_coordinates(GTK_WIDGET(tree), GTK_WIDGET(windowtest::GtkWindowOf(w)), wx, wy, x, y);
    if (!windowtest::MovePointer(w, *x, *y)) return false;
    GdkWindow* bin = gtk_tree_view_get_bin_window(tree);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(bin)));
    return windowtest::PumpUntil(
        [&] {
            int px = -1, py = -1;
            gdk_window_get_device_position(bin, pointer, &px, &py, nullptr);
            return px >= 0 && py >= 0 && px < gdk_window_get_width(bin) && py < gdk_window_get_height(bin) &&
                   rowAt(px, py) == row;
        },
        30000);
}

// The items of the menu a right click on row of list listId of w shows (-1: the empty
// space under the rows); the menu is closed again. Empty when none showed.
inline std::vector<windowtest::ShownMenuItem> RightClickMenu(LWindow* w, int listId, int row) {
    int x = 0, y = 0;
    if (!PointerOnRow(w, listId, row, &x, &y)) return {};
    struct Watch {
        std::vector<windowtest::ShownMenuItem> items;
        bool read = false;
        static gboolean Read(gpointer self) {
            auto* watch = static_cast<Watch*>(self);
            GtkWidget* menu = windowtest::ShownPopupMenu();
            if (!menu) return G_SOURCE_CONTINUE;
            watch->items = windowtest::ShownMenuItems(menu);
            watch->read = true;
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
            return G_SOURCE_REMOVE;
        }
    } watch;
    guint source = g_timeout_add(20, Watch::Read, &watch);
    windowtest::ClickAt(w, x, y, 3);
    if (!windowtest::PumpUntil([&] { return watch.read; }, 30000)) g_source_remove(source);
    windowtest::PumpUntil([] { return windowtest::ShownPopupMenu() == nullptr; }, 30000);
    return watch.items;
}

// A double click on row of list listId of w, as a user opens or picks a row.
inline bool DoubleClickRow(LWindow* w, int listId, int row) {
    int x = 0, y = 0;
    return PointerOnRow(w, listId, row, &x, &y) && windowtest::ClickAt(w, x, y, 1, 2);
}

// A right click on row of list listId of w (-1: the empty space under the rows), then a
// click on the item titled title (without its "(&F)" key) of the menu it shows.
inline bool ChooseFromRowMenu(LWindow* w, int listId, int row, const std::string& title) {
    int x = 0, y = 0;
    return PointerOnRow(w, listId, row, &x, &y) &&
           windowtest::ChooseFromMenuOpenedBy(title, [&] { return windowtest::RightClickUntilMenu(w, x, y); });
}

}  // namespace listtest
