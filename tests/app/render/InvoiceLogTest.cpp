/*
 * Checks how an invoice's log, and an invoice under extreme settings, is split over pages. A test
 * first stores an invoice record, then lays it out on a recording canvas and reads the recorded
 * operations back; the long log is also printed to a PDF whose text is extracted. Settings last
 * for the rest of a test, so the order of writing, changing a setting and rendering matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "InvoiceFixture.h"
#include "app/render/InvoiceLogPrint.h"
#include "app/render/InvoicePdf.h"
#include "app/render/LInvoiceLogPageSource.h"
#include "framework/platform/LPrintBackend.h"
#include "framework/platform/LPrinterPageCanvas.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "support/DefaultPrint.h"

namespace {

class InvoiceLog : public InvoiceFixture {
protected:
    // The lambda captures nothing, so the text reaches it through a static string. That string has
    // to be assigned before WriteInvoice runs the lambda.
    void WithLog(const char* id, const std::string& log) {
        std::string copy = log;
        static std::string pending;
        pending = copy;
        WriteInvoice(id, 1, [](LRecord& r) { r.SetString("InvLog", pending.c_str()); });
    }
};

TEST_F(InvoiceLog, EmptyOrMissingLogIsOneBlankPage) {
    WithLog("8001", "");
    for (const char* id : {"8001", "no-such-invoice"}) {
        RecordingLayoutCanvas canvas;
        RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0);
        DocumentRef ref = Ref(id);
        InvoiceLogRenderLayout(&canvas, &ref);
        EXPECT_EQ(canvas.pagesBegun, 1) << id;
        EXPECT_EQ(canvas.OpenPages(), 0) << id;
        EXPECT_EQ(canvas.CountOf(kRecText), 0) << id;
    }
}

TEST_F(InvoiceLog, LongLogContinuesAtTheTopInOrder) {
    std::string log;
    std::vector<std::string> lines;
    for (int i = 1; i <= 300; i++) {
        // The day runs from 10 to 29 (i = 19 gives 29, i = 20 gives 10), so it stays two digits
        // wide. The number at the end makes every line unique, which exposes a lost, repeated or
        // swapped line.
        lines.push_back("2026-11-" + std::to_string(10 + i % 20) + " 10:00 印刷済み " + std::to_string(i));
        log += lines.back() + "\r\n";
    }
    WithLog("8002", log);
    RecordingLayoutCanvas canvas;
    RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0);
    DocumentRef ref = Ref("8002");
    InvoiceLogRenderLayout(&canvas, &ref);
    ASSERT_GE(canvas.pagesBegun, 5);
    EXPECT_EQ(canvas.OpenPages(), 0);
    // One text per page: the first 0.2 inch under the top margin, the others at it.
    ASSERT_EQ(canvas.CountOf(kRecText), canvas.pagesBegun);
    // At 72 units per inch the 0.2 inch is 14.4 units, recorded as 14.
    EXPECT_EQ(canvas.Find(kRecText, 0)->y, 54 + 14);
    for (int page = 1; page < canvas.pagesBegun; page++) EXPECT_EQ(canvas.Find(kRecText, page)->y, 54);
    // On paper: every line once, in order, and no page footer.
    std::string path = out.Sub("log.pdf");
    {
        // The inner block destroys the source and the backend before pdftotext opens the file.
        LPdfFilePrintBackend file(path.c_str());
        LInvoiceLogPageSource source(&ref);
        ASSERT_TRUE(testsupport::PrintWithDefaultSetup(&source, &file));
        EXPECT_GE(file.PagesWritten(), 5);
    }
    std::string command = "pdftotext -raw '" + path + "' '" + path + ".txt'";
    ASSERT_EQ(system(command.c_str()), 0);
    std::string text = testsupport::ReadFile(path + ".txt");
    std::vector<std::string> got;
    std::string line;
    for (char c : text) {
        // pdftotext ends a page with a form feed, so that ends a line too. Empty lines are
        // dropped, which keeps page breaks out of the comparison.
        if (c == '\n' || c == '\f') {
            if (!line.empty()) got.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    EXPECT_EQ(got, lines);
    EXPECT_EQ(text.find("ページ"), std::string::npos);
    EXPECT_EQ(canvas.CountOf(kRecFill), 0);  // no border, no footer bar
}

// Whatever the fonts, margins or text, every page takes something, so rendering ends.
TEST_F(InvoiceLog, BoundedPagesForHugeFontsNoRoomAndUnbrokenText) {
    WithLog("8003", std::string(100000, 'x'));
    {
        RecordingLayoutCanvas canvas;
        RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0);
        DocumentRef ref = Ref("8003");
        InvoiceLogRenderLayout(&canvas, &ref);
        EXPECT_EQ(canvas.OpenPages(), 0);
        EXPECT_GT(canvas.pagesBegun, 1);
        EXPECT_LE(canvas.pagesBegun, 100);
    }
    // A page box of zero height: 5.85 inches of margin on a 842-unit page.
    Setting("Options", "MarginTopBottom", "5.85");
    // Its notes, footer and custom fields flow over pages too.
    WriteInvoice("8004", 20, [](LRecord& r) {
        std::string footer;
        for (int i = 1; i <= 40; i++) footer += "フッター行" + std::to_string(i) + "\n";
        r.SetString("CommonFootNotes", footer.c_str());
        r.SetString("CommonNotes", footer.c_str());
        r.SetInt("CustomFieldsBottomCount", 3);
        for (int i = 1; i <= 3; i++) {
            r.SetString(("CustomFieldsBottomName" + std::to_string(i)).c_str(), "項目");
            r.SetString(("CustomFieldsBottomValue" + std::to_string(i)).c_str(), "値");
        }
    });
    // The margins take 5.85 * 72 = 421.2 units each, 842.4 together, slightly more than the page's
    // 842.
    for (const char* id : {"8003", "8004"}) {
        SCOPED_TRACE(id);
        RecordingLayoutCanvas canvas;
        RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0);
        DocumentRef ref = Ref(id);
        // The fourth character picks the renderer: 8003 goes through the log layout, 8004 through
        // the invoice layout.
        if (id[3] == '3')
            InvoiceLogRenderLayout(&canvas, &ref);
        else
            InvoiceRenderLayout(&canvas, &ref, 0);
        EXPECT_EQ(canvas.OpenPages(), 0);
        EXPECT_LE(canvas.pagesBegun, id[3] == '3' ? 2000 : 200);  // a line a page at worst
    }
    // A 2000-point template text on paper.
    Setting("Options", "MarginTopBottom", "0.75");
    // The margin is back at 0.75 inch, so only the font sizes are extreme here.
    for (const char* key : {"OtherTextFontSize", "GlobalFontSize", "TableHeadingTextFontSize", "BodyTextFontSize"})
        Setting("InvoiceStyle", key, "2000");
    RecordingLayoutCanvas canvas;
    RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0);
    DocumentRef ref = Ref("8004");
    InvoiceRenderLayout(&canvas, &ref, 0);
    EXPECT_EQ(canvas.OpenPages(), 0);
    EXPECT_LE(canvas.pagesBegun, 80);
    // A020 is the code of the last of the 20 rows: the table was drawn to its end, not cut off to
    // keep the page count low.
    EXPECT_NE(canvas.FindText("A020"), nullptr);
}

}  // namespace
