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
    gtk_dialog_response(GTK_DIALOG(box), response);
}

// Gives list listId of w the keyboard focus, as a click into it would.
inline bool FocusDocumentList(LWindow* w, int listId) {
    auto* scroll =
        static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(windowtest::ContentViewOf(w), listId));
    if (!scroll) return false;
    GtkWidget* tree = GTK_WIDGET(LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView());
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
    // The popup menu of the list as a right click opens it: with byPointer a right click
    // on row (-1: the empty space under the last row), else the command such a click
    // posts. Each item's title ("-" for a separator) and whether it is enabled; the menu
    // is closed again. Empty when no menu showed (or the row never came under the pointer).
    std::vector<std::pair<std::string, bool>> ContextMenu(int row, bool byPointer) {
        GtkTreeView* tree = FindTreeView(GTK_WIDGET(windowtest::GtkWindowOf(this)));
        if (!tree) return {};
        int x = 0, y = 0;
        if (byPointer && !PointerOnRow(tree, row, &x, &y)) return {};
        struct Watch {
            std::vector<std::pair<std::string, bool>> items;
            bool read = false;
            static gboolean Read(gpointer self) {
                auto* watch = static_cast<Watch*>(self);
                GtkWidget* menu = windowtest::ShownPopupMenu();
                if (!menu) return G_SOURCE_CONTINUE;
                for (const windowtest::ShownMenuItem& item : windowtest::ShownMenuItems(menu))
                    watch->items.emplace_back(item.title.empty() ? "-" : item.title, item.enabled);
                watch->read = true;
                gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
                return G_SOURCE_REMOVE;
            }
        } watch;
        guint source = g_timeout_add(20, Watch::Read, &watch);
        if (byPointer) windowtest::ClickAt(this, x, y, 3);
        else this->SendCommandToSelf(LListWindow::kCommandContextMenu);
        if (!windowtest::PumpUntil([&] { return watch.read; }, 30000)) g_source_remove(source);
        windowtest::PumpUntil([] { return windowtest::ShownPopupMenu() == nullptr; }, 30000);
        return watch.items;
    }
    // Moves the pointer onto row of tree (-1: three row heights under the last row) and
    // waits until the tree finds that row (or no row) under it; the point in the window's
    // coordinates, as windowtest::ClickAt takes it. Row rectangles are read again on each
    // turn: until the tree has measured its rows after a fill they all lie at the top.
    bool PointerOnRow(GtkTreeView* tree, int row, int* x, int* y) {
        auto rowAt = [tree](int bx, int by) {
            GtkTreePath* path = nullptr;
            if (!gtk_tree_view_get_path_at_pos(tree, bx, by, &path, nullptr, nullptr, nullptr)) return -1;
            int found = gtk_tree_path_get_indices(path)[0];
            gtk_tree_path_free(path);
            return found;
        };
        int bx = 0, by = 0;
        auto aimed = [&] {
            int rows = this->GetListViewRowCount(List());
            if (!gtk_widget_is_drawable(GTK_WIDGET(tree)) || rows == 0 || row >= rows) return false;
            int measured = row < 0 ? rows - 1 : row;
            GdkRectangle cell{};
            GtkTreePath* path = gtk_tree_path_new_from_indices(measured, -1);
            gtk_tree_view_get_background_area(tree, path, nullptr, &cell);
            gtk_tree_path_free(path);
            bx = 5;
            by = cell.y + cell.height / 2;
            if (cell.height <= 0 || rowAt(bx, by) != measured) return false;
            if (row < 0) by += cell.height * 3;
            if (rowAt(bx, by) != row) return false;
            // The row (or the empty space) lies inside the part of the list on screen.
            return by >= 0 && by < gdk_window_get_height(gtk_tree_view_get_bin_window(tree));
        };
        if (!windowtest::PumpUntil(aimed, 30000)) return false;
        int wx = 0, wy = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(tree, bx, by, &wx, &wy);
        gtk_widget_translate_coordinates(GTK_WIDGET(tree), GTK_WIDGET(windowtest::GtkWindowOf(this)), wx, wy, x, y);
        if (!windowtest::MovePointer(this, *x, *y)) return false;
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
