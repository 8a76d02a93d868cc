#pragma once
// Selecting several rows of a list as Ctrl-clicks would, for the record lists' tests.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LWindow.h"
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

// Selects exactly the rows whose first cell is one of names.
inline void SelectNames(LWindow* w, int listId, const std::vector<std::string>& names) {
    auto* scroll =
        static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(windowtest::ContentViewOf(w), listId));
    GtkTreeView* tree = LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView();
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

}  // namespace listtest
