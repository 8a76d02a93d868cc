/*
 * Lays out report tables and checks where the texts land, mostly on a recording canvas that keeps
 * each operation with its geometry, and in the wide-table tests also in real PDF files read back
 * as text. The fixture owns one table and one report that points to it; a test fills both, hands a
 * canvas and the report to the renderer, then looks up recorded texts by exact match. PDF canvases
 * are closed before the external text tools open the file. The expected coordinates rest on a
 * margin of 54 units on a page 612, 595 or 842 units wide.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "InvoiceFixture.h"
#include "app/render/ReportHeader.h"
#include "app/render/ReportRef.h"
#include "app/render/ReportRender.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "support/TempDir.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

// The empty last entry has no title and ends the list, so the array needs no separate count.
const ReportColumn kColumns[] = {{"顧客", 20, 0, true}, {"地域", 10, 0, false}, {"残高", 12, 1, false}, {}};

class Reports : public InvoiceFixture {
protected:
    // Builds a table of the given number of rows and a report with all three summary pairs set, so
    // a test changes only what it is about. Row 3, for example, holds 顧客3, 関東 and 3000.
    void Fill(int rows) {
        ReportTableReset(table, &profile, kColumns);
        table.framed = true;
        for (int i = 1; i <= rows; i++) {
            std::string name = "顧客" + std::to_string(i), balance = std::to_string(i * 1000);
            ReportAddRow(table, 3, kRowNormal, 0, 0, false, name.c_str(), "関東", balance.c_str());
        }
        report.table = &table;  // its business is the fixture's
        report.title = "顧客一覧";
        report.dateLineLabel = "期間:";
        report.dateLine = "2026年11月";
        const char* labels[3] = {"地域:", "担当:", "並び順:"};
        const char* values[3] = {"全地域", "全員", "名前"};
        for (int k = 0; k < 3; k++) {
            report.summaryLabels[k] = labels[k];
            report.summaryValues[k] = values[k];
        }
    }
    ReportTable table;
    // Holds a pointer to the table above rather than rows of its own, so the table has to be
    // filled and alive whenever this is rendered.
    ReportRef report;
};

TEST_F(Reports, OnePageCarriesItsNumberAndEmptyValuesAreLeftOut) {
    Fill(3);
    // Blanks only the middle pair. Label and value are drawn as one text joined by a space, so a
    // pair that was not left out would show up as the bare label looked for below.
    report.summaryValues[1] = "";
    RecordingLayoutCanvas canvas(612, 792);
    ReportRenderLayout(&canvas, &report);
    EXPECT_EQ(canvas.pagesBegun, 1);
    EXPECT_EQ(canvas.OpenPages(), 0);
    EXPECT_NE(canvas.FindText(" ページ 1"), nullptr);
    EXPECT_NE(canvas.FindText("地域: 全地域"), nullptr);
    EXPECT_EQ(canvas.FindText("担当: "), nullptr);
    EXPECT_NE(canvas.FindText("顧客3"), nullptr);
    // The title stands right-aligned in the right column: 54 + 252 + 14.
    const RecordedOp* title = canvas.FindText("顧客一覧");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->x, 54 + 252 + 14);
    EXPECT_EQ(title->font.size, 18);
}

TEST_F(Reports, HeaderTextsAndTheirParenthesis) {
    Setting("Company", "Number", "T1234567890123");
    RecordingLayoutCanvas pdf(612, 792), print(612, 792);
    RecordingLayoutCanvas::MakePrintFamily(print, 1.0);
    for (RecordingLayoutCanvas* canvas : {&pdf, &print}) {
        // Declared inside the loop because the header call moves y down to the end of what it
        // drew; the second canvas has to start from 54 again to reach the same 88.
        int x = 54, y = 54;
        PdfLayoutDrawReportHeader(canvas, &profile, x, y, false, 0, 0.75);
        const RecordedOp* name = canvas->FindText("オルバンタ商事株式会社");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->width, 252);  // 612 / 2 - 54
        EXPECT_EQ(name->font.size, 12);
        EXPECT_EQ(name->font.weight, 700);
        EXPECT_EQ(canvas->FindText("T1234567890123")->font.size, 11);
        EXPECT_EQ(y, 54 + 12 + 11 + 11);  // no logo, no contact
    }
    struct Case {
        const char* text;
        bool shifted;
    } cases[] = {{"オルバンタ(本社))", true}, {"オルバンタ(本社)  ", true}, {"(株)オルバンタ)", false}, {"オルバンタ", false}};
    // Every text is drawn at 10, so a recorded x above 10 means it was shifted. Trailing spaces
    // after the closing parenthesis do not prevent the shift, while a text that opens with a
    // parenthesis stays at 10 even though it also ends with one.
    for (const Case& c : cases) {
        RecordingLayoutCanvas canvas;
        EXPECT_GT(PdfLayoutDrawHeaderText(&canvas, c.text, 10, 0, 300), 0);
        EXPECT_EQ(canvas.Find(kRecText)->x > 10, c.shifted) << c.text;
    }
}

TEST_F(Reports, ScaleTwoDoublesTheReport) {
    Fill(5);
    // The second page is twice the first in both directions, matching the scale of 2.0, so both
    // layouts have the same room in proportion.
    RecordingLayoutCanvas one(612, 792), two(1224, 1584);
    RecordingLayoutCanvas::MakePrintFamily(one, 1.0);
    RecordingLayoutCanvas::MakePrintFamily(two, 2.0);
    ReportRenderLayout(&one, &report);
    ReportRenderLayout(&two, &report);
    // Texts are paired by their drawing order below, which means something only when both canvases
    // recorded equally many; stopping here also keeps the lookups from returning null.
    ASSERT_EQ(one.CountOf(kRecText), two.CountOf(kRecText));
    for (int i = 0; i < one.CountOf(kRecText); i++) {
        const RecordedOp* a = one.Find(kRecText, i);
        const RecordedOp* b = two.Find(kRecText, i);
        EXPECT_EQ(b->font.size, 2 * a->font.size) << a->text;
        // Font sizes must double exactly, but positions get a tolerance that grows with the
        // distance from the origin: a text at x = 54 may land within 12.32 of 108, one at x = 320
        // within 33.6 of 640.
        EXPECT_NEAR(b->x, 2 * a->x, 8 + 0.08 * a->x) << a->text;
        EXPECT_NEAR(b->y, 2 * a->y, 8 + 0.04 * a->y) << a->text;
    }
}

// The widest report tables: every column, the last one's header too, stays on an
// upright A4 page, and the report's period is printed once.
TEST_F(Reports, WideTablesKeepEveryColumnOnTheUprightPage) {
    const ReportColumn salesByCustomer[] = {
        {"取引先", 10, 0, true}, {"請求書総計", 30, 1, false}, {"入金額合計", 30, 1, false}, {}};
    const ReportColumn invoices[] = {
        {"日付", 11, 0, false},      {"請求書", 7, 0, false}, {"取引先", 7, 0, true},
        {"営業担当者", 11, 0, true}, {"状況", 10, 0, false},  {"送料", 9, 0, false},
        {"税金", 12, 1, false},      {"金額合計", 10, 1, true}, {}};
    // The invoices report asks for the page on its side; upright its columns still fit,
    // though its amounts then wrap.
    struct Case {
        const ReportColumn* columns;
        const char* lastHeader;
        int width;
        // False means the amounts are not checked for wholeness, not that they are required to
        // wrap.
        bool amountsWhole;
    } cases[] = {{salesByCustomer, "入金額合計", 595, true}, {invoices, "金額合計", 595, false},
                 {invoices, "金額合計", 842, true}};
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lastHeader) + " " + std::to_string(c.width));
        ReportTableReset(table, &profile, c.columns);
        table.framed = true;
        // Counts the titled entries before the terminator: 3 for the sales columns, 8 for the
        // invoices.
        int n = 0;
        while (c.columns[n].title) n++;
        std::vector<const char*> texts(n, "値");
        texts[n - 1] = "¥1,234,567";
        // Added after the amount has replaced the last of the n cells, so the null follows the
        // cells and is not one of them.
        texts.push_back(nullptr);
        for (int i = 1; i <= 3; i++) ReportAddRowTexts(table, n, kRowNormal, 0, 0, false, texts.data());
        // The period is put into the table's subtitle and the report's date line points at that
        // same buffer, so the renderer can reach it by two ways. The count of one below fails if
        // both are printed.
        snprintf(table.subtitle, sizeof table.subtitle, "期間：2026/01/01～2026/03/31");
        report = ReportRef();
        report.table = &table;
        report.title = "報告書";
        report.dateLine = table.subtitle;
        RecordingLayoutCanvas canvas(float(c.width), float(c.width == 595 ? 842 : 595));
        ReportRenderLayout(&canvas, &report);
        const RecordedOp* last = canvas.FindText(c.lastHeader);
        ASSERT_TRUE(last);
        // The right edge of the last header may reach 541.5 on the upright page and 788.5 on the
        // wide one; the half unit is slack.
        EXPECT_LE(last->x + last->width, c.width - 54 + 0.5);
        for (int i = 0; i < canvas.CountOf(kRecText); i++) {
            const RecordedOp* op = canvas.Find(kRecText, i);
            EXPECT_LE(op->x, c.width - 54) << op->text;
        }
        int periods = 0;
        for (int i = 0; i < canvas.CountOf(kRecText); i++)
            periods += std::string(canvas.Find(kRecText, i)->text).find("2026/01/01") != std::string::npos;
        EXPECT_EQ(periods, 1);

        // The PDF itself, read back as text.
        std::string path = dir.Sub("wide.pdf");
        {
            // The orientation follows the case's width, so the file has the same shape as the
            // recording canvas above. The enclosing block ends the canvas's life before the file
            // is read.
            LPdfPageCanvas pdf(path.c_str(), 5, c.width == 595 ? 0 : 1, 72);
            ASSERT_TRUE(pdf.IsValid());
            ReportRenderPdf(&pdf, &report);
            ASSERT_TRUE(pdf.Close());
        }
        std::string text = rendertest::PdfText(path);
        EXPECT_NE(text.find(c.lastHeader), std::string::npos) << text;
        // An amount broken over two lines would not be found as one run of digits in the extracted
        // text.
        if (c.amountsWhole) EXPECT_NE(text.find("1,234,567"), std::string::npos) << text;
        size_t first = text.find("2026/01/01");
        ASSERT_NE(first, std::string::npos) << text;
        // Searching again from one byte past the first match shows that the period has no second
        // occurrence.
        EXPECT_EQ(text.find("2026/01/01", first + 1), std::string::npos) << text;
    }
}

// Columns measured from their contents: a long Japanese name stays on one line and the
// amounts stay whole on an upright page, while every word keeps inside the margin.
TEST_F(Reports, NamesKeepToOneLineWhereThePageAllows) {
    const ReportColumn invoices[] = {
        {"日付", 11, 0, false},      {"請求書", 7, 0, false}, {"取引先", 7, 0, true},
        {"営業担当者", 11, 0, true}, {"状況", 10, 0, false},  {"送料", 9, 0, false},
        {"税金", 12, 1, false},      {"金額", 10, 1, true},   {}};
    ReportTableReset(table, &profile, invoices);
    table.framed = true;
    for (const char* name : {"株式会社オルバンタ商事東京本店", "山田商店"})
        ReportAddRow(table, 8, kRowNormal, 0, 0, false, "2026/11/20", "10001", name, "佐藤花子", "未払い", "¥0",
                     "¥112,345", "¥1,234,567");
    report = ReportRef();
    report.table = &table;
    report.title = "請求書";
    testsupport::TempDir dir;
    // On its side the page holds every content on one line; upright, the texts wrap
    // before the amounts do.
    for (int orientation : {1, 0}) {
        SCOPED_TRACE(orientation);
        std::string path = dir.Sub("names.pdf");
        {
            LPdfPageCanvas pdf(path.c_str(), 5, orientation, 72);
            ASSERT_TRUE(pdf.IsValid());
            ReportRenderPdf(&pdf, &report);
            ASSERT_TRUE(pdf.Close());
        }
        std::string text = rendertest::PdfText(path);
        // Amounts must be whole in both orientations; the long name, the person, the header and
        // the date join the list only for the page on its side, since upright they may wrap.
        std::vector<const char*> whole = {"¥1,234,567", "¥112,345"};
        if (orientation == 1) whole.insert(whole.end(), {"株式会社オルバンタ商事東京本店", "佐藤花子", "営業担当者", "2026/11/20"});
        for (const char* part : whole) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
        std::string html = rendertest::BoxHtml(path);
        // The width comes from the PDF itself, so one margin check serves both orientations.
        double width = rendertest::ParsePageWidth(html);
        for (const rendertest::PageWord& w : rendertest::ParseWords(html))
            EXPECT_LE(w.xMax, width - 54 + 0.5) << w.text;
    }
}

}  // namespace
