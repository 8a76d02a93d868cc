// The statement on pages: the print family draws what the PDF family draws, the PDF
// carries the words, page footers and comments across pages, and a statement printed
// to a CUPS queue reads like its PDF.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "StatementFixture.h"
#include "app/render/LStatementPageSource.h"
#include "app/render/PaintLayoutCanvas.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/StatementRender.h"
#include "fakes/CupsTestServer.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LPageSetup.h"
#include "framework/platform/LPrinterPageCanvas.h"
#include "support/DefaultPrint.h"

namespace {

using rendertest::AllFontsEmbedded;
using rendertest::Has;
using rendertest::PageCount;
using rendertest::PdfText;
using statementtest::At;

// LongStatement and YearRef supply a statement of several pages, and Pdf writes any reference to a
// file with settings that make the bytes repeatable.
class StatementPages : public statementtest::StatementFixture {
protected:
    // A customer with invoices on 48 distinct days of 2026 and payments between them,
    // and comments longer than a page.
    void LongStatement() {
        Customer("Long", {{"OpeningBalance", "5000"}});
        char id[32], date[32], total[32];
        for (int i = 0; i < 48; i++) {
            snprintf(id, sizeof id, "L%02d", i);
            // Four invoices a month on days 1, 8, 15 and 22: i = 47 gives month 1 + 11 = 12 and
            // day 1 + 3 * 7 = 22.
            snprintf(date, sizeof date, "2026-%02d-%02d", 1 + i / 4, 1 + (i % 4) * 7);
            snprintf(total, sizeof total, "%d", 1000 + i);
            Write("Invoices", id, "Long", date, {{"Total", total}});
            if (i % 6 == 0) {
                // The invoice is already written, so its buffers can be reused. Each sixth invoice
                // gets a payment one day later: for i = 6 the invoice is of 15 February and the
                // payment of the 16th.
                snprintf(id, sizeof id, "M%02d", i);
                snprintf(date, sizeof date, "2026-%02d-%02d", 1 + i / 4, 2 + (i % 4) * 7);
                Write("Payments", id, "Long", date, {{"Amount", "2000"}, {"PayRefNumber", id}});
            }
        }
        std::string comments;
        // The lines are numbered so that a test can find the pages on which the comments begin and
        // end.
        for (int i = 1; i <= 80; i++) comments += "ご愛顧ありがとうございます。コメント行" + std::to_string(i) + "\n";
        // This setting belongs to the business, not to the customer, so statements of other
        // customers drawn afterwards carry the comments too.
        Setting("Statement", "CommentsText", comments.c_str());
    }
    StatementRef YearRef(const char* customer) {
        // Keeps the sorted, ascending reference but widens November to the whole year, since
        // LongStatement spreads its invoices over twelve months.
        StatementRef ref = Ref(customer, true, true);
        ref.periodStart = At(2026, 1, 1);
        ref.periodEnd = At(2026, 12, 31, 23, 59, 59);
        return ref;
    }
    std::string Pdf(const StatementRef& ref, const std::string& name) {
        std::string path = out.Sub(name);
        LPdfPageCanvas pdf(path.c_str(), 5, 0, 72);
        EXPECT_TRUE(pdf.IsValid());
        // A fixed date, because the current time would make two files of the same statement
        // differ.
        pdf.SetCreationDate("2026-12-01T00:00:00Z");
        StatementRenderPdf(&pdf, &ref);
        EXPECT_EQ(pdf.openPages, 0);
        // The file is complete only once closed, and callers read it from the returned path. The
        // checks here are EXPECTs because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(pdf.Close());
        return path;
    }
};

// Leaves out the operations that only change the canvas state, so the two families are compared by
// what they draw and not by how they position it.
bool Drawn(int kind) { return kind != kRecSave && kind != kRecRestore && kind != kRecTranslate; }

// The PDF family moves a text holding ")" with more after it one ")" width right.
bool ParenShifted(const char* text) {
    const char* paren = strchr(text, ')');
    // True for "a)b" and false for "a)", where nothing follows the first parenthesis.
    return paren && paren[1];
}

TEST_F(StatementPages, PrintFamilyDrawsThePdfPages) {
    LongStatement();
    Setting("InvoiceStyle", "GlobalHeaderStyle", "1");
    Setting("InvoiceStyle", "FooterBorderStyle", "8");
    StatementRef ref = YearRef("Long");
    RecordingLayoutCanvas pdf, print;
    // At scale 1 the print family's coordinates can be compared with the PDF's directly, without
    // conversion.
    RecordingLayoutCanvas::MakePrintFamily(print, 1.0);
    StatementRenderLayout(&pdf, &ref, 0);
    StatementRenderLayout(&print, &ref, 0);
    // With a single page the comparison would not cover page breaks.
    ASSERT_GE(pdf.pagesBegun, 2);
    EXPECT_EQ(print.pagesBegun, pdf.pagesBegun);
    EXPECT_EQ(pdf.OpenPages(), 0);
    EXPECT_EQ(print.OpenPages(), 0);
    std::vector<RecordedOp> a, b;
    for (size_t i = 0; i < pdf.Count(); i++)
        if (Drawn(pdf[i].kind)) a.push_back(pdf[i]);
    for (size_t i = 0; i < print.Count(); i++)
        if (Drawn(print[i].kind)) b.push_back(print[i]);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        SCOPED_TRACE(std::to_string(i) + " " + a[i].text);
        // A different kind means the two lists are out of step, and comparing further entries
        // would only repeat that failure.
        ASSERT_EQ(a[i].kind, b[i].kind);
        // Only x is exempt for shifted texts; their y, width, wording and font size must still
        // agree.
        if (!ParenShifted(a[i].text)) EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].width, b[i].width);
        EXPECT_STREQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].font.size, b[i].font.size);
    }
    // At scale 2 every position and font height doubles.
    RecordingLayoutCanvas two(1190, 1684);
    // The canvas of 1190 by 1684 is twice 595 by 842, A4 in points, so paper and content grow
    // together and the page count must not change.
    RecordingLayoutCanvas::MakePrintFamily(two, 2.0);
    StatementRenderLayout(&two, &ref, 0);
    EXPECT_EQ(two.pagesBegun, print.pagesBegun);
    const RecordedOp* title1 = print.FindText("明細書");
    const RecordedOp* title2 = two.FindText("明細書");
    ASSERT_TRUE(title1 && title2);
    // Positions may be off by up to 2 units from rounding; the font height has to double exactly.
    EXPECT_NEAR(title2->y, 2 * title1->y, 2);
    EXPECT_EQ(title2->font.size, 2 * title1->font.size);
}

TEST_F(StatementPages, PdfWordsFootersAndComments) {
    LedgerBusiness();
    // Drawn before LongStatement stores its 80 comment lines, which would push this statement past
    // one page.
    std::string one = Pdf(Ref("Yamada"), "one.pdf");
    ASSERT_EQ(PageCount(one), 1);
    std::string text = PdfText(one);
    for (const char* word : {"明細書", "日付", "請求書", "請求品目", "状況", "請求額", "入金額", "残高", "開始日：",
                             "期首残高：", "合計"})
        EXPECT_TRUE(Has(text, word)) << word;
    // The closing balance: 3800 brought forward, plus the invoice's 10000 and the refund's 700,
    // less 3400 of payments and 1500 of credit, is 9600.
    EXPECT_TRUE(Has(text, Money(9600))) << text;
    EXPECT_FALSE(Has(text, "ページ")) << "a one-page statement has an empty page footer";

    LongStatement();
    std::string longer = Pdf(YearRef("Long"), "long.pdf");
    int pages = PageCount(longer);
    ASSERT_GE(pages, 2);
    int firstComment = 0, lastComment = 0;
    for (int page = 1; page <= pages; page++) {
        SCOPED_TRACE(page);
        std::string p = PdfText(longer, page);
        EXPECT_TRUE(Has(p, "ページ " + std::to_string(page)));
        if (Has(p, "コメント行1\n") || Has(p, "コメント行1 ")) firstComment = page;
        if (Has(p, "コメント行80")) lastComment = page;
    }
    EXPECT_GT(firstComment, 0);
    EXPECT_GT(lastComment, firstComment) << "the comments continue on the next page";
    std::string fonts;
    EXPECT_TRUE(AllFontsEmbedded(longer, &fonts)) << fonts;
    rendertest::ExpectGoldenPage(longer, 1, out.Sub("long1"), "statement-page1.png");
    rendertest::ExpectGoldenPage(longer, 2, out.Sub("long2"), "statement-page2.png");
}

// A file that cannot be opened reads as empty, so callers comparing two results should also check
// that there is something in them.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A batch measures each repeated text once per thread; a statement written after
// others (its texts measured for them, in other fonts and widths) is byte for byte the
// one drawn on a plain canvas that measures every text.
TEST_F(StatementPages, AStatementAfterOthersIsTheOneMeasuredAfresh) {
    LedgerBusiness();
    LongStatement();
    Setting("Statement", "CommentsFontSize", "1");
    StatementRef longRef = YearRef("Long");
    std::string plain = out.Sub("plain.pdf");
    {
        LPdfPageCanvas pdf(plain.c_str(), 5, 0, 72);
        // The same date as in Pdf, without which the byte comparison below would fail.
        pdf.SetCreationDate("2026-12-01T00:00:00Z");
        // Draws through a layout canvas made here instead of calling StatementRenderPdf, which
        // gives the reference file that the others are held against.
        PaintLayoutCanvas layout(&pdf);
        StatementRenderLayout(&layout, &longRef, time(nullptr));
        ASSERT_TRUE(pdf.Close());
    }
    std::string afterOthers, again;
    // A new thread starts with no texts measured, so what it has kept by the second statement
    // comes from the first one alone. The join has to come before the strings are read.
    std::thread([&] {
        Pdf(Ref("Yamada"), "first.pdf");
        afterOthers = FileBytes(Pdf(longRef, "after.pdf"));
        // The third run meets its own texts already measured, where the second met mostly those of
        // another customer.
        again = FileBytes(Pdf(longRef, "again.pdf"));
    }).join();
    std::string expected = FileBytes(plain);
    ASSERT_GT(expected.size(), 1000u);
    // Compared inside EXPECT_TRUE so that a failure does not print two whole PDFs.
    EXPECT_TRUE(expected == afterOthers);
    EXPECT_TRUE(expected == again);
    EXPECT_GE(PageCount(plain), 2);
}

TEST_F(StatementPages, ZeroOpeningBalanceHasNoDetailsRow) {
    Customer("Zero", {});
    // The only record lies within the period and the customer has no OpeningBalance, so nothing is
    // brought forward.
    Write("Invoices", "Z1", "Zero", "2026-11-10", {{"Total", "100"}});
    StatementRef ref = Ref("Zero");
    RecordingLayoutCanvas canvas;
    StatementRenderLayout(&canvas, &ref, 0);
    EXPECT_TRUE(canvas.FindText("開始日："));
    EXPECT_TRUE(canvas.FindText("終了日："));
    // Only the opening balance's row goes; the start and end dates stay.
    EXPECT_FALSE(canvas.FindText("期首残高："));
}

TEST_F(StatementPages, PrintedToTheQueue) {
    LedgerBusiness();
    testfakes::CupsTestServer server;
    std::string error, queueFile;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_TRUE(server.AddFileQueue("orvanta", &queueFile, &error)) << error;
    // The queue has to exist and be the default before printing, since the print below names no
    // printer.
    ASSERT_TRUE(server.SetDefault("orvanta"));
    StatementRef ref = Ref("Yamada");
    LStatementPageSource source(&ref);
    // The cast relies on the default backend being the CUPS one.
    auto* cups = static_cast<LCupsPrintBackend*>(LPrintBackendGetDefault());
    // The queue's file is read as soon as printing returns, so the backend gets up to 30 seconds
    // to wait for the job.
    cups->SetJobWaitMs(30000);
    ASSERT_TRUE(testsupport::PrintWithDefaultSetup(&source)) << cups->LastError() << server.ErrorLog();
    std::string printed = PdfText(queueFile);
    for (const char* word : {"明細書", "日付", "請求書", "請求品目", "状況", "請求額", "入金額", "残高"})
        EXPECT_TRUE(Has(printed, word)) << word;
    EXPECT_TRUE(Has(printed, Money(9600))) << printed;
    server.Stop();
}

}  // namespace
