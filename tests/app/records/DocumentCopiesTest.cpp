// Documents made from others: lines named by tax choice take today's rate, stored rate
// pairs stay, the source is named in the invoice, and every path keeps the money.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/records/CountryDefaults.h"
#include "app/records/DocumentCopies.h"
#include "app/records/DocumentTotals.h"
#include "app/records/ItemRows.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/store/LRecord.h"

namespace {

void Source(LRecord& source, const char* id) {
    source.SetId(id);
    source.SetString("Customer", "A社");
    source.SetString("Date", "2024-05-01");
    source.SetInt("PaymentTerms", 7);
    source.SetString("QuoteNumber", "Q1");
    source.SetInt("ItemCount", 3);
    source.SetString("Item1Code", "X");
    source.SetDouble("Item1Qty", 2);
    source.SetInt64("Item1UnitValue", 1000);
    source.SetString("Item1TaxRate", "3");  // choice 3: tax entry 2
    source.SetString("Item2Code", "Y");
    source.SetString("Item2TaxRate", "5.000000/2.000000/1");
    source.SetString("Item3Code", "Z");
    source.SetString("Item3TaxRate", "0");  // the default entry
}

TEST(InvoiceCopy, LinesTakeTodaysRatesUnlessTheyStoredTheirOwn) {
    LRecord tax;
    tax.SetInt("TaxSystem", 2);
    tax.SetInt("DefaultRate", 1);
    tax.SetString("TaxRate1", "10");
    tax.SetString("TaxRate2", "8");
    for (bool fromOrder : {true, false}) {
        LRecord source, invoice;
        Source(source, fromOrder ? "O7" : "Q7");
        if (fromOrder)
            InvoiceCopyFromOrder(tax, source, invoice);
        else
            InvoiceCopyFromQuote(tax, source, invoice);
        char text[260];
        invoice.GetString("Item1TaxRate", "", text);
        EXPECT_STREQ(text, "8.000000/0.000000/0");
        invoice.GetString("Item2TaxRate", "", text);
        EXPECT_STREQ(text, "5.000000/2.000000/1");
        invoice.GetString("Item3TaxRate", "", text);
        EXPECT_STREQ(text, "10.000000/0.000000/0");
        EXPECT_EQ(invoice.GetInt("ItemCount", 0), 3);
        EXPECT_EQ(invoice.GetInt64("Item1UnitValue", 0), 1000);
        EXPECT_EQ(invoice.GetInt("Item1UnitValueDigits", 0), -1);
        EXPECT_EQ(invoice.GetInt("PaymentTerms", 0), 2) << "terms above 2 become 2";
        invoice.GetString("Customer", "", text);
        EXPECT_STREQ(text, "A社");
        invoice.GetString("OrderNumber", "", text);
        EXPECT_STREQ(text, fromOrder ? "O7" : "");
        invoice.GetString("QuoteNumber", "", text);
        EXPECT_STREQ(text, fromOrder ? "Q1" : "Q7");
        invoice.GetString("Date", "", text);
        EXPECT_STREQ(text, fromOrder ? "2024-05-01" : "") << "a quote's invoice is dated by the page";
    }
}

// A credit note made from an invoice takes its header texts and lines at the same
// rates, but never the invoice's payment state, numbers or date.
TEST(InvoiceCopy, CreditNoteFromAnInvoiceTakesHeaderAndLinesOnly) {
    LRecord tax;
    tax.SetInt("TaxSystem", 2);
    tax.SetInt("DefaultRate", 1);
    tax.SetString("TaxRate1", "10");
    tax.SetString("TaxRate2", "8");
    LRecord invoice, note;
    Source(invoice, "10005");
    invoice.SetString("SalesPerson", "佐藤");
    invoice.SetString("Notes", "メモ");
    invoice.SetInt64("AmountPaid", 500);
    invoice.SetInt64("Total", 2000);
    invoice.SetInt("TaxRate", 1);
    CreditNoteCopyFromInvoice(tax, invoice, note);
    char text[260];
    note.GetString("Item1TaxRate", "", text);
    EXPECT_STREQ(text, "8.000000/0.000000/0");
    note.GetString("Item2TaxRate", "", text);
    EXPECT_STREQ(text, "5.000000/2.000000/1");
    EXPECT_EQ(note.GetInt("ItemCount", 0), 3);
    EXPECT_EQ(note.GetInt("TaxRate", 0), 1);
    note.GetString("SalesPerson", "", text);
    EXPECT_STREQ(text, "佐藤");
    note.GetString("SourceInvoice", "", text);
    EXPECT_STREQ(text, "10005") << "the invoice it credits goods of stays named";
    for (const char* absent : {"AmountPaid", "Total", "Date", "QuoteNumber", "PaymentTerms", "InvoiceNumbers"})
        EXPECT_FALSE(note.HasValue(absent)) << absent;
}

}  // namespace

// Every path that makes a document from another, over documents that carry money in
// every way the editors store it: the copy charges what its source charges.
namespace {

LCurrencyFormat Yen() {
    LCurrencyFormat format{};
    snprintf(format.decimalSeparator, sizeof format.decimalSeparator, ".");
    snprintf(format.groupSeparator, sizeof format.groupSeparator, ",");
    snprintf(format.currencySymbol, sizeof format.currencySymbol, "¥");
    format.decimals = 0;
    format.currencyDecimals = 0;
    return format;
}

struct Row {
    const char* quantity;
    const char* price;
    const char* discount;
    const char* taxName;
};

struct MoneyCase {
    const char* name;
    std::vector<Row> rows;
    int discountRow;  // index into rows of the percentage-discount row, -1 none
    bool lineDiscounts;
    int64_t shipping;
    int64_t total;  // the source invoice's, shipping included
};

// The rows as the editors store them, through the one rows writer both faces use.
void StoreRows(const MoneyCase& c, const LRecord& tax, const LRecord& options, LRecord& document) {
    LPostedItems items;
    for (const Row& r : c.rows) {
        LPostedItemRow row;
        row.quantity = r.quantity;
        row.code = "C";
        row.description = "品目";
        row.unitValue = r.price;
        row.discount = r.discount;
        snprintf(row.taxName, sizeof row.taxName, "%s", r.taxName);
        items.rows.push_back(row);
    }
    items.discountRow = c.discountRow;
    LInvoiceRecord view;
    view.record.CopyValuesFrom(document);
    WebStoreItemRows(items, view, tax, options, Yen(), tax.GetInt("DefaultRate", 0), nullptr);
    document.CopyValuesFrom(view.record);
}

struct Money {
    int64_t total = 0;
    std::vector<std::pair<std::string, int64_t>> taxes;
};

Money Recalculated(const LRecord& options, const LRecord& tax, LRecord& document, bool withShipping) {
    int64_t old = 0;
    Money m;
    m.total = DocumentRecalculateTotalsWith(options, tax, 0, document, withShipping, old);
    for (int n = 1, count = document.GetInt("TaxAmountCount", 0); n <= count; n++) {
        char key[32], name[260];
        snprintf(key, sizeof key, "TaxAmountName%d", n);
        document.GetString(key, "", name);
        snprintf(key, sizeof key, "TaxAmount%d", n);
        if (document.GetInt64(key, 0) != 0) m.taxes.push_back({name, document.GetInt64(key, 0)});
    }
    return m;
}

TEST(DocumentCopy, EveryPathChargesWhatItsSourceCharges) {
    LRecord tax, options;
    ApplyCountryTaxDefaults(tax, "JP", "");
    const char* ten = "消費税(10%)";
    const char* eight = "消費税(8%)";
    const MoneyCase cases[] = {
        {"plain", {{"2", "1,000", "0", ten}, {"1", "500", "0", ten}}, -1, false, 0, 2750},
        {"line discounts", {{"2", "1,000", "10", ten}, {"1", "500", "0", eight}}, -1, true, 0, 2520},
        {"percentage discount row",
         {{"1", "350,000", "0", ten}, {"1", "98,000", "0", eight}, {"1", "0", "10", ten}}, 2, false, 0, 441756},
        {"both rates", {{"1", "350,000", "0", ten}, {"1", "98,000", "0", eight}}, -1, false, 0, 490840},
        {"shipping", {{"1", "350,000", "0", ten}, {"1", "98,000", "0", eight}, {"1", "0", "10", ten}}, 2, false, 1000,
         442856},
    };
    struct Path {
        const char* name;
        void (*copy)(const LRecord& tax, const LRecord& source, LRecord& target);
        bool sourceShips, targetShips;
    };
    const Path paths[] = {
        {"credit note from an invoice", CreditNoteCopyFromInvoice, true, false},
        {"invoice from an order", InvoiceCopyFromOrder, false, true},
        {"invoice from a quote", InvoiceCopyFromQuote, false, true},
        // The order page takes a quote's lines as an invoice does.
        {"order from a quote", [](const LRecord& t, const LRecord& s, LRecord& d) { InvoiceCopyFromQuote(t, s, d); },
         false, false},
        // The windows' lines of a copy (credit note from a draft, invoice from orders or
        // quotes, order from quotes) and a copy of the same kind.
        {"lines only", [](const LRecord& t, const LRecord& s, LRecord& d) { DocumentCopyLines(t, s, d, false); }, false,
         false},
        {"invoice from an invoice", [](const LRecord& t, const LRecord& s, LRecord& d) { DocumentCopyLines(t, s, d, true); },
         true, true},
    };
    for (const MoneyCase& c : cases) {
        options.SetInt("DontShowDiscountColumn", c.lineDiscounts ? 0 : 1);
        for (const Path& path : paths) {
            if (c.shipping && !path.sourceShips) continue;  // orders and quotes carry no shipping
            SCOPED_TRACE(std::string(c.name) + ", " + path.name);
            LRecord source;
            source.SetId("S1");
            source.SetString("Customer", "A社");
            source.SetString("UseOldTaxRates", "0");
            if (c.shipping) {
                source.SetInt64("ShippingCosts", c.shipping);
                source.SetString("ShippingTaxName", ten);
                source.SetString("ShippingTaxRate", "10.000000/0.000000/0");
            }
            StoreRows(c, tax, options, source);
            Money expected = Recalculated(options, tax, source, path.sourceShips);
            if (path.sourceShips) EXPECT_EQ(expected.total, c.total);
            LRecord target;
            target.SetInt("ItemCount", 9);  // stale lines of a reused draft go
            target.SetString("Item9Code", "old");
            path.copy(tax, source, target);
            if (c.shipping && !path.targetShips) {
                // A credit note carries no shipping: it credits the lines and their taxes.
                source.SetInt64("ShippingCosts", 0);
                expected = Recalculated(options, tax, source, true);
            }
            Money got = Recalculated(options, tax, target, path.targetShips);
            EXPECT_EQ(got.total, expected.total);
            EXPECT_EQ(got.taxes, expected.taxes);
            EXPECT_EQ(target.GetInt("FixedPercentageDiscountItem", -1), source.GetInt("FixedPercentageDiscountItem", -1));
            EXPECT_FALSE(target.HasValue("Item9Code"));
        }
    }
}

}  // namespace
