// New invoices made from a recorded order or quote.
#include <cstdio>

#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"

namespace {

// Reads through a growing string, so long notes and addresses are copied whole. A text the source
// lacks is written as empty, replacing what the target held.
void CopyText(const LRecord& from, LRecord& to, const char* name) {
    LStringLongTemplate<char> text;
    from.GetLongString(name, "", text);
    to.SetString(name, text.GetText());
}

// names must end with a null pointer, which stops the loop.
void CopyTexts(const LRecord& from, LRecord& to, const char* const* names) {
    for (; *names; names++) CopyText(from, to, *names);
}

// Copies the rows in their order, then the count. Only the values named here are carried over, so
// a new value per row must be added here to reach invoices and credit notes.
void CopyItems(const LRecord& tax, const LRecord& source, LRecord& invoice) {
    int count = DocumentRowCount(source);
    char key[64];
    for (int line = 0; line < count; line++) {
        const char* const texts[] = {"Item%dCode", "Item%dDescription", "Item%dTaxName"};
        for (const char* format : texts) {
            // Rows are stored counting from 1, while line counts from 0 as the tax functions
            // expect.
            snprintf(key, sizeof key, format, line + 1);
            CopyText(source, invoice, key);
        }
        snprintf(key, sizeof key, "Item%dQty", line + 1);
        invoice.SetDouble(key, source.GetDouble(key));
        snprintf(key, sizeof key, "Item%dUnitValue", line + 1);
        invoice.SetInt64(key, source.GetInt64(key, 0));
        snprintf(key, sizeof key, "Item%dUnitValueDigits", line + 1);
        // A row without the value gets -1, which keeps it apart from a stored 0.
        invoice.SetInt(key, source.GetInt(key, -1));
        snprintf(key, sizeof key, "Item%dDiscount", line + 1);
        invoice.SetDouble(key, source.GetDouble(key));
        // A stored pair stays; a line naming its tax by choice takes today's first rate.
        double rate = 0, secondRate = 0;
        bool flag = false;
        int choice = DocumentGetItemTaxRate(source, line, rate, secondRate, flag);
        // A negative choice means the row holds its own rates, and these are kept.
        if (choice >= 0) {
            double current = 0, ignoredSecond = 0;
            bool ignoredFlag = false;
            // Choice 0 takes the default rate of the tax settings; higher choices count from 1, so
            // choice 3 reads the rate at index 2.
            GetTaxRate(tax, choice > 0 ? choice - 1 : tax.GetInt("DefaultRate", 0), current, ignoredSecond,
                       ignoredFlag);
            // Only the first rate is replaced; the second rate and the flag stay as read from the
            // row.
            rate = current;
        }
        DocumentSetItemTaxRate(invoice, line, flag, rate, secondRate);
    }
    invoice.SetInt("ItemCount", count);
}

}  // namespace

// Takes over the order's date and payment terms along with its texts and rows. Nothing is saved
// here; the caller holds the new invoice.
void InvoiceCopyFromOrder(const LRecord& tax, const LRecord& order, LRecord& invoice) {
    static const char* const kTexts[] = {"Customer", "Date",      "SalesPerson", "Address", "ShippingAddress",
                                         "CustomerPO", "ShipBy", "TrackingRef", "Notes",   "NotesIternal",
                                         nullptr};
    CopyTexts(order, invoice, kTexts);
    int terms = order.GetInt("PaymentTerms", 2);
    // Terms outside 0 to 2 become 2, the same value a missing one reads as.
    invoice.SetInt("PaymentTerms", terms > 2 || terms < 0 ? 2 : terms);
    invoice.SetInt("PaymentTermsDays", order.GetInt("PaymentTermsDays", 30));
    invoice.SetInt("TaxRate", order.GetInt("TaxRate", 0));
    CopyItems(tax, order, invoice);
    // The order's own id becomes the reference, and the quote number it carried is passed on, so
    // the invoice names both.
    invoice.SetString("OrderNumber", order.GetId());
    CopyText(order, invoice, "QuoteNumber");
}

// Unlike an order, a quote hands over no date, and its payment terms are not read: the invoice
// gets 2 and 30 days, the values an order without terms would give.
void InvoiceCopyFromQuote(const LRecord& tax, const LRecord& quote, LRecord& invoice) {
    static const char* const kTexts[] = {"Customer", "SalesPerson", "Address", "ShippingAddress", "Notes",
                                         "NotesIternal", nullptr};
    CopyTexts(quote, invoice, kTexts);
    invoice.SetInt("TaxRate", quote.GetInt("TaxRate", 0));
    invoice.SetInt("PaymentTerms", 2);
    invoice.SetInt("PaymentTermsDays", 30);
    CopyItems(tax, quote, invoice);
    invoice.SetString("QuoteNumber", quote.GetId());
}

// Rows are copied with their quantities and prices unchanged in sign. The date, the payment terms
// and a reference to the invoice are not set here, so they are left to the caller.
void CreditNoteCopyFromInvoice(const LRecord& tax, const LRecord& invoice, LRecord& note) {
    static const char* const kTexts[] = {"Customer", "SalesPerson", "Address", "Notes", "NotesIternal", nullptr};
    CopyTexts(invoice, note, kTexts);
    note.SetInt("TaxRate", invoice.GetInt("TaxRate", 0));
    CopyItems(tax, invoice, note);
}
