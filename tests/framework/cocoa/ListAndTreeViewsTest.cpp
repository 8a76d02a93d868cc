// List and tree views on a real GtkTreeView, driven through the window's operations
// and by synthesised clicks and keys: the view follows the rows, keeps the selection
// across reloads, sorts by the header, and sends its commands.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaListViewImpl.h"
#include "framework/cocoa/LCocoaListViewManager.h"
#include "framework/platform/LRectangle.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCocoaOutlineViewImpl.h"
#include "framework/cocoa/LCocoaOutlineViewRowModel.h"
#include "framework/cocoa/LCocoaTreeNode.h"
#include "framework/cocoa/LCocoaTreeViewManager.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewDragHandler.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LTreeFlags.h"
#include "framework/gui/LTreeViewControl.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/core/LDesktopServices.h"
#include "framework/platform/LGuiIcon.h"
#include "support/SourceDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// kList has to stay 30: the drag test compares with that number and with texts such as "start 30".
enum { kList = 30, kTree = 31, kSelection = 500, kCheck = 501 };

// The empty last entry ends the columns. Column 0 holds the texts that the sort and selection
// tests read back.
const LVColDynamicGlobal kColumns[] = {{"番号", 8, 0, false}, {"取引先", 16, 0, true}, {"金額", 10, 1, false}, {}};

// Keeps the ids of the commands the controls send, in order. The window's own ready and OK
// commands are left out so that a test can compare the whole vector, but every command still goes
// on to ReadyDialog.
struct Recorder : ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        if (id != kCommandWindowReady && id != kCommandOK) commands.push_back(id);
        ReadyDialog::OnCommand(id, extra);
    }
};

// Goes from the control's id to its scroll view and from there to the outline view inside it. The
// cast is unchecked, so the id must be that of a list or tree; an id without a control gives
// nullptr.
LCocoaOutlineGtkView* OutlineOf(LWindow* window, int id) {
    auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(window), id));
    return scroll ? LCocoaOutlineGtkView::FromView(scroll->DocumentView()) : nullptr;
}

// For existing controls only: a null from OutlineOf is not tested here.
GtkTreeView* TreeViewOf(LWindow* window, int id) { return OutlineOf(window, id)->TreeView(); }

// Counts the top-level rows of GTK's model, not the rows the window holds. The two differ while a
// reload is queued, which is why callers pump first when they expect them to agree. -1 means that
// the view has no model, 0 that the model is empty.
int ShownRows(LWindow* window, int id) {
    GtkTreeModel* model = gtk_tree_view_get_model(TreeViewOf(window, id));
    return model ? gtk_tree_model_iter_n_children(model, nullptr) : -1;
}

// The middle of a cell in the tree view's widget coordinates.
void CellCentre(GtkTreeView* tree, int row, int column, int* x, int* y) {
    // A one-index path names a top-level row. GTK gives the cell area relative to the bin window,
    // which starts below the header, so the conversion is needed before the point can be used for
    // a click on the widget.
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    GdkRectangle cell{};
    gtk_tree_view_get_cell_area(tree, path, gtk_tree_view_get_column(tree, column), &cell);
    gtk_tree_path_free(path);
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + cell.width / 2, cell.y + cell.height / 2, x, y);
}

// Presses and releases at one point, so GTK sees a click and not a drag. dx moves the point
// sideways from the middle of the cell.
void ClickCell(LWindow* window, int id, int row, int column, int dx = 0) {
    int x = 0, y = 0;
    GtkTreeView* tree = TreeViewOf(window, id);
    CellCentre(tree, row, column, &x, &y);
    PressAndRelease(GTK_WIDGET(tree), x + dx, y, GTK_WIDGET(tree), x + dx, y);
}

void MakeList(ReadyDialog* d, LListFlags flags = {}) {
    d->CreateListViewAtRect(kList, flags, 10, 10, 380, 260);
    d->InitListViewColumns(kList, kColumns);
}

// Each row's data is 1000 plus the row count before it was added, so the fifth row of a fresh list
// carries 1004. The data lets a test tell that it still has the same row after others were
// deleted.
void AddRows(LWindow* d, const std::vector<const char*>& texts) {
    for (const char* text : texts) {
        int next = d->GetListViewRowCount(kList);
        int row = d->AddListViewRow(kList, text, -1, uint64_t(next + 1000));
        d->ListSetItemText(kList, row, 1, "株式会社サンプル");
    }
}

std::vector<std::string> Column0(LWindow* d) {
    std::vector<std::string> out;
    // One buffer serves all rows: push_back copies the text into a string before the next call
    // overwrites it.
    char buffer[260];
    for (int r = 0; r < d->GetListViewRowCount(kList); r++) out.push_back(d->GetListViewItemText(kList, r, 0, buffer));
    return out;
}
}  // namespace

TEST(ListAndTreeViews, TheViewFollowsTheRowsAndKeepsTheSelectionAcrossReloads) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) { MakeList(d); };
    // Set inside the lambda and checked after the run. Without it a dialog that never reached
    // inspect would pass with none of its expectations tested.
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        d->SetListViewSelectionCommand(kList, kSelection);
        AddRows(d, {"1", "2", "3"});
        EXPECT_EQ(d->GetListViewRowCount(kList), 3);
        // Geometry is read from the rows as they stand: the queued reload runs first.
        LCocoaListViewImpl* listImpl = OutlineOf(d, kList)->ListImpl();
        LRectangle third = listImpl->getRowBounds(2);
        EXPECT_GT(third.Height(), 0);
        // Row 3 does not exist yet, and a missing row has empty bounds; row 2, the last one, has a
        // real cell.
        EXPECT_EQ(listImpl->getCellBounds(3, 0).Width(), 0);
        EXPECT_GT(listImpl->getCellBounds(2, 1).Width(), 0);
        PumpUntilIdle();
        EXPECT_EQ(ShownRows(d, kList), 3);
        // Taken once the loop is idle, so the later difference counts only the reloads caused by
        // the next changes.
        uint64_t reloads = OutlineOf(d, kList)->Impl()->ReloadCount();

        // Making a row visible also selects it, and here the program's own call sends the
        // selection command. A check box set by the program sends none, as a later test shows.
        d->EnsureListViewRowVisible(kList, 2);
        EXPECT_EQ(self->commands, std::vector<int>{kSelection});
        self->commands.clear();
        // New rows and an insertion above: the same row stays selected, nothing is sent.
        AddRows(d, {"4", "5"});
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 2);
        // Inserted at index 0, above the selected row, which therefore moves from row 2 to row 3.
        static_cast<LCocoaListViewManager*>(d->GetListView(kList))->insertRow("0", 0, -1, 7);
        PumpUntilIdle();
        // Two added rows and one inserted row are three changes, yet they share a single queued
        // reload.
        EXPECT_EQ(OutlineOf(d, kList)->Impl()->ReloadCount(), reloads + 1);
        EXPECT_EQ(ShownRows(d, kList), 6);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 3);
        EXPECT_EQ(d->GetListViewSelectedCount(kList), 1);
        EXPECT_TRUE(self->commands.empty());

        // A user's click selects and sends the command; a deletion keeps the other rows.
        ClickCell(d, kList, 5, 1, 0);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 5);
        EXPECT_EQ(self->commands, std::vector<int>{kSelection});
        // Rows "0" to "5" lose the first, so the selected "5" moves from row 5 to row 4. Its text
        // and its data, 1004, show that it is still the same row.
        d->DeleteListViewRow(kList, 0);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 4);
        char buffer[260];
        EXPECT_STREQ(d->GetListViewItemText(kList, 4, 0, buffer), "5");
        EXPECT_EQ(d->GetListViewItemData(kList, 4), 1004u);
        // No control has this id in this dialog; the question is answered with nullptr.
        EXPECT_EQ(d->GetListViewItemText(kList + 1, 0, 0, buffer), nullptr);
        // A row from a null-ended list of texts; the list moves keeping its selection.
        int filled = d->FillPullDown(kList, "99", "合同会社テスト", "¥1,000", nullptr);
        // Five rows are left after the deletion, so the new one gets index 5, which is also the
        // index returned.
        EXPECT_EQ(filled, 5);
        EXPECT_STREQ(d->GetListViewItemText(kList, filled, 2, buffer), "¥1,000");
        // A list that ends at once has no text for a row: nothing is added and the answer is -1.
        EXPECT_EQ(d->FillPullDown(kList, nullptr), -1);
        d->MoveListViewKeepSelection(kList, 0, 0, 300, 200);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 4);
        d->ShowListColumn(kList, 2, false);
        EXPECT_TRUE(d->IsListViewColumnHidden(kList, 2));
        // Asks GTK itself, so the test covers the column on screen as well as the window's record
        // of it.
        EXPECT_FALSE(gtk_tree_view_column_get_visible(gtk_tree_view_get_column(TreeViewOf(d, kList), 2)));
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 4);
        d->DeleteAllListViewRows(kList);
        PumpUntilIdle();
        EXPECT_EQ(ShownRows(d, kList), 0);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), -1);
    };
    RunReadyDialog(dialog, 400, 300);
    EXPECT_TRUE(inspected);
}

// Each question about the selection answers the selection as it stands, however it
// changed since the last question: through GTK, by a click, by a key, by the program.
TEST(ListAndTreeViews, SelectionQuestionsFollowEveryChange) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) { MakeList(d, LListFlags{}); };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        // Without multiple selection the select-all steps below could not leave four rows
        // selected.
        d->SetListViewMultipleSelection(kList, true);
        AddRows(d, {"1", "2", "3", "4"});
        PumpUntilIdle();
        // Asks the same thing three ways, row by row, by count and by first row, and expects the
        // answers to agree. It is called after each change, so an answer remembered from before
        // the change would show up as a mismatch. With nothing selected the first row is -1.
        auto selected = [&] {
            std::vector<int> rows;
            for (int row = 0; row < d->GetListViewRowCount(kList); row++)
                if (d->IsListViewRowSelected(kList, row)) rows.push_back(row);
            EXPECT_EQ(d->GetListViewSelectedCount(kList), int(rows.size()));
            EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), rows.empty() ? -1 : rows.front());
            return rows;
        };
        EXPECT_EQ(selected(), std::vector<int>{});
        GtkTreeSelection* selection = gtk_tree_view_get_selection(TreeViewOf(d, kList));
        // Changes the selection directly in GTK, past the window's operations, so the window must
        // notice it by itself.
        gtk_tree_selection_select_all(selection);
        EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
        GtkTreePath* second = gtk_tree_path_new_from_indices(1, -1);
        // Taking row 1 out leaves a gap, 0, 2 and 3, which a first row and a count alone could not
        // describe.
        gtk_tree_selection_unselect_path(selection, second);
        gtk_tree_path_free(second);
        EXPECT_EQ(selected(), (std::vector<int>{0, 2, 3}));
        // A plain click replaces the whole selection with the one row.
        ClickCell(d, kList, 2, 0);
        EXPECT_EQ(selected(), std::vector<int>{2});
        // The key goes to the focused widget, so the tree view needs the focus before Ctrl+A is
        // sent.
        gtk_widget_grab_focus(GTK_WIDGET(TreeViewOf(d, kList)));
        SendKey(d, GDK_KEY_a, GDK_CONTROL_MASK);
        // Only waits until the key has been handled; if that never happens, the next line is the
        // one that fails.
        PumpUntil([&] { return d->GetListViewSelectedCount(kList) == 4; }, 30000);
        EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
        // All four rows were selected; the three that remain move up by one and stay selected.
        d->DeleteListViewRow(kList, 0);
        EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
        // The rows are now "2", "3" and "4", so the text "3" is found at row 1, and it replaces
        // the earlier selection.
        d->SelectListViewRowByText(kList, "3");
        EXPECT_EQ(selected(), std::vector<int>{1});
        d->ClearListViewSelection(kList);
        EXPECT_EQ(selected(), std::vector<int>{});
        d->SelectListViewRowByText(kList, "4");
        // The selected row goes away with the others, and the new rows must not inherit a
        // selection from it.
        d->DeleteAllListViewRows(kList);
        AddRows(d, {"5", "6"});
        EXPECT_EQ(selected(), std::vector<int>{});
    };
    RunReadyDialog(dialog, 400, 300);
    EXPECT_TRUE(inspected);
}

TEST(ListAndTreeViews, HeaderClicksSortOnlySortableListsAndKeepTheSelection) {
    for (bool sortable : {true, false}) {
        Recorder dialog;
        dialog.init = [sortable](ReadyDialog* d) { MakeList(d, LListFlags{sortable}); };
        dialog.inspect = [&](ReadyDialog* d) {
            // The texts tell number order from text order: by number they are 1, 9, 10, by text
            // they would be 1, 10, 9.
            AddRows(d, {"1", "9", "10"});
            PumpUntilIdle();
            d->EnsureListViewRowVisible(kList, 1);  // "9"
            GtkWidget* header = gtk_tree_view_column_get_button(gtk_tree_view_get_column(TreeViewOf(d, kList), 0));
            // The first click sorts ascending, which leaves these rows as they are, and the second
            // reverses them. One click alone could not show that sorting works.
            ClickWidget(header);
            ClickWidget(header);
            if (sortable) {
                EXPECT_EQ(Column0(d), (std::vector<std::string>{"10", "9", "1"}));
                EXPECT_TRUE(gtk_tree_view_column_get_sort_indicator(gtk_tree_view_get_column(TreeViewOf(d, kList), 0)));
            } else {
                EXPECT_EQ(Column0(d), (std::vector<std::string>{"1", "9", "10"}));
            }
            // "9" is the middle row in both directions, so its index stays 1; the text below
            // confirms that it is the same row.
            EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 1);
            char buffer[260];
            EXPECT_STREQ(d->GetListViewItemText(kList, d->GetListViewFirstSelectedRow(kList), 0, buffer), "9");
            // Leaves only this lambda; the rest sorts by the header and applies to the sortable
            // list alone.
            if (!sortable) return;
            // Rows added and inserted just before a sort, their reload still queued: the
            // view shows the sorted rows and the same row stays selected.
            auto* manager = static_cast<LCocoaListViewManager*>(d->GetListView(kList));
            AddRows(d, {"5", "0"});
            manager->insertRow("7", 0, -1, 0);
            // Called on the manager without pumping, so the sort meets rows the view has not
            // loaded yet. It is the third sort of this column and turns the order back to
            // ascending.
            manager->HeaderClicked(0);
            // Before the sort the rows were 7, 10, 9, 1, 5, 0 with "9" selected at row 2;
            // afterwards "9" is at row 4.
            EXPECT_EQ(Column0(d), (std::vector<std::string>{"0", "1", "5", "7", "9", "10"}));
            // Nothing was pumped since the rows were added, so the sort itself must have brought
            // GTK's model up to date.
            EXPECT_EQ(ShownRows(d, kList), 6);
            EXPECT_EQ(d->GetListViewSelectedCount(kList), 1);
            EXPECT_STREQ(d->GetListViewItemText(kList, d->GetListViewFirstSelectedRow(kList), 0, buffer), "9");
        };
        RunReadyDialog(dialog, 400, 300);
    }
}

// Only the user's click reports a changed check box. The program changes a box through
// SetListViewRowChecked and gets no command back, so a handler may set boxes without calling
// itself again.
TEST(ListAndTreeViews, ACheckBoxClickSendsTheCommandAndTheProgramsChangeDoesNot) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        MakeList(d);
        d->SetListViewCheckboxes(kList);
        d->SetListViewCheckCommand(kList, kCheck);
    };
    dialog.inspect = [&](ReadyDialog* d) {
        auto* self = static_cast<Recorder*>(d);
        AddRows(d, {"1", "2"});
        d->SetListViewRowChecked(kList, 0, true);
        EXPECT_TRUE(d->IsListViewRowChecked(kList, 0));
        PumpUntilIdle();
        // Drops whatever came while the list was being filled, so the count below belongs to the
        // click.
        self->commands.clear();
        ClickCell(d, kList, 1, 0);
        EXPECT_TRUE(d->IsListViewRowChecked(kList, 1));
        // Counts the check command alone, so other commands caused by the same click would not
        // matter; exactly one means the click was not handled twice.
        EXPECT_EQ(std::count(self->commands.begin(), self->commands.end(), int(kCheck)), 1);
        self->commands.clear();
        d->SetListViewRowChecked(kList, 1, false);
        EXPECT_FALSE(d->IsListViewRowChecked(kList, 1));
        EXPECT_TRUE(self->commands.empty());
    };
    RunReadyDialog(dialog, 400, 300);
}

// The list has a row "cherry", so a plain "c" could move the selection there by GTK's search. With
// Control held the letter is no search text and row 0 must stay selected.
TEST(ListAndTreeViews, ControlWithALetterDoesNotSelectByText) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) { MakeList(d); };
    dialog.inspect = [&](ReadyDialog* d) {
        AddRows(d, {"apple", "banana", "cherry"});
        PumpUntilIdle();
        d->EnsureListViewRowVisible(kList, 0);
        gtk_widget_grab_focus(GTK_WIDGET(TreeViewOf(d, kList)));
        PumpUntilIdle();
        SendKey(d, GDK_KEY_c, GDK_CONTROL_MASK);
        // Nothing is expected to happen, so there is no condition to wait for: a fixed time gives
        // a wrong selection the chance to appear.
        PumpFor(50);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 0);
        // Shows that the search is still switched on, so the selection did not stay merely because
        // searching was disabled.
        EXPECT_TRUE(gtk_tree_view_get_enable_search(TreeViewOf(d, kList)));
    };
    RunReadyDialog(dialog, 400, 300);
}

TEST(ListAndTreeViews, TreeItemsCheckBoxesAndSelectedImages) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        LTreeFlags flags = kTreeFlagCheckBoxes;
        d->CreateTreeView(kTree, &flags);
        d->AttachTreeViewManager(kTree);
        d->MoveControl(kTree, 10, 10, 300, 200);
    };
    dialog.inspect = [&](ReadyDialog* d) {
        auto* self = static_cast<Recorder*>(d);
        auto* manager = static_cast<LCocoaTreeViewManager*>(d->GetTreeView(kTree));
        // The pixels are never filled, because the test tells the two images apart by pointer:
        // index 0 is the normal image and index 1 the selected one.
        GdkPixbuf* normal = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16);
        GdkPixbuf* selected = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16);
        manager->AppendImage(normal);
        manager->AppendImage(selected);
        g_object_unref(normal);
        g_object_unref(selected);
        manager->setCheckStateChangeCommand(kCheck);
        d->SetTreeViewSelectionCommand(kTree, kSelection);
        LTreeViewItem a = d->AddTreeViewItem(kTree, "会社", 0, 1, nullptr, nullptr);
        LTreeViewItem a1 = d->AddTreeViewItem(kTree, "税", 0, 2, nullptr, a);
        LTreeViewItem b = d->AddTreeViewItem(kTree, "番号", 0, 3, nullptr, nullptr);
        // Each item was added with image 0 and now gets image 1 for when it is selected.
        for (LTreeViewItem item : {a, a1, b}) manager->setSelectedImage(1, LCocoaTreeViewManager::NodeOf(item));
        // Hides a1, so selecting it below has a closed parent to open.
        manager->collapseItem(LCocoaTreeViewManager::NodeOf(a));
        PumpUntilIdle();
        EXPECT_EQ(manager->getItemIndex(LCocoaTreeViewManager::NodeOf(b)), 1);

        // Selecting inside a collapsed parent opens it on screen too.
        self->commands.clear();
        d->SelectTreeViewItem(kTree, a1);
        EXPECT_EQ(d->GetTreeViewSelectedItem(kTree), a1);
        GtkTreePath* path = gtk_tree_path_new_from_indices(0, -1);
        // Path 0 is the first top-level item, a, the parent that was collapsed.
        EXPECT_TRUE(gtk_tree_view_row_expanded(TreeViewOf(d, kTree), path));
        gtk_tree_path_free(path);
        EXPECT_EQ(self->commands, std::vector<int>{kSelection});

        // The image renderer shows the selected image exactly on the selected row.
        auto imageOfRow = [&](int row) {
            // Finds which image a row would show, by making the column's renderers load that row.
            // Rows count the visible items from the top: with a open, row 1 is a1 and row 2 is b.
            // The answer is the index in the image list, or -1 for neither image.
            GtkTreeView* tree = TreeViewOf(d, kTree);
            GtkTreeViewColumn* column = gtk_tree_view_get_column(tree, 0);
            GtkTreePath* p = OutlineOf(d, kTree)->PathOfRow(row);
            GtkTreeIter iter;
            gtk_tree_model_get_iter(gtk_tree_view_get_model(tree), &iter, p);
            gtk_tree_path_free(p);
            // Renderers are shared by all rows and hold the values of the last one set, so this
            // row's values have to be loaded before the image is read.
            gtk_tree_view_column_cell_set_cell_data(column, gtk_tree_view_get_model(tree), &iter, FALSE, FALSE);
            GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
            GdkPixbuf* shown = nullptr;
            // g_object_get returns a new reference to the pixbuf, which is why it is released
            // after the comparison.
            for (GList* c = cells; c; c = c->next)
                if (GTK_IS_CELL_RENDERER_PIXBUF(c->data)) g_object_get(c->data, "pixbuf", &shown, nullptr);
            g_list_free(cells);
            int index = shown == manager->ImageAt(1) ? 1 : shown == manager->ImageAt(0) ? 0 : -1;
            if (shown) g_object_unref(shown);
            return index;
        };
        EXPECT_EQ(imageOfRow(1), 1);
        // Moving the selection must change two rows: a1 goes back to image 0 and b turns to image
        // 1.
        d->SelectTreeViewItem(kTree, b);
        EXPECT_EQ(imageOfRow(1), 0);
        EXPECT_EQ(imageOfRow(2), 1);
        // A null item clears the selection.
        d->SelectTreeViewItem(kTree, nullptr);
        EXPECT_EQ(d->GetTreeViewSelectedItem(kTree), nullptr);

        // A click on an item's check box (at the left of its cell) records and sends.
        self->commands.clear();
        PumpUntilIdle();  // rows measured, so the cell is where it is drawn
        GtkTreeView* tree = TreeViewOf(d, kTree);
        // GTK paths count within a parent, so b is top-level item 1, although it is visible row 2
        // because a1 stands above it. That is why the check below asks for row 2.
        GtkTreePath* bPath = gtk_tree_path_new_from_indices(1, -1);
        GdkRectangle cell{};
        gtk_tree_view_get_cell_area(tree, bPath, gtk_tree_view_get_column(tree, 0), &cell);
        gtk_tree_path_free(bPath);
        // The box's place in the cell, as the column lays it out.
        GtkTreeViewColumn* column = gtk_tree_view_get_column(tree, 0);
        GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
        int boxStart = 0, boxWidth = 0;
        // The first renderer in the column is the check box. Its start is counted from the left of
        // the cell, so it is added to cell.x together with half its width to hit the middle of the
        // box.
        gtk_tree_view_column_cell_get_position(column, GTK_CELL_RENDERER(cells->data), &boxStart, &boxWidth);
        g_list_free(cells);
        int x = 0, y = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + boxStart + boxWidth / 2, cell.y + cell.height / 2,
                                                          &x, &y);
        PressAndRelease(GTK_WIDGET(tree), x, y, GTK_WIDGET(tree), x, y);
        EXPECT_TRUE(manager->isRowChecked(2));
        // A selection command is set on this tree too, so only the check command is counted.
        EXPECT_EQ(std::count(self->commands.begin(), self->commands.end(), int(kCheck)), 1);
    };
    RunReadyDialog(dialog, 400, 300);
}

TEST(ListAndTreeViews, ARowDraggedBelowTheLastRowDropsAtTheRowCount) {
    // Hides the outer Recorder within this test. Each call is kept as a text with its ids and row,
    // so one comparison covers the calls and their order. The handler is declared before the
    // dialog and so outlives the list that points to it.
    struct Recorder : LListViewDragHandler {
        std::vector<std::string> calls;
        void OnDrop(int id, int row) override { calls.push_back("drop " + std::to_string(id) + " " + std::to_string(row)); }
        void OnDragStart(int id) override { calls.push_back("start " + std::to_string(id)); }
        void OnDragEnd(int id, int, int) override { calls.push_back("end " + std::to_string(id)); }
        // Moves are reported while the rows travel, in window pixels.
        int moves = 0;
        int lastY = 0;
        // Moves are kept out of calls because their number depends on the pointer's path and
        // timing; the test needs only that some came and where the last one was.
        void OnDragMove(int id, int, int y) override {
            moves += id == 30;
            lastY = y;
        }
    } handler;
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) { MakeList(d); };
    dialog.inspect = [&](ReadyDialog* d) {
        AddRows(d, {"1", "2", "3"});
        PumpUntilIdle();
        d->GetListView(kList)->setLvDragHandler(&handler);
        GtkTreeView* tree = TreeViewOf(d, kList);
        int x = 0, y = 0;
        CellCentre(tree, 0, 1, &x, &y);
        // Drags row 0 from its second column to 150 pixels lower, below the three rows but still
        // inside the list.
        PressAndRelease(GTK_WIDGET(tree), x, y, GTK_WIDGET(tree), x, y + 150, [&] {
            // GTK starts a drag once the pointer has moved far enough while pressed.
            PumpFor(100);
        });
        // The drop and the end arrive through the main loop after the button is released, so the
        // test waits for all three calls.
        PumpUntil([&] { return handler.calls.size() >= 3; }, kUserWaitMs);
        // A drop below the last row gives 3, the row count, meaning after the last row, and it
        // comes before the end of the drag.
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"start 30", "drop 30 3", "end 30"}));
        EXPECT_GT(handler.moves, 0);
        EXPECT_GT(handler.lastY, y);
        // The handler only records, so the rows keep their order and the dragged row is still the
        // selected one.
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 0);
    };
    RunReadyDialog(dialog, 400, 300);
}

// The image list grows from resources and icons without ever being cleared: a missing
// resource is skipped, an icon already in the list is not added twice, and a null icon
// adds nothing.
TEST(ListAndTreeViews, ImagesFromResourcesAndIconsAreAppendedOnce) {
    // Resources are read from the source tree during this test. The override is global, so it is
    // reset at the end; a failed ASSERT inside the lambda returns from the lambda only, and the
    // reset still runs.
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) { MakeList(d); };
    dialog.inspect = [&](ReadyDialog* d) {
        auto* manager = static_cast<LCocoaListViewManager*>(d->GetListView(kList));
        GdkPixbuf* first = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8);
        manager->AppendImage(first);
        g_object_unref(first);
        // The 0 ends the ids, so 302 is not reached. The list then holds the first image, 357 and
        // 376.
        const unsigned ids[] = {357, 999999, 376, 0, 302};
        manager->setImages(ids);
        ASSERT_EQ(manager->ImageCount(), 3);  // the earlier image stays; 999999 and after 0 are not read
        EXPECT_EQ(gdk_pixbuf_get_width(manager->ImageAt(1)), 32);

        LGuiIcon icons[2], empty;
        const LGuiIcon& a = icons[0];
        ASSERT_TRUE(icons[0].LoadById(357));
        ASSERT_TRUE(icons[1].LoadById(347));
        struct Case { const char* what; const LGuiIcon* icon; int index; int count; };
        // The cases run in order and each count builds on the one before. A null or empty icon
        // gives -1 and leaves the list at 3. setIcon appends on each call, even for an icon it was
        // given before: index 3 first, then 4.
        const Case cases[] = {
            {"null icon", nullptr, -1, 3},
            {"empty icon", &empty, -1, 3},
            {"icon", &a, 3, 4},
            {"same icon again", &a, 4, 5},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(manager->setIcon(c.icon), c.index) << c.what;
            EXPECT_EQ(manager->ImageCount(), c.count) << c.what;
        }
        // Unlike setIcon, this call skips icons that are already in the list: icon 357 is there,
        // so only 347 is appended, at index 5. Its width of 16 tells it from 357, which is 32
        // wide.
        manager->setIcons(icons, 2);
        ASSERT_EQ(manager->ImageCount(), 6);  // only the second icon was new
        EXPECT_EQ(gdk_pixbuf_get_width(manager->ImageAt(5)), 16);
        // Both icons are known by now, so repeating the call changes nothing.
        manager->setIcons(icons, 2);
        EXPECT_EQ(manager->ImageCount(), 6);
    };
    RunReadyDialog(dialog, 400, 300);
    LBundleSetResourcesPathOverride(nullptr);
}

namespace {
// The summed colour of the widget's size × size corner at the bottom right, as drawn now.
long CornerSum(GtkWidget* widget, int size) {
    // The widget must be at least size wide and high, or the loops would start before the first
    // row or column.
    int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    int stride = 0;
    std::vector<unsigned char> pixels = DrawnPixels(widget, &stride);
    long sum = 0;
    // Pixels take four bytes, so x runs over bytes: in a widget 380 wide a corner of 32 covers
    // bytes 1392 to 1519 of each row. Rows are stepped by stride, which may be longer than width
    // times four.
    for (int y = h - size; y < h; y++)
        for (int x = (w - size) * 4; x < w * 4; x++) sum += pixels[size_t(y) * size_t(stride) + size_t(x)];
    return sum;
}
}  // namespace

// The watermark sits faintly in the visible corner and goes when it is taken away.
TEST(ListAndTreeViews, TheWatermarkIsDrawnInTheVisibleCornerUntilRemoved) {
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) { MakeList(d); };
    dialog.inspect = [&](ReadyDialog* d) {
        LCocoaListViewImpl* list = OutlineOf(d, kList)->ListImpl();
        GtkWidget* tree = GTK_WIDGET(TreeViewOf(d, kList));
        // The empty list is measured first. The sum after the watermark is removed must equal this
        // one exactly, so nothing else may change in the corner meanwhile.
        const long plain = CornerSum(tree, 32);
        LGuiIcon icon;
        ASSERT_TRUE(icon.LoadById(357));
        list->setBackgroundImage(&icon.image);
        icon.Clear();  // the view keeps its own reference
        // The watermark is faint, so the test asks only for a different sum and not for a certain
        // amount or direction.
        EXPECT_NE(CornerSum(tree, 32), plain);
        list->setBackgroundImage(nullptr);
        EXPECT_EQ(CornerSum(tree, 32), plain);
    };
    RunReadyDialog(dialog, 400, 300);
    LBundleSetResourcesPathOverride(nullptr);
}
