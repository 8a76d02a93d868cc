// Documents made from others: lines named by tax choice take today's rate, stored rate
// pairs stay, the source is named in the invoice, and every path keeps the money.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/records/CountryDefaults.h"
#include "app/records/DocumentCopies.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/ItemRows.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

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

// Several orders or quotes into one document: whatever each source charges (its lines,
// their own discounts, its percentage row, both rates, untaxed lines), the document
// made of one, two or three of them charges the sum. The bases of every tax add up
// exactly; each tax is rounded once per document, so it may differ from the sum of the
// sources' rounded taxes by the rounding alone.
struct SourcesCase {
    const char* name;
    bool lineDiscounts;
    int64_t shipping;  // the invoice's own, taxed at 10 %
    std::vector<std::vector<Row>> sources;  // a percentage row is the last row, price "0"
};

// The bases of a document's taxes (and of its untaxed lines, under ""), as its totals
// take them.
std::map<std::string, int64_t> Bases(const LRecord& options, const LRecord& tax, const LRecord& document) {
    LTaxTables tables;
    char label[260];
    int entry = tax.GetInt("DefaultRate", 0);
    DocumentBuildTaxList(tax, document, tables, entry, false, label);
    std::map<std::string, int64_t> out;
    out[""] = DocumentCollectTaxBases(tax, 0, document, tables, entry, options.GetBool("DontShowDiscountColumn", 1),
                                      label);
    for (auto* node = tables.bases.GetHead(); node; node = node->next)
        if (node->value) out[node->name.GetText()] = node->value;
    return out;
}

TEST(DocumentFromSources, ChargesWhatItsSourcesChargedTogether) {
    LRecord tax, options;
    ApplyCountryTaxDefaults(tax, "JP", "");
    const char* ten = "消費税(10%)";
    const char* eight = "消費税(8%)";
    const char* none = "無し";
    const SourcesCase cases[] = {
        {"plain", false, 0,
         {{{"2", "1,000", "0", ten}}, {{"1", "500", "0", ten}}, {{"3", "333", "0", eight}, {"1", "45", "0", ten}}}},
        {"line discounts", true, 0,
         {{{"2", "1,000", "10", ten}}, {{"1", "505", "5", eight}}, {{"1", "99", "15", ten}, {"1", "10", "0", eight}}}},
        {"percentage row", false, 0,
         {{{"1", "10,000", "0", ten}, {"1", "0", "10", ten}},
          {{"1", "5,000", "0", ten}},
          {{"1", "3,145", "0", ten}, {"1", "3,887", "0", eight}, {"1", "0", "10", ten}}}},
        {"both rates", false, 0,
         {{{"1", "3,145", "0", ten}, {"1", "3,887", "0", eight}, {"1", "0", "20", ten}},
          {{"1", "2,788", "0", ten}, {"1", "2,788", "0", eight}, {"1", "0", "10", ten}},
          {{"1", "1,000", "0", eight}, {"1", "999", "0", none}, {"1", "0", "5", ten}}}},
        {"shipping", false, 500,
         {{{"1", "10,000", "0", ten}, {"1", "0", "10", ten}},
          {{"1", "5,000", "0", ten}, {"1", "0", "20", ten}},
          {{"1", "1,234", "0", eight}, {"1", "0", "10", ten}}}},
    };
    for (const SourcesCase& c : cases) {
        options.SetInt("DontShowDiscountColumn", c.lineDiscounts ? 0 : 1);
        for (size_t n = 1; n <= c.sources.size(); n++) {
            for (bool fromOrders : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + (fromOrders ? " orders" : " quotes"));
                std::vector<LRecord> stored(n);
                std::vector<const LRecord*> sources;
                std::map<std::string, int64_t> bases, taxes;
                int64_t total = 0;
                for (size_t k = 0; k < n; k++) {
                    const std::vector<Row>& rows = c.sources[k];
                    MoneyCase one{"", rows, rows.back().price[0] == '0' ? int(rows.size()) - 1 : -1,
                                  c.lineDiscounts, 0, 0};
                    LRecord& source = stored[k];
                    source.SetId((std::string(fromOrders ? "O" : "Q") + std::to_string(k + 1)).c_str());
                    source.SetString("Customer", "A社");
                    source.SetString("UseOldTaxRates", "0");
                    if (fromOrders) source.SetString("QuoteNumber", k == 1 ? "" : "Q9");
                    StoreRows(one, tax, options, source);
                    Money m = Recalculated(options, tax, source, false);
                    total += m.total;
                    for (auto& [name, amount] : m.taxes) taxes[name] += amount;
                    for (auto& [name, base] : Bases(options, tax, source)) bases[name] += base;
                    sources.push_back(&source);
                }
                LRecord target;
                target.SetInt("ItemCount", 40);  // stale lines of the working draft go
                target.SetString("Item40Code", "old");
                DocumentFillFromSources(options, tax, 0, sources, fromOrders, "", nullptr, target);
                if (c.shipping) {
                    target.SetInt64("ShippingCosts", c.shipping);
                    target.SetString("ShippingTaxName", ten);
                    target.SetString("ShippingTaxRate", "10.000000/0.000000/0");
                    bases[ten] += c.shipping;
                    taxes[ten] += c.shipping / 10;
                    total += c.shipping + c.shipping / 10;
                }
                Money got = Recalculated(options, tax, target, true);
                std::map<std::string, int64_t> gotBases = Bases(options, tax, target);
                gotBases[ten] += c.shipping;
                EXPECT_EQ(gotBases, bases) << "every tax's base, and the untaxed lines, add up exactly";
                int64_t rounding = 0;
                for (auto& [name, amount] : got.taxes) {
                    EXPECT_LE(std::llabs(amount - taxes[name]), int64_t(n) / 2) << name << " rounded once";
                    rounding += amount - taxes[name];
                }
                EXPECT_EQ(got.total, total + rounding);
                EXPECT_FALSE(target.HasValue("Item40Code"));
                // One source keeps its percentage row; several leave none to apply.
                EXPECT_EQ(target.GetInt("FixedPercentageDiscountItem", -1),
                          n == 1 ? stored[0].GetInt("FixedPercentageDiscountItem", -1) : -1);
                char ids[260];
                target.GetString(fromOrders ? "OrderNumber" : "QuoteNumber", "", ids);
                EXPECT_STREQ(ids, n == 1 ? (fromOrders ? "O1" : "Q1")
                                  : n == 2 ? (fromOrders ? "O1,O2" : "Q1,Q2")
                                           : (fromOrders ? "O1,O2,O3" : "Q1,Q2,Q3"));
                if (fromOrders) {
                    target.GetString("QuoteNumber", "", ids);
                    EXPECT_STREQ(ids, "Q9") << "the quotes the orders came from, once";
                }
            }
        }
    }
}

// Two orders, O1 10,000 at 10 % less 10 % (9,900) and O2 5,000 at 10 %
// (5,500): 15,400 whichever comes first; O2 also less 20 % (4,400): 14,300.
TEST(DocumentFromSources, TwoOrdersInEitherOrderChargeTheirSum) {
    LRecord tax, options;
    ApplyCountryTaxDefaults(tax, "JP", "");
    const char* ten = "消費税(10%)";
    struct Case {
        std::vector<Row> first, second;
        int64_t total, tenTax;
    };
    const Case cases[] = {
        {{{"1", "10,000", "0", ten}, {"1", "0", "10", ten}}, {{"1", "5,000", "0", ten}}, 15400, 1400},
        {{{"1", "5,000", "0", ten}}, {{"1", "10,000", "0", ten}, {"1", "0", "10", ten}}, 15400, 1400},
        {{{"1", "10,000", "0", ten}, {"1", "0", "10", ten}}, {{"1", "5,000", "0", ten}, {"1", "0", "20", ten}}, 14300,
         1300},
    };
    for (const Case& c : cases) {
        LRecord first, second;
        first.SetId("O1");
        second.SetId("O2");
        for (auto [rows, source] : {std::pair{&c.first, &first}, std::pair{&c.second, &second}}) {
            MoneyCase one{"", *rows, rows->size() == 2 ? 1 : -1, false, 0, 0};
            source->SetString("UseOldTaxRates", "0");
            StoreRows(one, tax, options, *source);
            Recalculated(options, tax, *source, false);
        }
        LRecord invoice;
        DocumentFillFromSources(options, tax, 0, {&first, &second}, true, "", nullptr, invoice);
        Money got = Recalculated(options, tax, invoice, true);
        EXPECT_EQ(got.total, c.total);
        EXPECT_EQ(got.taxes, (std::vector<std::pair<std::string, int64_t>>{{ten, c.tenTax}}));
    }
}

// The header of a document of several: the chosen customer's first source (without a
// customer chosen, the last source); terms from it, or where quotes carry none the
// customer's own, else 売掛け at 30 days.
TEST(DocumentFromSources, HeaderFromTheFirstSourceOfTheCustomer) {
    testsupport::TempDir data;
    LRecordTable customers;
    customers.OpenFolder(data.Path().c_str(), "Customers");
    customers.UpdateRecordWith("B社", [](LRecord& r) {
        r.SetInt("PaymentTerms", 1);
        r.SetInt("PaymentTermsDays", 10);
        return true;
    });
    LRecord tax, options;
    ApplyCountryTaxDefaults(tax, "JP", "");
    LRecord a, b1, b2;
    a.SetId("1");
    a.SetString("Customer", "A社");
    a.SetString("SalesPerson", "佐藤");
    b1.SetId("2");
    b1.SetString("Customer", "B社");
    b1.SetString("SalesPerson", "鈴木");
    b1.SetString("CustomerPO", "PO-2");
    b2.SetId("3");
    b2.SetString("Customer", "B社");
    b2.SetString("CustomerPO", "PO-3");
    for (LRecord* r : {&b1, &b2}) r->SetInt("PaymentTermsDays", r == &b1 ? 45 : 60);
    struct Case {
        bool fromOrders;
        const char* chosen;
        const char* customer;
        const char* salesPerson;
        int terms, days;
    };
    const Case cases[] = {
        {false, "B社", "B社", "鈴木", 1, 10},  // quotes: the customer's terms
        {false, "A社", "A社", "佐藤", 2, 30},  // A社 has no record: a new document's
        {false, "", "B社", "", 1, 10},         // no customer chosen: the last quote's
        {true, "B社", "B社", "鈴木", 2, 45},   // orders: the first order of B社
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        for (LRecord* r : {&b1, &b2}) {
            if (c.fromOrders) r->SetInt("PaymentTerms", 2);
            else r->RemoveValue("PaymentTerms");
        }
        LRecord target;
        DocumentFillFromSources(options, tax, 0, {&a, &b1, &b2}, c.fromOrders, c.chosen, &customers, target);
        char text[260];
        target.GetString("Customer", "", text);
        EXPECT_STREQ(text, c.customer);
        target.GetString("SalesPerson", "", text);
        EXPECT_STREQ(text, c.salesPerson);
        EXPECT_EQ(target.GetInt("PaymentTerms", -1), c.terms);
        EXPECT_EQ(target.GetInt("PaymentTermsDays", -1), c.days);
        target.GetString("CustomerPO", "", text);
        EXPECT_STREQ(text, c.fromOrders ? "PO-2, PO-3" : "");
    }
}

}  // namespace
