// A percentage discount line is priced at what the totals take off, so an invoice's
// lines, the discount line among them, add up to its 小計: in the record as stored and
// in its PDF, over awkward amounts at both rates with untaxed lines and shipping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/records/DocumentCopies.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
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
