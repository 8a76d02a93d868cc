#pragma once
// A document list under test: runs ready once the first fill is on screen, then closes;
// reads a column, finds a row by its number, and selects rows in the list's tree view.
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LListWindow.h"
#include "framework/gui/LListViewControl.h"
#include "ListTestSupport.h"
#include "support/window/WindowTestSupport.h"

// The open message box unless a test answered it already: an answered box stays open
// until its modal loop turns, and must not take the next box's answer.
inline GtkWindow* UnansweredMessageBox() {
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && !g_object_get_data(G_OBJECT(box), "answered") ? box : nullptr;
}
// Answers the box with response after marking it answered.
inline void AnswerBox(GtkWindow* box, int response) {
    g_object_set_data(G_OBJECT(box), "answered", GINT_TO_POINTER(1));
    EXPECT_TRUE(windowtest::PressResponse(box, response));
}

// Gives list listId of w the keyboard focus, as a click into it would.
inline bool FocusDocumentList(LWindow* w, int listId) {
    GtkWidget* tree = GTK_WIDGET(listtest::ListTreeView(w, listId));
    if (!tree) return false;
    gtk_widget_grab_focus(tree);
    return windowtest::PumpUntil([tree] { return gtk_widget_has_focus(tree); }, 3000);
}

template <typename Window>
struct DocumentListProbe : Window {
    using Window::Window;
    std::function<void(DocumentListProbe*)> ready;
    void OnWindowReady() override {
        windowtest::PumpUntil([&] { return this->fillCount > 0; }, 5000);
        if (ready) ready(this);
        if (this->IsAlive() && !this->IsDestroying()) this->EndDialog(kCommandCancel);
    }
    int List() const { return this->kind.listId; }
    std::vector<std::string> Column(int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < this->GetListViewRowCount(List()); row++) {
            char cell[260];
            cells.push_back(this->GetListViewItemText(List(), row, column, cell));
        }
        return cells;
    }
    int RowOf(const char* number) {
        for (int row = 0; row < this->GetListViewRowCount(List()); row++) {
            char cell[260];
            if (std::string(this->GetListViewItemText(List(), row, this->kind.idColumn, cell)) == number) return row;
        }
        return -1;
    }
    // Selects the rows of numbers in the list's tree view, as Ctrl+clicks do, and lets
    // the window hear of it. (Pointer clicks with Ctrl held come through the X server
    // with the modifier now and then too late on a loaded machine.)
    void SelectRows(std::initializer_list<const char*> numbers) {
        windowtest::PumpUntilIdle();
        this->GetListView(List())->ReloadAndRestoreSelectionsNow(false);
        GtkTreeView* tree = FindTreeView(GTK_WIDGET(windowtest::GtkWindowOf(this)));
        if (!tree) return;
        GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
        gtk_tree_selection_unselect_all(selection);
        for (const char* number : numbers) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(RowOf(number), -1);
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
        windowtest::PumpUntil([&] { return this->GetListViewSelectedCount(List()) == int(numbers.size()); }, 3000);
        this->SendCommandToSelf(1022);
    }
    // The popup menu a right click on row (-1: the empty space under the last row) opens:
    // each item's title ("-" for a separator) and whether it is enabled; the menu is
    // closed again. Empty when no menu showed (or the row never came under the pointer).
    std::vector<std::pair<std::string, bool>> ContextMenu(int row) {
        std::vector<std::pair<std::string, bool>> items;
        for (const windowtest::ShownMenuItem& item : listtest::RightClickMenu(this, List(), row))
            items.emplace_back(item.title.empty() ? "-" : item.title, item.enabled);
        return items;
    }
    static GtkTreeView* FindTreeView(GtkWidget* widget) {
        if (GTK_IS_TREE_VIEW(widget)) return GTK_TREE_VIEW(widget);
        if (!GTK_IS_CONTAINER(widget)) return nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        GtkTreeView* found = nullptr;
        for (GList* c = children; c && !found; c = c->next) found = FindTreeView(GTK_WIDGET(c->data));
        g_list_free(children);
        return found;
    }
};
