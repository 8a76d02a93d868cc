#pragma once
// The invoice editor run for a test: the body runs once the window is on screen, then
// the window is cancelled (nothing is written by this window yet).
#include <functional>

#include "EditorTestSupport.h"
#include "app/editors/LInvoiceWindow.h"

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

}  // namespace editortest
