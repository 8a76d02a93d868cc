#include "app/records/DocumentCopies.h"

#include <cstdio>

#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/StoredDocument.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"

namespace {

// Every value a line keeps ("Item%d" + suffix).
constexpr const char* kLineTexts[] = {"Code", "Description", "TaxName", "CombinedTaxName", "VATPercentage"};
constexpr const char* kLineNumbers[] = {"Qty", "UnitValue", "Discount", "VATAmount", "TaxRate"};

// The header values that decide what the lines charge; shipping only where the target
// charges it.
constexpr const char* kMoneyValues[] = {"FixedPercentageDiscountItem", "TaxRate", "IsTaxInclusive",
                                        "UseOldTaxRates", "DefaultTaxName", "DefaultCombinedTaxName",
                                        "DefaultTaxRate"};
constexpr const char* kShippingValues[] = {"ShippingCosts", "ShippingTaxName", "ShippingCombinedTaxName",
                                           "ShippingTaxRate"};

void LineKey(char* key, int line, const char* suffix) { snprintf(key, 64, "Item%d%s", line + 1, suffix); }

// The value as stored, or none when the source has none (so the target's default
// holds, as it does for the source).
void CopyValue(const LRecord& from, LRecord& to, const char* name) {
    if (!from.HasValue(name)) {
        to.RemoveValue(name);
        return;
    }
    LStringLongTemplate<char> text;
    from.GetLongString(name, "", text);
    to.SetString(name, text.GetText() ? text.GetText() : "");
}

void CopyText(const LRecord& from, LRecord& to, const char* name) {
    LStringLongTemplate<char> text;
    from.GetLongString(name, "", text);
    to.SetString(name, text.GetText() ? text.GetText() : "");
}

void CopyTexts(const LRecord& from, LRecord& to, const char* const* names) {
    for (; *names; names++) CopyText(from, to, *names);
}

void RemoveLines(LRecord& target) {
    char key[64];
    for (int line = 0, count = DocumentRowCount(target); line < count; line++) {
        for (const char* suffix : kLineTexts) {
            LineKey(key, line, suffix);
            target.RemoveValue(key);
        }
        for (const char* suffix : kLineNumbers) {
            LineKey(key, line, suffix);
            target.RemoveValue(key);
        }
        LineKey(key, line, "UnitValueDigits");
        target.RemoveValue(key);
    }
}

}  // namespace

void DocumentCopyLines(const LRecord& tax, const LRecord& source, LRecord& target, bool withShipping) {
    RemoveLines(target);
    int count = DocumentRowCount(source);
    char key[64];
    for (int line = 0; line < count; line++) {
        for (const char* suffix : kLineTexts) {
            LineKey(key, line, suffix);
            CopyValue(source, target, key);
        }
        for (const char* suffix : kLineNumbers) {
            LineKey(key, line, suffix);
            CopyValue(source, target, key);
        }
        // Absent digits mean the currency's: said so outright, as every editor writes them.
        LineKey(key, line, "UnitValueDigits");
        target.SetInt(key, source.GetInt(key, -1));
        // A line naming its tax by choice takes that choice's rate of today, as its
        // source charges it today; a stored pair stays.
        double rate = 0, secondRate = 0;
        bool flag = false;
        int choice = DocumentGetItemTaxRate(source, line, rate, secondRate, flag);
        if (choice >= 0) {
            double ignoredSecond = 0;
            bool ignoredFlag = false;
            GetTaxRate(tax, choice > 0 ? choice - 1 : tax.GetInt("DefaultRate", 0), rate, ignoredSecond,
                       ignoredFlag);
            DocumentSetItemTaxRate(target, line, flag, rate, secondRate);
        }
    }
    target.SetInt("ItemCount", count);
    for (const char* name : kMoneyValues) CopyValue(source, target, name);
    if (withShipping)
        for (const char* name : kShippingValues) CopyValue(source, target, name);
}

void InvoiceCopyFromOrder(const LRecord& tax, const LRecord& order, LRecord& invoice) {
    static const char* const kTexts[] = {"Customer", "Date",      "SalesPerson", "Address", "ShippingAddress",
                                         "CustomerPO", "ShipBy", "TrackingRef", "Notes",   "NotesIternal",
                                         nullptr};
    CopyTexts(order, invoice, kTexts);
    int terms = order.GetInt("PaymentTerms", 2);
    invoice.SetInt("PaymentTerms", terms > 2 || terms < 0 ? 2 : terms);
    invoice.SetInt("PaymentTermsDays", order.GetInt("PaymentTermsDays", 30));
    DocumentCopyLines(tax, order, invoice, true);
    invoice.SetString("OrderNumber", order.GetId());
    CopyText(order, invoice, "QuoteNumber");
}

void InvoiceCopyFromQuote(const LRecord& tax, const LRecord& quote, LRecord& invoice) {
    static const char* const kTexts[] = {"Customer", "SalesPerson", "Address", "ShippingAddress", "Notes",
                                         "NotesIternal", nullptr};
    CopyTexts(quote, invoice, kTexts);
    invoice.SetInt("PaymentTerms", 2);
    invoice.SetInt("PaymentTermsDays", 30);
    DocumentCopyLines(tax, quote, invoice, true);
    invoice.SetString("QuoteNumber", quote.GetId());
}

void CreditNoteCopyFromInvoice(const LRecord& tax, const LRecord& invoice, LRecord& note) {
    static const char* const kTexts[] = {"Customer", "SalesPerson", "Address", "Notes", "NotesIternal", nullptr};
    CopyTexts(invoice, note, kTexts);
    note.SetString(kCreditNoteSourceInvoice, invoice.GetId());
    DocumentCopyLines(tax, invoice, note, false);
}
