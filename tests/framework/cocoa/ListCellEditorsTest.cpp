// A list's cell editors on the real GtkTreeView, typed and clicked: text cells report
// their editing, pull-down cells are refilled by the window's handler with their title
// selected again, combo cells are filled as their list opens, clickable cells report
// clicks (Shift-click only selects), and a list window's picture with the sort
// indicator and an open pull-down cell.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LListViewExtColumnHandler.h"
#include "framework/gui/LListViewLabelEditHandler.h"
#include "framework/gui/LListViewSorter.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "ListControlsTestSupport.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
enum { kList = 50, kSelection = 800 };

const LVColDynamicGlobal kColumns[] = {{"品目", 12, 0, false}, {"数量", 8, 1, false}, {"単位", 8, 0, false},
                                       {"税区分", 10, 0, false}, {"削除", 6, 2, false}, {}};
const LVExtCol kEditors[] = {{1, kLVExtEditText}, {2, kLVExtPullDown}, {3, kLVExtComboBox}, {4, kLVExtClickable},
                             {-1, 0}};

struct Handler : LListViewExtColumnHandler {
    LWindow* window = nullptr;
    std::vector<std::string> calls;
    void OnFillList(int id, int a, int b) override {
        calls.push_back("fill " + std::to_string(id) + " " + std::to_string(a) + " " + std::to_string(b));
        for (const char* item : {"個", "箱", "本"}) window->AddOpenedPullDownItem(item);
    }
    void OnItemChosen(int, int row, int column, int index, const char* title) override {
        calls.push_back("chosen " + std::to_string(row) + " " + std::to_string(column) + " " + std::to_string(index) +
                        " " + title);
    }
    void OnEndEdit(int id, int row, int column, const char* text, LWindow* owner) override {
        calls.push_back("end " + std::to_string(id) + " " + std::to_string(row) + " " + std::to_string(column) + " " +
                        text + (owner == window ? " window" : " ?"));
    }
    void OnCellClick(int row, int column) override {
        calls.push_back("click " + std::to_string(row) + " " + std::to_string(column));
    }
    void OnBeginEdit(int, int column, int row) override {
        calls.push_back("begin " + std::to_string(column) + " " + std::to_string(row));
    }
    void OnEditChange(int, int row, int column, const char* text) override {
        calls.push_back("change " + std::to_string(row) + " " + std::to_string(column) + " " + text);
    }
};

using listtest::Recorder;

GtkTreeView* TreeViewOf(LWindow* window, int id) {
    auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(window), id));
    return LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView();
}

// The middle of a cell in the window's client area, points.
void CellInWindow(LWindow* window, int row, int column, int* x, int* y) {
    GtkTreeView* tree = TreeViewOf(window, kList);
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    GdkRectangle cell{};
    gtk_tree_view_get_cell_area(tree, path, gtk_tree_view_get_column(tree, column), &cell);
    gtk_tree_path_free(path);
    int wx = 0, wy = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + cell.width / 2, cell.y + cell.height / 2, &wx, &wy);
    gtk_widget_translate_coordinates(GTK_WIDGET(tree), ContentViewOf(window)->Widget(), wx, wy, x, y);
}

void ClickCell(LWindow* window, int row, int column, unsigned modifiers = 0) {
    int x = 0, y = 0;
    CellInWindow(window, row, column, &x, &y);
    ClickAt(window, x, y, 1, 1, modifiers);
    PumpUntilIdle();
}

// The editing widget GTK put into the tree for a cell (null when none).
GtkWidget* CellEditor(LWindow* window) {
    GtkWidget* found = nullptr;
    gtk_container_foreach(
        GTK_CONTAINER(TreeViewOf(window, kList)),
        [](GtkWidget* child, gpointer data) { *static_cast<GtkWidget**>(data) = child; }, &found);
    return found;
}

void Fill(LWindow* d) {
    const char* rows[][5] = {{"鉛筆", "12", "箱", "課税", "×"}, {"消しゴム", "3", "個", "非課税", "×"},
                             {"ノート", "5", "本", "課税", "×"}};
    for (auto& r : rows) {
        int row = d->AddListViewRow(kList, r[0], -1, 0);
        for (int c = 1; c < 5; c++) d->ListSetItemText(kList, row, c, r[c]);
    }
    PumpUntilIdle();
}
}  // namespace

TEST(ListCellEditors, TypedTextAndClickedCellsReportToTheHandler) {
    Recorder dialog;
    Handler handler;
    dialog.inspect = [&](ReadyDialog* d) {
        handler.window = d;
        d->CreateListViewAtRect(kList, LListFlags{}, 10, 10, 560, 200);
        d->InitListViewColumns(kList, kColumns);
        LListViewExtColumnHandler::Attach(&handler, d, kList, kEditors);
        d->SetListViewSelectionCommand(kList, kSelection);
        Fill(d);
        SendKey(d, GDK_KEY_Shift_L);  // the window has the keyboard from here on
        // Clicking the row, then its text cell, edits it; each key reports, Return ends.
        ClickCell(d, 1, 0);
        ClickCell(d, 1, 1);
        GtkWidget* entry = CellEditor(d);
        ASSERT_TRUE(entry && GTK_IS_ENTRY(entry));
        for (unsigned key : {GDK_KEY_4, GDK_KEY_2, GDK_KEY_Return}) SendKey(d, key);
        PumpUntilIdle();
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"change 1 1 3", "begin 1 1", "change 1 1 4", "change 1 1 42",
                                                           "end 50 1 1 42 window"}));
        char buffer[260];
        EXPECT_STREQ(d->GetListViewItemText(kList, 1, 1, buffer), "42");

        // A clickable cell: a plain click reports it, Shift-click only extends the selection.
        handler.calls.clear();
        ClickCell(d, 0, 4);
        EXPECT_EQ(handler.calls, std::vector<std::string>{"click 0 4"});
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 0);
        ClickCell(d, 2, 4, GDK_SHIFT_MASK);
        EXPECT_EQ(handler.calls, std::vector<std::string>{"click 0 4"});
        EXPECT_EQ(d->GetListViewSelectedCount(kList), 3);
        // From code: without the click flag nothing; with it, the click.
        LListViewExtColumnHandler::ShowExtControl(d, kList, 2, 4, false);
        EXPECT_EQ(handler.calls.size(), 1u);
        LListViewExtColumnHandler::ShowExtControl(d, kList, 2, 4, true);
        EXPECT_EQ(handler.calls.back(), "click 2 4");

        // A combo cell is filled as its list opens (list, row, column).
        handler.calls.clear();
        ClickCell(d, 0, 0);
        ClickCell(d, 0, 3);
        GtkWidget* combo = CellEditor(d);
        ASSERT_TRUE(combo && GTK_IS_COMBO_BOX(combo));
        EXPECT_EQ(handler.calls, std::vector<std::string>{"fill 50 0 3"});
        EXPECT_EQ(gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)), nullptr), 3);
        gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(combo));
        PumpUntilIdle();
    };
    RunReadyDialog(dialog, 600, 260);
}

// A list editable by its flags reports to a label-edit handler; editing from code needs a
// row and a column in range, and a column made editable later can be edited too.
TEST(ListCellEditors, LabelEditsReportToTheirHandlerAndColumnsBecomeEditable) {
    struct LabelHandler : LListViewLabelEditHandler {
        std::vector<std::string> calls;
        void OnBeginEdit(int id) override { calls.push_back("begin " + std::to_string(id)); }
        void OnEndEdit(int id, const char* text) override { calls.push_back("end " + std::to_string(id) + " " + text); }
    };
    Recorder dialog;
    LabelHandler labels;
    dialog.inspect = [&](ReadyDialog* d) {
        LListFlags flags;
        flags.editable = true;
        d->CreateListViewAtRect(kList, flags, 10, 10, 560, 200);
        d->InitListViewColumns(kList, kColumns);
        Fill(d);
        LListViewControl* list = d->GetListView(kList);
        list->setEditHandler(&labels);
        SendKey(d, GDK_KEY_Shift_L);
        for (auto [row, column] : {std::pair{3, 0}, {-1, 0}, {0, 9}}) {
            list->editItem(row, column);
            PumpUntilIdle();
            EXPECT_EQ(CellEditor(d), nullptr) << row << " " << column;
        }
        list->editItem(1, 0);
        PumpUntilIdle();
        GtkWidget* entry = CellEditor(d);
        ASSERT_TRUE(entry && GTK_IS_ENTRY(entry));
        gtk_entry_set_text(GTK_ENTRY(entry), "筆箱");
        SendKey(d, GDK_KEY_Return);
        PumpUntilIdle();
        EXPECT_EQ(labels.calls, (std::vector<std::string>{"begin 50", "end 50 筆箱"}));
        char buffer[260];
        EXPECT_STREQ(d->GetListViewItemText(kList, 1, 0, buffer), "筆箱");

        // The second column is not editable until made so.
        list->editItem(0, 1);
        PumpUntilIdle();
        EXPECT_EQ(CellEditor(d), nullptr);
        list->setColumnEditable(1, true);
        list->editItem(0, 1);
        PumpUntilIdle();
        GtkWidget* second = CellEditor(d);
        ASSERT_TRUE(second && GTK_IS_ENTRY(second));
        gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(second));
        PumpUntilIdle();
    };
    RunReadyDialog(dialog, 600, 260);
}

TEST(ListCellEditors, APullDownCellIsRefilledWithItsTitleSelectedAndReportsTheChoice) {
    Recorder dialog;
    Handler handler;
    dialog.inspect = [&](ReadyDialog* d) {
        handler.window = d;
        d->CreateListViewAtRect(kList, LListFlags{true}, 10, 10, 560, 200);
        // Through InitListViewColumnsEx the combo column shows a pull-down too.
        d->InitListViewColumnsEx(kList, kColumns, nullptr, &handler, kEditors);
        LListViewSorter sorter;
        sorter.AttachAndSort(d, kList, nullptr);
        Fill(d);
        int row = d->FindListViewRow(kList, 0, "ノート", -1);
        ClickCell(d, row, 0);
        ClickCell(d, row, 2);
        GtkWidget* combo = CellEditor(d);
        ASSERT_TRUE(combo && GTK_IS_COMBO_BOX(combo));
        EXPECT_EQ(handler.calls, std::vector<std::string>{"fill 50 2 " + std::to_string(row)});
        // Opened with "本": the same title is selected among the new items.
        EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combo)), 2);
        EXPECT_TRUE(MatchesGoldenOnScreen(d, "list-window"));
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);
        PumpUntilIdle();
        EXPECT_EQ(handler.calls.back(), "chosen " + std::to_string(row) + " 2 1 箱");
        if (GtkWidget* open = CellEditor(d)) gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(open));
        PumpUntilIdle();
        char buffer[260];
        EXPECT_STREQ(d->GetListViewItemText(kList, row, 2, buffer), "箱");
        // The combo column is a pull-down here: it opens with the pull-down's order.
        handler.calls.clear();
        ClickCell(d, row, 3);
        EXPECT_EQ(handler.calls, std::vector<std::string>{"fill 50 3 " + std::to_string(row)});
        if (GtkWidget* open = CellEditor(d)) {
            gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(open));
        }
        PumpUntilIdle();
    };
    RunReadyDialog(dialog, 600, 260);
}
