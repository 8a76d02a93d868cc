// A percentage discount line is priced at what the totals take off, so an invoice's
// lines, the discount line among them, add up to its 小計: in the record as stored and
// in its PDF, over awkward amounts at both rates with untaxed lines and shipping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/records/DocumentTaxes.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/render/InvoicePdf.h"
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

}  // namespace
