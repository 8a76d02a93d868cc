// The columns of a list on a real GtkTreeView through the window's operations: fitting,
// stretching, widths in pixels and in the preferences (whatever the locale), the window
// interface's answers for a missing list, walks over the selected rows, cell tips and
// sorting a list window's rows by a header click.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LListView.h"
#include "framework/gui/LListViewControl.h"
#include "framework/gui/LListViewDragHandler.h"
#include "framework/gui/LListViewSorter.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVSelectedRowsIterator.h"
#include "framework/platform/LRectangle.h"
#include "ListControlsTestSupport.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
enum { kList = 40, kMissing = 41 };
enum { kSelection = 700, kCheck = 701, kRightClick = 702, kMarker = 703, kDoubleClick = 704 };

using listtest::Recorder;

GtkTreeView* TreeViewOf(LWindow* window, int id) {
    auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(window), id));
    return LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView();
}

// Places the list so that its rows are exactly width points wide.
void PlaceListRowsWide(LWindow* d, int width, int height) {
    d->CreateListViewAtRect(kList, LListFlags{true}, 0, 0, width, height);
    PumpUntilIdle();
    int inner = gtk_widget_get_allocated_width(GTK_WIDGET(TreeViewOf(d, kList)));
    const float s = d->GetBackingScale();
    d->MoveControl(kList, 0, 0, int((width + (width - inner)) * s), int(height * s));
    PumpUntilIdle();
}

std::string Stored(const char* section, const char* key) {
    char out[260];
    LSettingsGetString(kSettingsCurrentUser, section, key, "<none>", out);
    return out;
}

std::string Width16(double width) {
    char text[64];
    snprintf(text, sizeof text, "%.16f", width);  // read under the C locale
    return text;
}

const LVColDynamicGlobal kThree[] = {{"番号", 10, 0, false}, {"取引先", 10, 0, false}, {"金額", 10, 1, false}, {}};
}  // namespace

TEST(ListColumns, FittingGivesMinimumsAndSharesTheFreeWidth) {
    Recorder dialog;
    dialog.inspect = [](ReadyDialog* d) {
        // A fixed column saved at 176 points: 20 + 176 + 12 = 208 points are fixed.
        LSettingsSetString(kSettingsCurrentUser, "FitListColumnWidths", "ColumnWidth1", "176");
        PlaceListRowsWide(d, 600, 200);
        ASSERT_EQ(gtk_widget_get_allocated_width(GTK_WIDGET(TreeViewOf(d, kList))), 600);
        const LVColDynamicGlobal columns[] = {{"番号", 22, 0, false}, {"取引先", 10, 0, true}, {"件名", 10, 0, true}, {}};
        d->InitListViewColumns(kList, columns, "FitListColumnWidths");
        LListViewControl* list = d->GetListView(kList);
        const double s = list->backingScale();
        // Each resizable column: max(68, (600 - 208) / 2 - 12) = 184 points.
        EXPECT_EQ(list->getColumnWidth(1), 184.0);
        EXPECT_EQ(list->getColumnWidth(2), 184.0);
        EXPECT_EQ(list->getColumnWidth(0), 176.0);
        PumpUntilIdle();
        EXPECT_EQ(gtk_tree_view_column_get_width(gtk_tree_view_get_column(TreeViewOf(d, kList), 1)), 184);
        // A 10-character fixed column gets a minimum of 10 x 8 - 12 = 68 points.
        d->SetListViewColumnWidth(kList, 1, 10);
        EXPECT_EQ(list->getColumnWidth(1), 68.0);
        // Pixels are points x the backing scale, both ways truncated.
        d->SetListViewColumnWidth(kList, 1, 301);
        EXPECT_EQ(list->getColumnWidth(1), double(int(301 / s)));
        EXPECT_EQ(d->GetListViewColumnWidth(kList, 1), int(int(301 / s) * s));
        EXPECT_EQ(d->GetListViewColumnWidth(kList, 9), 0);
        // Stretching column 2 over the first three: 600 - (176 + 12) - (150 + 12) - 12.
        d->SetListViewColumnWidth(kList, 1, int(150 * s));
        d->ResizeListViewColumns(kList, 3, 2, 0);
        EXPECT_EQ(list->getColumnWidth(2), 600 - 188 - 162 - 12.0);
        d->ResizeListViewColumns(kList, 3, 2, int(400 * s));  // the minimum wins
        EXPECT_EQ(list->getColumnWidth(2), 400 - 12.0);
        d->ResizeListViewColumns(kList, 2, 2, 0);  // not among the first two: nothing
        EXPECT_EQ(list->getColumnWidth(2), 400 - 12.0);
        // Reordering shows data column 2 first; the user cannot drag them around.
        const int order[] = {2, 0, 1};
        d->SetListViewColumnOrder(kList, 3, order);
        GtkTreeViewColumn* first = gtk_tree_view_get_column(TreeViewOf(d, kList), 0);
        EXPECT_STREQ(gtk_tree_view_column_get_title(first), "件名");
        EXPECT_FALSE(gtk_tree_view_column_get_reorderable(first));
        d->ShowListViewHeader(kList, false);
        EXPECT_FALSE(gtk_tree_view_get_headers_visible(TreeViewOf(d, kList)));
        d->ShowListViewHeader(kList, true);
        EXPECT_TRUE(gtk_tree_view_get_headers_visible(TreeViewOf(d, kList)));
    };
    RunReadyDialog(dialog, 700, 300);
}

// The width a text takes in the list's own font, in points.
int TextWidthIn(GtkTreeView* tree, const char* text) {
    PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(tree), text);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}

TEST(ListColumns, ColumnsWidenToTheirWidestTextUnlessTheUserSizedThem) {
    static const char* const kCustomer = "株式会社みなとみらい総合商事ホールディングス";
    static const char* const kTotal = "¥123,456,789";
    static const LVColDynamicGlobal columns[] = {
        {"番号", 6, 1, false}, {"取引先", 10, 0, true}, {"合計", 8, 1, false}, {"状態", 6, 0, false}, {}};
    Recorder dialog;
    dialog.inspect = [](ReadyDialog* d) {
        const char* section = "ContentListColumnWidths";
        LSettingsDeleteSection(kSettingsCurrentUser, section);
        auto fill = [&] {
            d->CreateListViewAtRect(kList, LListFlags{}, 0, 0, 640, 200);
            d->InitListViewColumns(kList, columns, section);
            for (int i = 0; i < 3; i++) {
                int row = d->AddListViewRow(kList, std::to_string(1001 + i).c_str(), -1, 0);
                d->ListSetItemText(kList, row, 1, i == 1 ? kCustomer : "山田商店");
                d->ListSetItemText(kList, row, 2, i == 1 ? kTotal : "¥1,500");
                d->ListSetItemText(kList, row, 3, "未入金");
            }
            PumpUntilIdle();
        };
        auto shown = [&](int column) {
            return gtk_tree_view_column_get_width(gtk_tree_view_get_column(TreeViewOf(d, kList), column));
        };
        fill();
        GtkTreeView* tree = TreeViewOf(d, kList);
        EXPECT_GE(shown(1), TextWidthIn(tree, kCustomer)) << "the name is cut";
        EXPECT_GE(shown(2), TextWidthIn(tree, kTotal)) << "the total is cut";
        // Still within the list: the customer column gave back the room the total took.
        int sum = 0;
        for (int c = 0; c < 4; c++) sum += shown(c);
        EXPECT_LE(sum, gtk_widget_get_allocated_width(GTK_WIDGET(tree)));
        const int fitted = shown(2);
        // A longer total in a row added later widens its column where it stands: asked
        // at once, before GTK has laid it out, the list answers the new width, which is
        // not taken for one the user dragged the column to.
        static const char* const kLongerTotal = "¥98,765,432,100";
        int row = d->AddListViewRow(kList, "1004", -1, 0);
        d->ListSetItemText(kList, row, 2, kLongerTotal);
        d->GetListView(kList)->ReloadAndRestoreSelectionsNow(true);
        EXPECT_GE(d->GetListViewColumnWidth(kList, 2), TextWidthIn(tree, kLongerTotal));
        PumpUntilIdle();
        EXPECT_GE(shown(2), TextWidthIn(tree, kLongerTotal));
        d->DestroyListView(kList, section);
        EXPECT_EQ(Stored(section, "ColumnFitted3"), "1");

        // A width the user gave the total column (stored without the fitted mark) stays,
        // while the others still fit.
        LSettingsSetString(kSettingsCurrentUser, section, "ColumnWidth3", "60");
        LSettingsDelete(kSettingsCurrentUser, section, "ColumnFitted3");
        fill();
        EXPECT_EQ(shown(2), 60);
        EXPECT_GE(shown(1), TextWidthIn(TreeViewOf(d, kList), kCustomer));
        d->DestroyListView(kList, section);
        EXPECT_EQ(Stored(section, "ColumnWidth3"), Width16(60));
        EXPECT_EQ(Stored(section, "ColumnFitted3"), "<none>");
        EXPECT_GT(fitted, 60);
        LSettingsDeleteSection(kSettingsCurrentUser, section);
    };
    RunReadyDialog(dialog, 680, 260);
}

TEST(ListColumns, WidthsGoToThePreferencesWithADotUnderAnyLocale) {
    Recorder dialog;
    dialog.inspect = [](ReadyDialog* d) {
        struct Drag : LListViewDragHandler {} drag;
        // Saved: the shown columns in display order from 1.
        d->CreateListViewAtRect(kList, LListFlags{}, 0, 0, 500, 200);
        d->InitListViewColumns(kList, kThree, "SavedListColumnWidths");
        d->SetListViewColumnWidth(kList, 0, int(91.5 * d->GetListView(kList)->backingScale()));
        d->SetListViewColumnWidth(kList, 2, int(120 * d->GetListView(kList)->backingScale()));
        // A move keeps the widths through the preferences under its key.
        const float s = d->GetBackingScale();
        d->MoveListView(kList, 0, 0, int(450 * s), int(180 * s), "MovedListColumnWidths");
        EXPECT_EQ(Stored("MovedListColumnWidths", "ColumnWidth1"), Width16(91));
        EXPECT_EQ(d->GetListView(kList)->getColumnWidth(0), 91.0);
        d->ShowListColumn(kList, 1, false);
        drag.Attach(d, kList);
        EXPECT_EQ(drag.listId, kList);
        d->DestroyListView(kList, "SavedListColumnWidths");
        EXPECT_EQ(drag.listId, -1);
        EXPECT_EQ(drag.manager, nullptr);
        EXPECT_EQ(d->GetListView(kList), nullptr);
        EXPECT_EQ(Stored("SavedListColumnWidths", "ColumnWidth1"), Width16(91));
        EXPECT_EQ(Stored("SavedListColumnWidths", "ColumnWidth2"), Width16(120));
        EXPECT_EQ(Stored("SavedListColumnWidths", "ColumnWidth3"), "<none>");

        // A new list of the same section shows them, also under a comma locale, which
        // writes them with a dot too.
        std::string was = setlocale(LC_NUMERIC, nullptr);
        ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
        const LVColDynamicGlobal two[] = {{"番号", 10, 0, false}, {"金額", 10, 1, false}, {}};
        d->CreateListViewAtRect(kList + 2, LListFlags{}, 0, 0, 500, 200);
        d->InitListViewColumns(kList + 2, two, "SavedListColumnWidths");
        EXPECT_EQ(d->GetListView(kList + 2)->getColumnWidth(0), 91.0);
        EXPECT_EQ(d->GetListView(kList + 2)->getColumnWidth(1), 120.0);
        // With a check-box column, number 1 is the check boxes' 20 points.
        d->SetListViewCheckboxes(kList + 2);
        d->DestroyListView(kList + 2, "SavedListColumnWidths");
        setlocale(LC_NUMERIC, was.c_str());
        EXPECT_EQ(Stored("SavedListColumnWidths", "ColumnWidth1"), Width16(20));
        EXPECT_EQ(Stored("SavedListColumnWidths", "ColumnWidth2"), Width16(91));
        EXPECT_EQ(Stored("SavedListColumnWidths", "ColumnWidth3"), Width16(120));
    };
    RunReadyDialog(dialog, 600, 300);
}

TEST(ListColumns, AMissingListGivesTheNeutralValues) {
    Recorder dialog;
    dialog.inspect = [](ReadyDialog* d) {
        char buffer[260] = "kept";
        LRectangle rect{1, 2, 3, 4};
        LStringLongTemplate<char> text("x");
        d->GetListViewSelectedText(kMissing, buffer);
        d->GetListViewCellRect(kMissing, 0, 0, &rect);
        d->GetListViewItemTextLong(kMissing, 0, 0, &text);
        struct Case {
            const char* what;
            long long got;
            long long want;
        };
        const int columns[] = {0, -1};
        const Case cases[] = {
            {"AddListViewRow", d->AddListViewRow(kMissing, "a", -1, 1), -1},
            {"GetListViewFirstSelectedRow", d->GetListViewFirstSelectedRow(kMissing), -1},
            {"FindListViewRow", d->FindListViewRow(kMissing, 0, "a", -1), -1},
            {"FindListViewRowInColumns", d->FindListViewRowInColumns(kMissing, columns, "a", 0, true), -1},
            {"GetListViewSelectedCount", d->GetListViewSelectedCount(kMissing), 0},
            {"ListGetRowCount", d->ListGetRowCount(kMissing), 0},
            {"GetListViewColumnWidth", d->GetListViewColumnWidth(kMissing, 0), 0},
            {"GetListViewItemData", (long long)d->GetListViewItemData(kMissing, 0), 0},
            {"IsListViewRowChecked", d->IsListViewRowChecked(kMissing, 0), 0},
            {"IsListViewRowSelected", d->IsListViewRowSelected(kMissing, 0), 0},
            {"IsListViewColumnHidden", d->IsListViewColumnHidden(kMissing, 0), 0},
            {"GetListViewItemText", d->GetListViewItemText(kMissing, 0, 0, buffer) != nullptr, 0},
            {"cell rect", rect.left | rect.top | rect.right | rect.bottom, 0},
            {"long text", (long long)text.GetLength(), 0},
        };
        for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
        LVSelectedRowsIterator walk(d, kMissing);
        EXPECT_FALSE(walk.IsValid());
        EXPECT_EQ(walk.GetRow(), -1);
        // GetListViewItemText emptied the buffer; GetListViewSelectedText had left it alone.
        char untouched[260] = "kept";
        d->GetListViewSelectedText(kMissing, untouched);
        EXPECT_STREQ(untouched, "kept");
    };
    RunReadyDialog(dialog, 400, 300);
}

TEST(ListColumns, SelectionScrollingWalksAndCellTips) {
    Recorder dialog;
    dialog.inspect = [](ReadyDialog* d) {
        auto* self = static_cast<Recorder*>(d);
        d->CreateListViewAtRect(kList, LListFlags{}, 0, 0, 380, 200);
        d->InitListViewColumns(kList, kThree);
        d->SetListViewSelectionCommand(kList, kSelection);
        d->SetListViewCheckCommand(kList, kCheck);
        for (int i = 0; i < 60; i++) d->AddListViewRow(kList, std::to_string(i).c_str(), -1, uint64_t(i));
        PumpUntilIdle();
        GtkAdjustment* v = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(TreeViewOf(d, kList)));
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), -1);  // rows, no selection
        // Row 40 is selected and scrolled to; -1 clears without scrolling; beyond the
        // rows nothing changes.
        d->EnsureListViewRowVisible(kList, 40);
        PumpUntilIdle();
        double scrolled = gtk_adjustment_get_value(v);
        EXPECT_GT(scrolled, 0);
        d->EnsureListViewRowVisible(kList, 60);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 40);
        d->EnsureListViewRowVisible(kList, -1);
        PumpUntilIdle();
        EXPECT_EQ(d->GetListViewSelectedCount(kList), 0);
        EXPECT_EQ(gtk_adjustment_get_value(v), scrolled);
        char text[260] = "kept";
        d->GetListViewSelectedText(kList, text);
        EXPECT_STREQ(text, "");
        d->SetListViewCheckboxes(kList);
        d->SetListViewRowChecked(kList, 3, true);
        EXPECT_TRUE(d->IsListViewRowChecked(kList, 3));

        // Deleting every row a walk gives removes the rows selected at its start; one
        // selection command at its end.
        d->SetListViewMultipleSelection(kList, true);
        gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(TreeViewOf(d, kList)));
        for (int row : {41, 43, 45}) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
            gtk_tree_selection_select_path(gtk_tree_view_get_selection(TreeViewOf(d, kList)), path);
            gtk_tree_path_free(path);
        }
        self->commands.clear();
        {
            LVSelectedRowsIterator walk(d, kList);
            for (; walk.IsValid(); walk.Next()) d->DeleteListViewRow(kList, walk.GetRow());
            PumpUntilIdle();
            EXPECT_TRUE(self->commands.empty());
        }
        EXPECT_EQ(self->commands, std::vector<int>{kSelection});
        EXPECT_EQ(d->ListGetRowCount(kList), 57);
        char buffer[260];
        EXPECT_STREQ(d->GetListViewItemText(kList, 41, 0, buffer), "42");
        EXPECT_STREQ(d->GetListViewItemText(kList, 43, 0, buffer), "46");
        // Check boxes: the program sets one without a command.
        EXPECT_TRUE(std::find(self->commands.begin(), self->commands.end(), kCheck) == self->commands.end());

        // Cell rectangles in pixels; a tip for a row out of view is not shown, one in view is.
        d->ScrollListViewToRow(kList, 0);
        PumpUntilIdle();
        LRectangle cell;
        d->GetListViewCellRect(kList, 1, 1, &cell);
        EXPECT_GT(cell.Width(), 0);
        EXPECT_GT(cell.Height(), 0);
        d->ShowListViewCellTip(kList, 50, 1, "見えない");
        EXPECT_FALSE(d->IsBubbleTipShown());
        d->ShowListViewCellTip(kList, 1, 1, "見える");
        EXPECT_TRUE(d->IsBubbleTipShown());

        // The find field's search: the first row beginning with the text, the next start
        // after it; no match clears the selection.
        const int columns[] = {2, 0, -1};
        int next = -1;
        EXPECT_TRUE(ListFindAndSelect(d, kList, columns, "4", 0, &next));
        EXPECT_EQ(next, 5);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 4);
        EXPECT_FALSE(ListFindAndSelect(d, kList, columns, "zz", 0, &next));
        EXPECT_EQ(next, 0);
        EXPECT_EQ(d->GetListViewSelectedCount(kList), 0);

        // A right mouse-down on the rows sends the right-click command; on a row of a
        // selection it keeps the whole selection (the context menu acts on all of it), on
        // another row it selects that row alone. One on a column header sends nothing: the
        // rows' menu is not the header's.
        d->SetRightClickCommand(kList, kRightClick);
        GtkTreeView* tree = TreeViewOf(d, kList);
        auto rightClickRow = [&](int row) {
            // Aimed once the tree has the row where it says (it measures rows lazily).
            int bx = 0, by = 0;
            PumpUntil([&] {
                GdkRectangle area{};
                GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
                gtk_tree_view_get_cell_area(tree, path, gtk_tree_view_get_column(tree, 1), &area);
                gtk_tree_path_free(path);
                bx = area.x + 5, by = area.y + area.height / 2;
                GtkTreePath* found = nullptr;
                if (!gtk_tree_view_get_path_at_pos(tree, bx, by, &found, nullptr, nullptr, nullptr)) return false;
                bool there = gtk_tree_path_get_indices(found)[0] == row;
                gtk_tree_path_free(found);
                return there;
            }, 30000);
            int wx = 0, wy = 0, x = 0, y = 0;
            gtk_tree_view_convert_bin_window_to_widget_coords(tree, bx, by, &wx, &wy);
            gtk_widget_translate_coordinates(GTK_WIDGET(tree), GTK_WIDGET(GtkWindowOf(d)), wx, wy, &x, &y);
            ClickAt(d, x, y, 3);
            PumpUntil([&] { return self->Count(kRightClick) > 0; }, 30000);
            PumpUntilIdle();
        };
        GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
        gtk_tree_selection_unselect_all(selection);
        for (int row : {1, 2}) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
        PumpUntilIdle();
        self->commands.clear();
        rightClickRow(2);
        EXPECT_EQ(self->Count(kRightClick), 1);
        EXPECT_EQ(d->GetListViewSelectedCount(kList), 2);
        self->commands.clear();
        rightClickRow(4);
        EXPECT_EQ(self->Count(kRightClick), 1);
        EXPECT_EQ(d->GetListViewSelectedCount(kList), 1);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 4);
        // Nor does a double click there send the rows' double-click command. Once the
        // header's presses are handled, a command posted after them comes after any they
        // posted.
        d->SetListViewDoubleClickCommand(kList, kDoubleClick);
        self->commands.clear();
        GtkWidget* header = gtk_tree_view_column_get_button(gtk_tree_view_get_column(tree, 1));
        ClickWidget(header, 3);
        int hx = 0, hy = 0;
        gtk_widget_translate_coordinates(header, GTK_WIDGET(GtkWindowOf(d)), 5, 5, &hx, &hy);
        ClickAt(d, hx, hy, 1, 2);
        d->PostCommand(kMarker);
        PumpUntil([&] { return self->Count(kMarker) > 0; }, 30000);
        EXPECT_EQ(self->Count(kRightClick), 0) << "a right click on the header sends the rows' command";
        EXPECT_EQ(self->Count(kDoubleClick), 0) << "a double click on the header sends the rows' command";
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 4);
        rightClickRow(3);
        EXPECT_EQ(self->Count(kRightClick), 1);
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 3);
        // The scroll bar is no more the rows' than the header: a right click on it sends
        // nothing.
        GtkWidget* scroller = gtk_widget_get_ancestor(GTK_WIDGET(tree), GTK_TYPE_SCROLLED_WINDOW);
        ASSERT_NE(scroller, nullptr);
        GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scroller));
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(bar) && gtk_widget_get_allocated_height(bar) > 20; },
                              30000));
        self->commands.clear();
        int sx = 0, sy = 0;
        gtk_widget_translate_coordinates(bar, GTK_WIDGET(GtkWindowOf(d)), gtk_widget_get_allocated_width(bar) / 2,
                                         gtk_widget_get_allocated_height(bar) / 2, &sx, &sy);
        ClickAt(d, sx, sy, 3);
        d->PostCommand(kMarker);
        PumpUntil([&] { return self->Count(kMarker) > 0; }, 30000);
        EXPECT_EQ(self->Count(kRightClick), 0) << "a right click on the scroll bar sends the rows' command";
        EXPECT_EQ(d->GetListViewFirstSelectedRow(kList), 3);
    };
    RunReadyDialog(dialog, 400, 300);
}

namespace {
// Sorts by the data values the list hands over before each comparison.
struct AmountSorter : LListViewSorter {
    using LListViewSorter::LListViewSorter;
};
}  // namespace

namespace {
// The icon of the arrow that a header button shows ("" when none is shown).
std::string ArrowIcon(GtkWidget* widget) {
    if (GTK_IS_IMAGE(widget) && gtk_widget_get_visible(widget)) {
        const char* name = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
        if (name) return name;
    }
    if (!GTK_IS_CONTAINER(widget)) return "";
    std::string found;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && found.empty(); c = c->next) found = ArrowIcon(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}
}  // namespace

TEST(ListColumns, TheSortArrowPointsUpWhileTheSmallestIsOnTop) {
    Recorder dialog;
    dialog.inspect = [](ReadyDialog* d) {
        const LVColDynamicGlobal two[] = {{"番号", 6, 1, false}, {"取引先", 16, 0, true}, {}};
        d->CreateListViewAtRect(kList, LListFlags{}, 0, 0, 400, 200);
        d->InitListViewColumns(kList, two, nullptr);
        for (const char* number : {"2", "3", "1"}) d->AddListViewRow(kList, number, -1, 0);
        AmountSorter sorter(-1);
        sorter.AttachAndSort(d, kList, "SortArrowListSort");
        PumpUntilIdle();
        GtkWidget* header = gtk_tree_view_column_get_button(gtk_tree_view_get_column(TreeViewOf(d, kList), 0));
        char buffer[260];
        ASSERT_TRUE(PressWidget(header));
        ASSERT_TRUE(PumpUntil([&] { return ArrowIcon(header) != ""; }, kUserWaitMs));
        EXPECT_STREQ(d->GetListViewItemText(kList, 0, 0, buffer), "1");
        EXPECT_EQ(ArrowIcon(header), "pan-up-symbolic");
        ASSERT_TRUE(PressWidget(header));
        ASSERT_TRUE(PumpUntil([&] { return ArrowIcon(header) == "pan-down-symbolic"; }, kUserWaitMs)) << ArrowIcon(header);
        EXPECT_STREQ(d->GetListViewItemText(kList, 0, 0, buffer), "3");
        d->RemoveListViewSorter(kList);
        d->DestroyListView(kList, nullptr);
    };
    RunReadyDialog(dialog, 420, 240);
}

TEST(ListColumns, AListWindowSortsItsRowsNaturallyByHeaderClicks) {
    Recorder dialog;
    dialog.inspect = [](ReadyDialog* d) {
        const LVColDynamicGlobal six[] = {{"番号", 6, 1, false},  {"日付", 10, 0, false}, {"取引先", 16, 0, true},
                                          {"件名", 16, 0, true},  {"金額", 10, 1, false}, {"状態", 8, 0, false},
                                          {}};
        d->CreateListViewAtRect(kList, LListFlags{}, 0, 0, 780, 400);
        d->InitListViewColumns(kList, six, "InvoiceListColumnWidths");
        const char* names[] = {"株式会社サンプル", "合同会社テスト", "山田商店", "有限会社見本"};
        for (int i = 0; i < 1000; i++) {
            int row = d->AddListViewRow(kList, std::to_string((i * 7919) % 1000 + 1).c_str(), -1, uint64_t(i));
            std::string customer = std::string(names[i % 4]) + " " + std::to_string(i % 37);
            d->ListSetItemText(kList, row, 2, customer.c_str());
        }
        // Attached with column -1: nothing is sorted yet.
        AmountSorter sorter(-1);
        sorter.AttachAndSort(d, kList, "InvoiceListSort");
        char buffer[260];
        EXPECT_STREQ(d->GetListViewItemText(kList, 0, 0, buffer), "1");
        EXPECT_STREQ(d->GetListViewItemText(kList, 1, 0, buffer), std::to_string(7919 % 1000 + 1).c_str());
        PumpUntilIdle();
        d->EnsureListViewRowVisible(kList, d->FindListViewRow(kList, 0, "500", -1));
        GtkWidget* header = gtk_tree_view_column_get_button(gtk_tree_view_get_column(TreeViewOf(d, kList), 0));
        ClickWidget(header);
        PumpUntilIdle();
        for (int r = 0; r < 1000; r++)
            ASSERT_STREQ(d->GetListViewItemText(kList, r, 0, buffer), std::to_string(r + 1).c_str());
        EXPECT_STREQ(d->GetListViewItemText(kList, d->GetListViewFirstSelectedRow(kList), 0, buffer), "500");
        // Customers: "… 9" before "… 10".
        ClickWidget(gtk_tree_view_column_get_button(gtk_tree_view_get_column(TreeViewOf(d, kList), 2)));
        EXPECT_STREQ(d->GetListViewItemText(kList, d->GetListViewFirstSelectedRow(kList), 0, buffer), "500");
        int nine = d->FindListViewRow(kList, 2, "合同会社テスト 9", -1);
        int ten = d->FindListViewRow(kList, 2, "合同会社テスト 10", -1);
        EXPECT_LT(nine, ten);
        EXPECT_TRUE(gtk_tree_view_column_get_sort_indicator(gtk_tree_view_get_column(TreeViewOf(d, kList), 2)));
        // Without the sorter the header still sorts.
        d->RemoveListViewSorter(kList);
        EXPECT_EQ(sorter.manager, nullptr);
        ClickWidget(header);
        EXPECT_STREQ(d->GetListViewItemText(kList, 0, 0, buffer), "1");
        d->DestroyListView(kList, "InvoiceListColumnWidths");
    };
    RunReadyDialog(dialog, 800, 440);
}
