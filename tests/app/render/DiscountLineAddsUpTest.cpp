// A percentage discount line is priced at what the totals take off, so an invoice's
// lines, the discount line among them, add up to its 小計: in the record as stored and
// in its PDF, over awkward amounts at both rates with untaxed lines and shipping.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/records/DocumentCopies.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/records/TaxSettings.h"
#include "app/render/InvoicePdf.h"
#include "app/render/SalesDocumentPdf.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/support/AwkwardDiscounts.h"
#include "tests/support/MoneyText.h"

namespace {

using namespace rendertest;
using testsupport::AmountOfText;

class DiscountLineAddsUp : public BusinessFixture {
protected:
    void SetUp() override {
        BusinessFixture::SetUp();
        ASSERT_TRUE(testsupport::WriteBothRates(misc));
    }

    // The case recorded as the editors record it.
    void Record(const testsupport::AwkwardDiscount& c, const char* id) {
        Setting("Options", "DontShowDiscountColumn", c.lineDiscounts ? "0" : "1");
        LRecord tax;
        misc.OpenRecord(tax, "Tax");
        LInvoiceRecord invoice;
        profile.recordedInvoices->BindRecord(invoice.record, id);
        invoice.record.SetString("Customer", "山田商店");
        invoice.record.SetString("Date", "2026-11-20");
        invoice.record.SetInt64("ShippingCosts", c.shipping);
        DocumentSetShippingTax(tax, c.shippingTaxEntry, invoice.record);
        testsupport::StorePostedRows(profile.dataFolder, profile.currencyFormat, invoice, c.rows, c.percent, true);
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(invoice.record));
    }

    // The amount printed on the summary's row whose title is label (0 when none).
    static int64_t SummaryAmount(const std::vector<PageWord>& words, const std::string& label) {
        const PageWord* title = nullptr;
        for (const PageWord& w : words)
            if (w.text == label) title = &w;
        if (!title) return 0;
        for (const PageWord& w : words)
            if (std::fabs(w.yMin - title->yMin) < 2 && w.xMin > title->xMax && w.text.find("¥") != std::string::npos)
                return AmountOfText(w.text);
        return 0;
    }

    // Page 1: the amounts of the item table's 合計 column and the 小計 on the summary.
    void PrintedLines(const std::string& pdf, int64_t& lines, int64_t& subtotal, int& rows) {
        std::vector<PageWord> words = ParseWords(BoxHtml(pdf));
        const PageWord *header = nullptr, *label = nullptr;
        for (const PageWord& w : words) {
            if (w.text == "合計" && (!header || w.yMin < header->yMin)) header = &w;
            if (w.text == "小計") label = &w;
        }
        ASSERT_TRUE(header && label);
        lines = subtotal = 0;
        rows = 0;
        for (const PageWord& w : words) {
            // Right-aligned under the column's title.
            if (w.yMin > header->yMax && w.yMin < label->yMin && w.xMax > header->xMin && w.xMin < header->xMax) {
                lines += AmountOfText(w.text);
                rows++;
            }
            if (std::fabs(w.yMin - label->yMin) < 2 && w.xMin > label->xMax && w.text.find("¥") != std::string::npos)
                subtotal = AmountOfText(w.text);
        }
    }
};

TEST_F(DiscountLineAddsUp, InTheRecordAndItsPdf) {
    int n = 0;
    for (const testsupport::AwkwardDiscount& c : testsupport::AwkwardDiscounts()) {
        SCOPED_TRACE(c.what);
        std::string id = std::to_string(7001 + n++);
        Record(c, id.c_str());
        LRecord stored;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, id.c_str()));
        int count = stored.GetInt("ItemCount", 0);
        ASSERT_EQ(count, int(c.rows.size()) + 1);
        int fixed = DocumentGetFixedPercentageDiscountItem(stored);
        ASSERT_EQ(fixed, count - 1);
        int64_t lines = 0;
        for (int i = 0; i < count; i++)
            lines += DocumentGetLineAmount(stored, i, !c.lineDiscounts, DocumentLinePower(stored, i, 0));
        int64_t subtotal = InvoiceGetSubtotal(stored);
        EXPECT_EQ(lines, subtotal) << "discount line " << DocumentGetLineAmount(stored, fixed, true, 0);
        EXPECT_LT(DocumentGetLineAmount(stored, fixed, true, 0), 0);

        int64_t printed = 0, printedSubtotal = 0;
        int rows = 0;
        std::string pdf = RenderWith(InvoiceRenderPdf, id.c_str(), id + ".pdf");
        PrintedLines(pdf, printed, printedSubtotal, rows);
        EXPECT_EQ(rows, count);
        EXPECT_EQ(printedSubtotal, subtotal);
        EXPECT_EQ(printed, subtotal);
    }
}

// 10 % of ¥7,032 over both rates is cut once from the sum: the stored line and the
// printed row are -¥703.
TEST_F(DiscountLineAddsUp, APercentageOfTheSumIsCutOnce) {
    testsupport::AwkwardDiscount c{"7,032 over both rates",
                                   {{"1", "S-3145", "3145", testsupport::kTax10}, {"1", "T-3887", "3887", testsupport::kTax8}},
                                   "10", 0, 0, false};
    Record(c, "7201");
    LRecord stored;
    ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, "7201"));
    EXPECT_EQ(stored.GetInt64("Item3UnitValue", 0), -703);
    std::string page = PdfText(RenderWith(InvoiceRenderPdf, "7201", "7201.pdf"));
    EXPECT_TRUE(Has(page, "-¥703")) << page;
    EXPECT_FALSE(Has(page, "-¥702")) << page;
}

// With the tax columns printed, each rate's line taxes, the discount row's "割引分"
// share of that rate and the taxed shipping's "送料分" share add up to the rate's total
// as the document charges it; untaxed lines print no tax and get no share. The rows are
// told apart by the tax-name column and by the tax-rate column.
TEST_F(DiscountLineAddsUp, TaxColumnAddsUpToEachRate) {
    struct Column {
        const char* title;
        const char* nameSetting;
        const char* rateSetting;
        std::map<std::string, std::string> keyOf;  // tax name -> what the column prints
    };
    const Column columns[] = {
        {"税金", "1", "0",
         {{testsupport::kTax10, testsupport::kTax10}, {testsupport::kTax8, testsupport::kTax8},
          {testsupport::kUntaxed, testsupport::kUntaxed}}},
        {"税金%", "0", "1",
         {{testsupport::kTax10, "10%"}, {testsupport::kTax8, "8%"}, {testsupport::kUntaxed, "0%"}}},
    };
    Setting("Options", "DisplayTaxRateColumn", "1");
    Setting("Options", "DisplayRowTaxAmount", "1");
    int n = 0;
    for (const Column& column : columns) {
        Setting("Options", "DisplayRowTaxName", column.nameSetting);
        Setting("Options", "DisplayRowTaxPercentage", column.rateSetting);
        // The tax rows of document against its printed tax column.
        auto check = [&](const LRecord& document, const std::string& pdf) {
            std::map<std::string, int64_t> expected;
            for (int k = 1; k <= document.GetInt("TaxAmountCount", 0); k++) {
                char name[260];
                document.GetString(("TaxAmountName" + std::to_string(k)).c_str(), "", name);
                expected[column.keyOf.at(name)] = document.GetInt64(("TaxAmount" + std::to_string(k)).c_str(), 0);
            }
            std::vector<PageWord> words = ParseWords(BoxHtml(pdf));
            const PageWord *amountTitle = nullptr, *keyTitle = nullptr, *label = nullptr;
            for (const PageWord& w : words) {
                if (w.text == "消費税" && (!amountTitle || w.yMin < amountTitle->yMin)) amountTitle = &w;
                if (w.text == column.title && (!keyTitle || w.yMin < keyTitle->yMin)) keyTitle = &w;
                if (w.text == "小計") label = &w;
            }
            ASSERT_TRUE(amountTitle && keyTitle && label);
            auto inColumn = [&](const PageWord& w, const PageWord* title) {
                return w.yMin > title->yMax && w.yMin < label->yMin && w.xMax > title->xMin && w.xMin < title->xMax;
            };
            std::map<std::string, int64_t> printed;
            for (const PageWord& amount : words) {
                if (!inColumn(amount, amountTitle)) continue;
                std::string key;
                for (const PageWord& w : words)
                    if (inColumn(w, keyTitle) && std::fabs(w.yMin - amount.yMin) < 2) key = w.text;
                printed[key] += AmountOfText(amount.text);
            }
            // A share's caption ("割引分 10%対象") stays on one line in the description.
            for (const PageWord& w : words) {
                if (w.text != "割引分" && w.text != "送料分") continue;
                bool whole = false;
                for (const PageWord& v : words)
                    whole |= std::fabs(v.yMin - w.yMin) < 2 && v.xMin > w.xMax && v.text.find("対象") != std::string::npos;
                EXPECT_TRUE(whole) << w.text << " wraps";
            }
            const std::string& untaxed = column.keyOf.at(testsupport::kUntaxed);
            EXPECT_EQ(printed[untaxed], 0);
            printed.erase(untaxed);
            EXPECT_EQ(printed, expected);
        };
        for (const testsupport::AwkwardDiscount& c : testsupport::AwkwardDiscounts()) {
            SCOPED_TRACE(std::string(c.what) + ", by " + column.title);
            std::string id = std::to_string(7301 + n++);
            Record(c, id.c_str());
            LInvoiceRecord invoice;
            ASSERT_TRUE(profile.recordedInvoices->OpenRecord(invoice.record, id.c_str()));
            check(invoice.record, RenderWith(InvoiceRenderPdf, id.c_str(), id + ".pdf"));

            // Its credit note, whose lines are copied.
            LRecord tax;
            misc.OpenRecord(tax, "Tax");
            LInvoiceRecord note;
            std::string noteId = "N" + id;
            profile.creditNotes->BindRecord(note.record, noteId.c_str());
            CreditNoteCopyFromInvoice(tax, invoice.record, note.record);
            CreditNoteRecalculateTotals(profile, note);
            ASSERT_TRUE(profile.creditNotes->WriteRecord(note.record));
            check(note.record, RenderWith(CreditNoteRenderPdf, noteId.c_str(), noteId + ".pdf"));
        }
    }
}

// Percentages a double cannot hold, applied to amounts on the half and on exact results:
// as a percentage discount row, as a fractional tax rate on top of the price and inside
// it, and as a line's own discount, in the stored totals and on the printed invoice.
TEST_F(DiscountLineAddsUp, AwkwardPercentagesComeOutExact) {
    constexpr const char* kOddTax = "特別税";
    int n = 0;
    for (const testsupport::AwkwardPercentage& c : testsupport::AwkwardPercentages()) {
        SCOPED_TRACE(std::string(c.percent) + "% of " + std::to_string(c.amount));
        std::string amount = std::to_string(c.amount);
        // The percentage discount row.
        std::string id = std::to_string(7201 + n++);
        Record({"", {{"1", "A-1", amount.c_str(), testsupport::kTax10}}, c.percent, 0, 0, false}, id.c_str());
        LRecord stored;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, id.c_str()));
        int64_t subtotal = c.amount - c.share;
        EXPECT_EQ(InvoiceGetSubtotal(stored), subtotal);
        EXPECT_EQ(stored.GetInt64("TaxAmount1", 0), (subtotal * 10 + 50) / 100);
        int64_t printed = 0, printedSubtotal = 0;
        int rows = 0;
        PrintedLines(RenderWith(InvoiceRenderPdf, id.c_str(), id + ".pdf"), printed, printedSubtotal, rows);
        EXPECT_EQ(printed, subtotal) << "the discount row prints the share";
        EXPECT_EQ(printedSubtotal, subtotal);

        // The percentage as a tax rate set in the tax-rate dialog, on top and inside.
        LRecord tax;
        ASSERT_TRUE(misc.OpenRecord(tax, "Tax"));
        tax.SetInt("TaxSystem", 3);
        tax.SetString("TaxName3", kOddTax);
        SetTaxRateEntry(tax, 3, false, std::stod(c.percent), 0);
        ASSERT_TRUE(misc.WriteRecord(tax));
        for (bool inclusive : {false, true}) {
            SCOPED_TRACE(inclusive ? "included" : "on top");
            Setting("Tax", "TaxInclusive", inclusive ? "1" : "0");
            id = std::to_string(7201 + n++);
            Record({"", {{"1", "B-1", amount.c_str(), kOddTax}}, nullptr, 0, 0, false}, id.c_str());
            ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, id.c_str()));
            int64_t expected = inclusive ? c.taxIncluded : c.taxOnTop;
            EXPECT_EQ(stored.GetInt64("TaxAmount1", 0), expected);
            EXPECT_EQ(stored.GetInt64("Total", 0), inclusive ? c.amount : c.amount + expected);
            std::string pdf = RenderWith(InvoiceRenderPdf, id.c_str(), id + ".pdf");
            EXPECT_EQ(SummaryAmount(ParseWords(BoxHtml(pdf)), kOddTax), expected);
        }
        Setting("Tax", "TaxInclusive", "0");

        // A line's own discount, applied.
        id = std::to_string(7201 + n++);
        Record({"", {{"1", "C-1", amount.c_str(), testsupport::kTax10, c.percent}}, nullptr, 0, 0, true}, id.c_str());
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, id.c_str()));
        EXPECT_EQ(InvoiceGetSubtotal(stored), c.lessDiscount);
        PrintedLines(RenderWith(InvoiceRenderPdf, id.c_str(), id + ".pdf"), printed, printedSubtotal, rows);
        EXPECT_EQ(printed, c.lessDiscount);
        EXPECT_EQ(printedSubtotal, c.lessDiscount);
    }
    for (const testsupport::AwkwardLine& c : testsupport::AwkwardLines()) {
        SCOPED_TRACE(std::string(c.quantity) + " × " + c.unitValue + " less " + c.discount + "%");
        std::string id = std::to_string(7201 + n++);
        Record({"", {{c.quantity, "D-1", c.unitValue, testsupport::kTax10, c.discount}}, nullptr, 0, 0, true},
               id.c_str());
        LRecord stored;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(stored, id.c_str()));
        EXPECT_EQ(InvoiceGetSubtotal(stored), c.amount);
        int64_t printed = 0, printedSubtotal = 0;
        int rows = 0;
        PrintedLines(RenderWith(InvoiceRenderPdf, id.c_str(), id + ".pdf"), printed, printedSubtotal, rows);
        EXPECT_EQ(printed, c.amount);
    }
}

// Every document made from such an invoice through the one copy of lines (a credit note
// from it; a quote of its lines, an order from the quote, an invoice from the order)
// stores its source's money and its PDF adds up: its rows to its 小計.
TEST_F(DiscountLineAddsUp, InEveryCopyAndItsPdf) {
    struct Step {
        const char* what;
        LRecordTable* LProfile::*table;
        void (*copy)(const LRecord& tax, const LRecord& source, LRecord& target);
        void (*recalculate)(LProfile&, LDocumentRecord&);
        void (*render)(LPdfPageCanvas*, const DocumentRef*);
    };
    const Step steps[] = {
        {"credit note", &LProfile::creditNotes, CreditNoteCopyFromInvoice, CreditNoteRecalculateTotals,
         CreditNoteRenderPdf},
        {"quote", &LProfile::recordedQuotes,
         [](const LRecord& t, const LRecord& s, LRecord& d) { DocumentCopyLines(t, s, d, false); },
         QuoteRecalculateTotals, QuoteRenderPdf},
        {"order from the quote", &LProfile::recordedOrders, InvoiceCopyFromQuote, OrderRecalculateTotals,
         OrderRenderPdf},
        {"invoice from the order", &LProfile::recordedInvoices, InvoiceCopyFromOrder, InvoiceRecalculateTotals,
         InvoiceRenderPdf},
    };
    int n = 0;
    for (const testsupport::AwkwardDiscount& c : testsupport::AwkwardDiscounts()) {
        std::string id = std::to_string(7101 + n++);
        Record(c, id.c_str());
        LRecord tax;
        misc.OpenRecord(tax, "Tax");
        LInvoiceRecord source;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(source.record, id.c_str()));
        // The invoice's money without its shipping: quotes, orders and credit notes carry
        // none, so neither does the invoice made from the order.
        LInvoiceRecord unshipped;
        unshipped.record.CopyValuesFrom(source.record);
        unshipped.record.SetInt64("ShippingCosts", 0);
        unshipped.record.SetString("ShippingTaxName", "");
        InvoiceRecalculateTotals(profile, unshipped);
        LRecord from;
        from.CopyValuesFrom(source.record);
        from.SetId(id.c_str());
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(c.what) + ", " + step.what);
            std::string copyId = "C" + std::to_string(n) + "-" + std::to_string(&step - steps);
            LInvoiceRecord copy;
            (profile.*step.table)->BindRecord(copy.record, copyId.c_str());
            step.copy(tax, from, copy.record);
            step.recalculate(profile, copy);
            ASSERT_TRUE((profile.*step.table)->WriteRecord(copy.record));
            EXPECT_EQ(copy.record.GetInt64("Total", 0), unshipped.record.GetInt64("Total", 0));
            EXPECT_EQ(copy.record.GetInt("FixedPercentageDiscountItem", 0), source.record.GetInt("FixedPercentageDiscountItem", 0));
            int64_t taxes = 0;
            for (int k = 1; k <= copy.record.GetInt("TaxAmountCount", 0); k++)
                taxes += copy.record.GetInt64(("TaxAmount" + std::to_string(k)).c_str(), 0);
            int64_t subtotal = copy.record.GetInt64("Total", 0) - taxes - copy.record.GetInt64("ShippingCosts", 0);
            int64_t printed = 0, printedSubtotal = 0;
            int rows = 0;
            std::string pdf = RenderWith(step.render, copyId.c_str(), copyId + ".pdf");
            PrintedLines(pdf, printed, printedSubtotal, rows);
            EXPECT_EQ(rows, copy.record.GetInt("ItemCount", 0));
            EXPECT_EQ(printedSubtotal, subtotal);
            EXPECT_EQ(printed, subtotal) << "the rows add up to the 小計";
            from.CopyValuesFrom(copy.record);
            from.SetId(copyId.c_str());
        }
    }
}

}  // namespace
