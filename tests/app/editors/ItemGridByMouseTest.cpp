// The grid used with the mouse through the X server, as a user does: a click on a column
// header pops up its menu and the choice renames the column; a right click on a line
// pops up the context menu, whose "品目を削除" deletes it; a line dragged below the
// others moves there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "app/editors/ColumnTitles.h"
#include "framework/cocoa/LCocoaMenuImpl.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Waits end as soon as their condition holds; the bound only has to outlast a loaded machine.
constexpr int kWaitMs = 30000;

// The first popup menu on screen: its titles are kept, the item whose title is choice is
// clicked (the menu is closed when none is). A popup runs a loop of its own, so this
// runs from the main loop until a menu shows.
struct PopupChoice {
    std::string choice;
    std::vector<std::string> titles;
    bool deleteEnabled = false;
    bool shown = false;
    static gboolean Choose(gpointer data) {
        auto* self = static_cast<PopupChoice*>(data);
        GtkWidget* menu = ShownPopupMenu();
        if (!menu) return G_SOURCE_CONTINUE;
        self->shown = true;
        PumpUntilIdle();
        GtkWidget* chosen = nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        int index = 0;
        for (GList* c = children; c; c = c->next, index++) {
            char title[260] = "";
            LCocoaMenuImpl::GetItemTitleAtIndex(menu, index, title);
            self->titles.push_back(title);
            if (self->titles.back() == "品目を削除") self->deleteEnabled = gtk_widget_get_sensitive(GTK_WIDGET(c->data));
            if (self->titles.back() == self->choice) chosen = GTK_WIDGET(c->data);
        }
        g_list_free(children);
        if (chosen) HoverAndClickWidget(chosen);
        else gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return G_SOURCE_REMOVE;
    }
};

// The middle of a cell, in the tree view's own coordinates.
void CellMiddle(LItemGrid& grid, int row, int column, int* x, int* y) {
    GtkTreeView* tree = TreeOf(grid);
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    GdkRectangle cell{};
    gtk_tree_view_get_cell_area(tree, path, gtk_tree_view_get_column(tree, ViewColumn(grid, column)), &cell);
    gtk_tree_path_free(path);
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + cell.width / 2, cell.y + cell.height / 2, x, y);
}

void ThreeLines(LItemGrid& grid) {
    grid.AddLine("A", "A", "無し", "100", 1, 0);
    grid.AddLine("B", "B", "無し", "200", 1, 0);
    grid.AddLine("C", "C", "無し", "300", 1, 0);
    for (int line = 0; line < 3; line++) grid.SetItemTaxRate(line, false, 10.0 + line, 0);
    PumpUntilIdle();
}

}  // namespace

TEST(ItemGridByMouse, AClickOnAColumnHeaderPopsUpItsMenuAndTheChoiceRenamesTheColumn) {
    Business b(0);
    TestEditor editor(b);
    PopupChoice popup{"時間"};
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        GtkTreeViewColumn* column = gtk_tree_view_get_column(TreeOf(grid), ViewColumn(grid, kGridQuantity));
        GtkWidget* header = column ? gtk_tree_view_column_get_button(column) : nullptr;
        ASSERT_NE(header, nullptr);
        guint source = g_timeout_add(20, PopupChoice::Choose, &popup);
        ASSERT_TRUE(ClickWidget(header));
        ASSERT_TRUE(PumpUntil([&] { return popup.shown; }, kWaitMs)) << "no header menu";
        if (!popup.shown) g_source_remove(source);
        EXPECT_TRUE(PumpUntil([&] { return b.Get("Misc", "Invoice", "QuantityColumnTitle") == "時間"; }, kWaitMs));
        // The list builds its columns anew with the new title.
        column = gtk_tree_view_get_column(TreeOf(grid), ViewColumn(grid, kGridQuantity));
        ASSERT_NE(column, nullptr);
        EXPECT_STREQ(gtk_tree_view_column_get_title(column), "時間");
        // A title changes no line.
        EXPECT_TRUE(e->messages.empty());
    });
    EXPECT_EQ(popup.titles, (std::vector<std::string>{"数量", "時間", "単位", kRenameColumnChoice, kColumnOrderChoice}));
}

TEST(ItemGridByMouse, ARightClickOnALinePopsUpTheContextMenuWhoseDeleteRemovesIt) {
    Business b(0);
    SetUserSetting("Settings", "InvoiceDeleteItemShowAgain", "1");
    TestEditor editor(b);
    PopupChoice popup{"品目を削除"};
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        ThreeLines(grid);
        grid.GetListView(kGridListId)->SelectOnlyRow(1, true);
        PumpUntilIdle();
        int x = 0, y = 0, cx = 0, cy = 0;
        CellMiddle(grid, 1, kGridDescription, &x, &y);
        gtk_widget_translate_coordinates(GTK_WIDGET(TreeOf(grid)), ContentViewOf(e)->Widget(), x, y, &cx, &cy);
        guint source = g_timeout_add(20, PopupChoice::Choose, &popup);
        ASSERT_TRUE(ClickAt(e, cx, cy, 3));
        ASSERT_TRUE(PumpUntil([&] { return popup.shown; }, kWaitMs)) << "no context menu";
        if (!popup.shown) g_source_remove(source);
        ASSERT_TRUE(PumpUntil([&] { return grid.GetItemCount() == 2; }, kWaitMs));
        EXPECT_EQ(Cell(grid, 0, kGridCode), "A");
        EXPECT_EQ(Cell(grid, 1, kGridCode), "C");
        double rate = 0, second = 0;
        bool compound = false;
        grid.GetItemTaxRateParts(1, rate, second, compound);
        EXPECT_EQ(rate, 12.0) << "the line after the deleted one keeps its own rate";
        EXPECT_EQ(e->messages, std::vector<int>{kGridChangeMessage});
    });
    EXPECT_EQ(popup.titles, (std::vector<std::string>{"品目を追加", "品目を削除"}));
    EXPECT_TRUE(popup.deleteEnabled);
}

TEST(ItemGridByMouse, ALineDraggedBelowTheOthersMovesThereWithItsOwnTax) {
    Business b(0);
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        ThreeLines(grid);
        grid.GetListView(kGridListId)->SelectOnlyRow(0, true);
        PumpUntilIdle();
        GtkTreeView* tree = TreeOf(grid);
        int fromX = 0, fromY = 0, lastX = 0, lastY = 0;
        CellMiddle(grid, 0, kGridDescription, &fromX, &fromY);
        CellMiddle(grid, 2, kGridDescription, &lastX, &lastY);
        // Below the last line, inside the list.
        int toY = lastY + (lastY - fromY);
        ASSERT_LT(toY, gtk_widget_get_allocated_height(GTK_WIDGET(tree)));
        bool began = false;
        gulong watch = g_signal_connect(tree, "drag-begin", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer flag) {
                                            *static_cast<bool*>(flag) = true;
                                        }),
                                        &began);
        ASSERT_TRUE(PressAndRelease(GTK_WIDGET(tree), fromX, fromY, GTK_WIDGET(tree), fromX, toY, [&] {
            // GTK starts the drag once the pressed pointer has moved far enough.
            EXPECT_TRUE(PumpUntil([&] { return began; }, kWaitMs)) << "no drag began";
        }));
        g_signal_handler_disconnect(tree, watch);
        EXPECT_TRUE(PumpUntil([&] { return Cell(grid, 2, kGridCode) == "A"; }, kWaitMs))
            << Cell(grid, 0, kGridCode) << Cell(grid, 1, kGridCode) << Cell(grid, 2, kGridCode);
        EXPECT_EQ(Cell(grid, 0, kGridCode), "B");
        double rate = 0, second = 0;
        bool compound = false;
        grid.GetItemTaxRateParts(2, rate, second, compound);
        EXPECT_EQ(rate, 10.0) << "the moved line keeps its own rate";
        // Moving lines changes no amount: no change message.
        EXPECT_TRUE(e->messages.empty());
    });
}
