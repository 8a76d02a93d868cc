// The wide reports on paper: the sales-by-customer report with its payments column and
// the invoices report with its amount columns, drawn to a PDF as the web download draws
// them, keep every column inside the page, and their period is printed once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/render/PaperGeometry.h"
#include "app/render/ReportRender.h"
#include "app/reports/ReportKinds.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/reports/ReportFixture.h"

namespace {

using reportstest::FixedClock;
using rendertest::Shell;

double Attribute(const std::string& text, size_t at, const char* name) {
    size_t found = text.find(std::string(" ") + name + "=\"", at);
    return found == std::string::npos ? -1 : atof(text.c_str() + found + strlen(name) + 3);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

class ReportPdfPageTest : public reportstest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        Options({{"CurrencySymbol", "¥"}, {"CurrencyDigits", "0"}});
        // Amounts of a small business: millions of yen, tens of millions in the totals.
        Put("Customers", "株式会社青葉商店", {{"Active", "1"}});
        Put("Customers", "有限会社みどり工業", {{"Active", "1"}});
        Put("Invoices", "1001", {{"Date", "2024-02-01"}, {"Customer", "株式会社青葉商店"}, {"SalesPerson", "佐藤"},
                                 {"Total", "1234567"}, {"AmountPaid", "987654"}, {"ShippingCosts", "1500"},
                                 {"TaxAmountCount", "1"}, {"TaxAmount1", "112233"}, {"TaxAmountName1", "消費税"}});
        Put("Invoices", "1002", {{"Date", "2024-03-10"}, {"Customer", "有限会社みどり工業"}, {"SalesPerson", "鈴木"},
                                 {"Total", "8765432"}, {"TaxAmountCount", "1"}, {"TaxAmount1", "796857"},
                                 {"TaxAmountName1", "消費税"}});
        Put("Payments", "PAY1", {{"Date", "2024-02-20"}, {"Customer", "株式会社青葉商店"}, {"Amount", "987654"},
                                 {"InvoiceNumber", "1001"}, {"InvoiceAmounts", "\"987654\""}});
    }
};

TEST_F(ReportPdfPageTest, WideReportsKeepEveryColumnOnThePageAndStateThePeriodOnce) {
    struct Case {
        int command;
        bool landscape;  // the report's own flag
        bool upright;    // drawn upright whatever the flag says
        const char* amount;
        const char* day;  // a row's day as the business prints days, where it is one word
    } cases[] = {
        {1212, false, true, "¥987,654", nullptr},
        {1202, true, false, "¥8,765,432", "2024/03/10"},
        // Should a path ever ignore the flag, the columns still stay on the page.
        {1202, true, true, nullptr, nullptr},
    };
    testsupport::TempDir out;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.upright ? " upright" : " landscape"));
        ReportChoices choices;
        choices.period = period;
        choices.column = ReportKindOfCommand(c.command)->defaultColumn;
        choices.customers.Add("株式会社青葉商店");
        choices.customers.Add("有限会社みどり工業");
        std::unique_ptr<LReportGenerator> report = MakeReport(&profile, c.command, choices, FixedClock);
        ASSERT_NE(report, nullptr);
        report->Build();
        EXPECT_EQ(report->landscape, c.landscape);
        ReportRef ref = report->GetRef();
        std::string path = out.Sub(std::to_string(c.command) + (c.upright ? "u" : "l") + ".pdf");
        {
            LPdfPageCanvas pdf(path.c_str(), GetPdfPaperKind(&profile), ref.landscape && !c.upright ? 1 : 0, 150);
            ASSERT_TRUE(pdf.IsValid());
            ReportRenderPdf(&pdf, &ref);
            ASSERT_TRUE(pdf.Close());
        }
        std::string layout = Shell("pdftotext -layout '" + path + "' -");
        for (int i = 0; report->table.columns[i].title; i++)
            EXPECT_NE(layout.find(report->table.columns[i].title), std::string::npos)
                << report->table.columns[i].title << "\n" << layout;
        if (c.amount) EXPECT_NE(layout.find(c.amount), std::string::npos) << layout;
        if (c.day) EXPECT_NE(layout.find(c.day), std::string::npos) << layout;
        EXPECT_EQ(layout.find("2024-0"), std::string::npos) << "a stored day, not the business's\n" << layout;
        EXPECT_EQ(Count(layout, "期間"), 1u) << layout;

        // Every word ends inside the page, short of its right margin.
        std::string boxes = Shell("pdftotext -bbox '" + path + "' -");
        size_t page = boxes.find("<page ");
        ASSERT_NE(page, std::string::npos) << boxes;
        double width = Attribute(boxes, page, "width");
        EXPECT_NEAR(width, c.landscape && !c.upright ? 842 : 595, 1);
        int words = 0;
        for (size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
            words++;
            double right = Attribute(boxes, at, "xMax");
            EXPECT_LE(right, width - 36) << boxes.substr(at, boxes.find('\n', at) - at);
        }
        EXPECT_GT(words, 10);
    }
}

}  // namespace
