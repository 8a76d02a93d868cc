// Amounts typed into the invoice editor's grid with real keys.
#include <gtest/gtest.h>

#include "InvoiceTestSupport.h"
#include "app/records/MoneyRange.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 30000;

// Clicks the cell as a user does (its line selected first by a click) and types letters
// then Return into its editor.
// The middle of a cell in the window's points.
void CellPoint(TestInvoice* e, int row, int column, int* cx, int* cy) {
    LItemGrid& grid = e->grid;
    GtkTreeView* tree = TreeOf(grid);
    GdkRectangle cell{};
    PumpUntil([&] {
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        gtk_tree_view_get_cell_area(tree, path, gtk_tree_view_get_column(tree, ViewColumn(grid, column)), &cell);
        gtk_tree_path_free(path);
        return cell.height > 0;
    }, kWaitMs);
    int x = 0, y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + cell.width / 2, cell.y + cell.height / 2, &x, &y);
    gtk_widget_translate_coordinates(GTK_WIDGET(tree), ContentViewOf(e)->Widget(), x, y, cx, cy);
}

// A click on the line's total selects it, a click on the cell then opens its editor;
// the letters are typed and Return ends the edit.
bool TypeIntoCellByKeys(TestInvoice* e, int row, int column, const char* letters) {
    LItemGrid& grid = e->grid;
    int tx = 0, ty = 0, cx = 0, cy = 0;
    CellPoint(e, row, kGridTotal, &tx, &ty);
    CellPoint(e, row, column, &cx, &cy);
    SendKey(e, GDK_KEY_Shift_L);  // the window has the keyboard
    if (!ClickAt(e, tx, ty, 1) || !ClickAt(e, cx, cy, 1)) return false;
    if (!PumpUntil([&] { return CellEditor(grid) != nullptr; }, kWaitMs)) return false;
    for (const char* p = letters; *p; p++) SendKey(e, gdk_unicode_to_keyval(static_cast<unsigned char>(*p)));
    SendKey(e, GDK_KEY_Return);
    return PumpUntil([&] { return CellEditor(grid) == nullptr; }, kWaitMs);
}

}  // namespace

TEST(GridTyping, TypedAmountsAreRefusedUnlessTheyRead) {
    Business b(0);
    b.ThreeTaxes();
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        LItemGrid& grid = e->grid;
        AddTypedLine(grid, "作業", "消費税", "1000");
        // The bubble of a business without customers comes first.
        ASSERT_TRUE(PumpUntil([&] { return e->IsBubbleTipShown(); }, kWaitMs));
        e->HideToolTip();
        char range[260];
        MoneyRangeMessage("金額", range);
        const char* kNotAPrice = "「品目単価」は数字でなければなりません";
        struct Case {
            int column;
            const char* typed;
            const char* tip;  // null: taken
            const char* price;
            const char* total;
        } cases[] = {
            {kGridUnitPrice, "abc", kNotAPrice, "1000", "¥1,000 "},
            {kGridUnitPrice, "12a0", kNotAPrice, "1000", "¥1,000 "},
            {kGridUnitPrice, "1.5", kNotAPrice, "1000", "¥1,000 "},  // yen has no decimals
            {kGridUnitPrice, "999999999999", nullptr, "¥999,999,999,999 ", "¥999,999,999,999 "},
            {kGridQuantity, "999999999999", range, "¥999,999,999,999 ", "¥999,999,999,999 "},
            {kGridQuantity, "11", range, "¥999,999,999,999 ", "¥999,999,999,999 "},  // just beyond 10^13
            {kGridUnitPrice, "1200", nullptr, "¥1,200 ", "¥1,200 "},
            {kGridQuantity, "3", nullptr, "¥1,200 ", "¥3,600 "},
        };
        for (const Case& c : cases) {
            grid.HideToolTip();
            ASSERT_TRUE(TypeIntoCellByKeys(e, 0, c.column, c.typed)) << c.typed;
            PumpUntilIdle();
            if (c.tip) {
                EXPECT_TRUE(grid.IsBubbleTipShown()) << c.typed;
                EXPECT_EQ(TipText(&grid), c.tip) << c.typed;
            } else {
                EXPECT_FALSE(grid.IsBubbleTipShown()) << c.typed;
            }
            EXPECT_EQ(Cell(grid, 0, kGridUnitPrice), c.price) << c.typed;
            EXPECT_EQ(Cell(grid, 0, kGridTotal), c.total) << c.typed;
        }
        EXPECT_EQ(e->Total(), "合計： ¥3,960");
    });
    // A currency with decimals takes them in a price.
    Business dollars(2);
    TestInvoice second(dollars);
    second.Run([&](TestInvoice* e) {
        AddTypedLine(e->grid, "作業", "無し", "1");
        ASSERT_TRUE(TypeIntoCellByKeys(e, 0, kGridUnitPrice, "1.5"));
        EXPECT_EQ(Cell(e->grid, 0, kGridUnitPrice), "$1.50 ");
    });
}
