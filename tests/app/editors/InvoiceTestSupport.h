#pragma once
// The invoice editor run for a test: the body runs once the window is on screen, then
// the window is cancelled (nothing is written by this window yet).
#include <functional>

#include "EditorTestSupport.h"
#include "app/editors/LInvoiceWindow.h"
#include "support/window/UserInputMore.h"

namespace editortest {

struct TestInvoice : LInvoiceWindow {
    TestInvoice(Business& b, const char* id = "") : LInvoiceWindow(&b.profile, id, nullptr, false, false, false, false) {}
    // A new invoice of recorded orders (or quotes), optionally for a preset customer.
    TestInvoice(Business& b, const char* ids, const char* preset, bool orders)
        : LInvoiceWindow(&b.profile, ids, preset, orders, !orders, false, false) {}
    std::function<void(TestInvoice*)> body;
    void OnWindowReady() override {
        LInvoiceWindow::OnWindowReady();
        windowtest::PumpUntilIdle();
        if (body) body(this);
        EndDialog(kCommandCancel);
    }
    void Run(std::function<void(TestInvoice*)> test) {
        body = std::move(test);
        RunInvoiceWindow(*this, 0);
    }
    std::string Label(int row) const { return row == 0 ? totals.subtotalLabel : totals.taxLabels[row]; }
    std::string TaxRow(int row) const {
        return std::string(totals.taxLabels[row]) + totals.taxValues[row];
    }
    std::string Total() const { return std::string(totals.totalLabel) + totals.totalValue; }
    std::string Subtotal() const { return std::string(totals.subtotalLabel) + totals.subtotalValue; }
    std::string Shipping() const { return std::string(totals.shippingLabel) + totals.shippingValue; }
};

// A line of a code that is no catalogue item, as the entry dialog leaves it.
inline void AddTypedLine(LItemGrid& grid, const char* description, const char* tax, const char* price,
                         double quantity = 1) {
    grid.AddLine(description, description, tax, price, quantity, 0);
    grid.SendChangeMessage();
}

constexpr int kCellWaitMs = 30000;

// The middle of a cell in the window's points; e is any document editor with a grid.
template <class Editor>
void CellPoint(Editor* e, int row, int column, int* cx, int* cy) {
    LItemGrid& grid = e->grid;
    GtkTreeView* tree = TreeOf(grid);
    GdkRectangle cell{};
    windowtest::PumpUntil([&] {
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        gtk_tree_view_get_cell_area(tree, path, gtk_tree_view_get_column(tree, ViewColumn(grid, column)), &cell);
        gtk_tree_path_free(path);
        return cell.height > 0;
    }, kCellWaitMs);
    int x = 0, y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + cell.width / 2, cell.y + cell.height / 2, &x, &y);
    gtk_widget_translate_coordinates(GTK_WIDGET(tree), windowtest::ContentViewOf(e)->Widget(), x, y, cx, cy);
}

// A click on the line's total selects it, a click on the cell then opens its editor;
// the letters are typed (real keys, and what no key gives committed as an input method
// commits it) and Return ends the edit.
template <class Editor>
bool TypeIntoCellByKeys(Editor* e, int row, int column, const char* letters) {
    LItemGrid& grid = e->grid;
    int tx = 0, ty = 0, cx = 0, cy = 0;
    CellPoint(e, row, kGridTotal, &tx, &ty);
    CellPoint(e, row, column, &cx, &cy);
    windowtest::SendKey(e, GDK_KEY_Shift_L);  // the window has the keyboard
    if (!windowtest::ClickAt(e, tx, ty, 1) || !windowtest::ClickAt(e, cx, cy, 1)) return false;
    if (!windowtest::PumpUntil([&] { return CellEditor(grid) != nullptr; }, kCellWaitMs)) return false;
    if (!windowtest::TypeTextWithInputMethod(windowtest::GtkWindowOf(e), letters)) return false;
    windowtest::SendKey(e, GDK_KEY_Return);
    return windowtest::PumpUntil([&] { return CellEditor(grid) == nullptr; }, kCellWaitMs);
}

}  // namespace editortest
