/*
 * Uses a list's cells with the pointer in window tests. A control id leads to its GTK tree view,
 * and a row and shown column lead to a point of the toplevel window, where the click lands.
 * Choosing from a pull-down cell builds on this: clicks open the cell's editor, the editor's model
 * gives the item's position, and that position picks the entry in the shown menu. The waits pump
 * events until a condition holds or the bound runs out, so each step sees the result of the one
 * before.
 */
#include "support/window/ListCellInput.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LWindow.h"
#include "support/window/WindowTestSupport.h"

namespace windowtest {

namespace {

// Waits end as soon as their condition holds; the bound only has to outlast a loaded machine.
constexpr int kWaitMs = 30000;

// Null when the page has no such control or its document view is no outline. The cast to the
// scroll view is unchecked, so id must be that of a list.
GtkTreeView* TreeViewOf(LWindow* page, int id) {
    auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(page), id));
    LCocoaOutlineGtkView* outline = scroll ? LCocoaOutlineGtkView::FromView(scroll->DocumentView()) : nullptr;
    return outline ? outline->TreeView() : nullptr;
}

// The editing widget GTK put into the tree for a cell (null when none).
GtkWidget* CellEditor(GtkTreeView* tree) {
    GtkWidget* found = nullptr;
    // The walk leaves out GTK's internal children, such as the column header buttons, so an editor
    // is not confused with them.
    gtk_container_foreach(
        GTK_CONTAINER(tree), [](GtkWidget* child, gpointer data) { *static_cast<GtkWidget**>(data) = child; }, &found);
    return found;
}

bool ClickCell(LWindow* window, GtkTreeView* tree, int row, int viewColumn, unsigned button = 1) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    GdkRectangle cell{};
    gtk_tree_view_get_cell_area(tree, path, gtk_tree_view_get_column(tree, viewColumn), &cell);
    gtk_tree_path_free(path);
    int x = 0, y = 0, wx = 0, wy = 0;
    // The cell area is relative to the tree's scrolled inner window, which begins below the
    // headers; without this step the click would land too high by the header's height.
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + cell.width / 2, cell.y + cell.height / 2, &x, &y);
    // ClickAt takes points of the toplevel (a tool bar may sit above the content).
    gtk_widget_translate_coordinates(GTK_WIDGET(tree), GTK_WIDGET(GtkWindowOf(window)), x, y, &wx, &wy);
    return ClickAt(window, wx, wy, button);
}

}  // namespace

bool ClickListCell(LWindow* window, LWindow* page, int listId, int row, int column, unsigned button) {
    GtkTreeView* tree = TreeViewOf(page, listId);
    return tree && ClickCell(window, tree, row, column, button);
}

std::string ChooseInListCell(LWindow* window, LWindow* page, int listId, int row, int column, const std::string& item,
                             std::vector<std::string>* offered) {
    GtkTreeView* tree = TreeViewOf(page, listId);
    if (!tree) return "<no list>";
    // The first click selects the row; a click on a selected row's cell opens its editor.
    ClickCell(window, tree, row, column == 0 ? 1 : 0);
    ClickCell(window, tree, row, column);
    GtkWidget* combo = nullptr;
    PumpUntil([&] { return (combo = CellEditor(tree)) && GTK_IS_COMBO_BOX(combo); }, kWaitMs);
    // After a timeout combo can be null or an editor of another kind, so the type is tested again.
    if (!combo || !GTK_IS_COMBO_BOX(combo)) return "<no pop-up>";
    // The pop-up menu shows the combo's model in its order.
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    int index = -1, count = gtk_tree_model_iter_n_children(model, nullptr);
    for (int i = 0; i < count; i++) {
        GtkTreeIter iter;
        gchar* text = nullptr;
        if (gtk_tree_model_iter_nth_child(model, &iter, nullptr, i)) gtk_tree_model_get(model, &iter, 0, &text, -1);
        if (offered) offered->push_back(text ? text : "");
        // The first of several equal texts wins; the loop still runs on, so that offered receives
        // the whole list.
        if (index < 0 && text && item == text) index = i;
        g_free(text);
    }
    GtkWidget* menu = nullptr;
    if (index >= 0) {
        if (!ShownPopupMenu()) ClickWidget(combo);
        PumpUntil([&] { return (menu = ShownPopupMenu()) != nullptr; }, kWaitMs);
    }
    // An item that was not offered also ends here, since no menu was waited for. Menu and editor
    // are both put away, so that later input does not go to them.
    if (!menu) {
        if (GtkWidget* open = ShownPopupMenu()) gtk_menu_shell_deactivate(GTK_MENU_SHELL(open));
        if (GtkWidget* editor = CellEditor(tree)) gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(editor));
        PumpUntilIdle();
        return index < 0 ? "<not offered>" : "<no menu>";
    }
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget* chosen = GTK_WIDGET(g_list_nth_data(items, guint(index)));
    g_list_free(items);
    if (chosen) HoverAndClickWidget(chosen);
    char cell[260] = "";
    // Each pass reads the cell anew, so after a timeout the text last read is returned.
    PumpUntil([&] { return item == page->GetListViewItemText(listId, row, column, cell); }, kWaitMs);
    return cell;
}

bool PickTheOnlyRow(LWindow* list, int listId) {
    if (PumpUntil([&] { return list->GetListViewRowCount(listId) == 1; }, kWaitMs) &&
        ClickListCell(list, list, listId, 0, 1)) {
        PumpUntilIdle();
        SendKey(list, GDK_KEY_Return);
        if (PumpUntil([&] { return list->IsDestroying() || !list->IsVisible(); }, kWaitMs)) return true;
    }
    list->EndDialog(kCommandCancel);
    return false;
}

}  // namespace windowtest
