/*
 * Runs print jobs against a backend that writes a PDF instead of using a printer. LPrintDocument
 * shows the page setup to a page source, lets the backend's dialog change the choice, and has the
 * source draw its pages on a printer canvas. The source and the backend used here record what they
 * are given, and the tests compare those records, the returned setup and the finished file.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "RunTool.h"
#include "TestPages.h"
#include "framework/platform/LPageSetup.h"
#include "framework/platform/LPageSource.h"
#include "framework/platform/LPrintBackend.h"
#include "framework/platform/LPrinterPageCanvas.h"
#include "support/TempDir.h"

namespace {

class ThreePages : public LPageSource {
public:
    bool OnPageSetup(LWindow*, LPageSetup* setup) override {
        // Copied because a default job takes no setup from the test, so this is where its values
        // can be seen.
        seen = *setup;
        // Returning false makes LPrintDocument fail without a page being drawn.
        return accept;
    }
    void RenderPages(LPrinterPageCanvas* canvas) override {
        // Read before the first page is drawn, so it is the font the canvas starts with.
        fontSize = canvas->GetPaintContext()->font.GetPointSize();
        // Draws the same three pages whatever range was chosen; the source does not look at the
        // range itself.
        for (int p = 1; p <= 3; p++) {
            canvas->BeginPage();
            testsupport::DrawInvoicePage(canvas->GetPaintContext(), p, 5);
            canvas->EndPage();
        }
        openAfter = canvas->openPages;
        begun = canvas->pagesBegun;
    }
    bool accept = true;
    LPageSetup seen;
    int openAfter = -1, begun = 0;
    float fontSize = 0;
};

// A file backend whose "dialog" picks a page range, as a user would.
class ChoosingBackend : public LPdfFilePrintBackend {
public:
    ChoosingBackend(const char* path, int first, int last) : LPdfFilePrintBackend(path), m_first(first), m_last(last) {}
    bool RunPrintDialog(LWindow* parent, LPrintChoice* choice) override {
        // Saved before the range is overwritten, so it holds what the job asked for, including the
        // paper size.
        requested = *choice;
        choice->firstPage = m_first;
        choice->lastPage = m_last;
        return LPdfFilePrintBackend::RunPrintDialog(parent, choice);
    }
    LPrintChoice requested;

private:
    int m_first, m_last;
};

std::string PdfInfo(const std::string& path) {
    std::string info;
    // If the tool cannot be started, info stays empty and the searches made by the caller fail.
    testsupport::RunTool({"pdfinfo", path}, &info);
    return info;
}

}  // namespace

TEST(PrinterPageCanvas, DefaultJobPrintsA4ToTheFileBackend) {
    testsupport::TempDir dir;
    std::string path = dir.Sub("printed.pdf");
    LPdfFilePrintBackend backend(path.c_str());
    ThreePages source;
    ASSERT_TRUE(LPrintDocumentDefault(&source, &backend));
    EXPECT_EQ(backend.PagesWritten(), 3);
    EXPECT_EQ(source.openAfter, 0);
    EXPECT_EQ(source.begun, 3);
    // The starting font is 11 units high, converted to points by the height per point.
    EXPECT_NEAR(source.fontSize, 11 / LGuiFontGetHeightPerPoint(), 1e-4);
    EXPECT_EQ(source.seen.paperKind, 5);
    EXPECT_FLOAT_EQ(source.seen.paperWidthMm, 210);
    EXPECT_TRUE(source.seen.paperKnown && source.seen.imageableKnown);
    EXPECT_EQ(source.seen.copies, 1);
    EXPECT_EQ(source.seen.firstPage, 1);
    EXPECT_EQ(source.seen.lastPage, kPrintLastPageToEnd);
    std::string info = PdfInfo(path);
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    // The page keeps its fractions here: 210 / 25.4 * 72 = 595.276 points, while option 0 of the
    // PDF canvas rounds to 595.
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
}

TEST(PrinterPageCanvas, ChosenPagesStayInsideTheRequestedRange) {
    struct Case {
        // The job asks for pages 2 to 5. A choice of 1 to 9 is cut to 2 to 5, 4 to 4 lies inside
        // and stays, and 7 to 9 lies wholly beyond the end, so both ends become 5.
        int chosenFirst, chosenLast, first, last;
    } cases[] = {{1, 9, 2, 5}, {4, 4, 4, 4}, {7, 9, 5, 5}};
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        ChoosingBackend backend(dir.Sub("range.pdf").c_str(), c.chosenFirst, c.chosenLast);
        ThreePages source;
        LPageSetup setup;
        setup.firstPage = 2;
        setup.lastPage = 5;
        ASSERT_TRUE(LPrintDocument(nullptr, &setup, &source, &backend));
        // The limited range is written back into the caller's setup.
        EXPECT_EQ(setup.firstPage, c.first);
        EXPECT_EQ(setup.lastPage, c.last);
    }
}

TEST(PrinterPageCanvas, PaperKindsAndRefusals) {
    testsupport::TempDir dir;
    {
        ChoosingBackend backend(dir.Sub("ledger.pdf").c_str(), 1, 1);
        ThreePages source;
        LPageSetup setup;
        setup.paperKind = 21;
        ASSERT_TRUE(LPrintDocument(nullptr, &setup, &source, &backend));
        // 792 points are 11 inches, or 279.4 mm. The tolerance demands the exact inch size: a
        // width rounded to 279 mm would give 790.9 points.
        EXPECT_NEAR(backend.requested.paperWidthMm / 25.4 * 72, 792, 1e-6);
        EXPECT_NEAR(backend.requested.paperHeightMm / 25.4 * 72, 1224, 1e-6);
    }
    {
        LPdfFilePrintBackend backend(dir.Sub("none.pdf").c_str());
        ThreePages source;
        LPageSetup setup;
        setup.paperKind = 0;  // no paper: nothing printed
        EXPECT_FALSE(LPrintDocument(nullptr, &setup, &source, &backend));
        source.accept = false;
        // A fresh setup with its default paper, so the source's refusal is the one reason for this
        // job to fail.
        LPageSetup refused;
        EXPECT_FALSE(LPrintDocument(nullptr, &refused, &source, &backend));
        // RenderPages would have set this to 3, so neither job reached it.
        EXPECT_EQ(source.begun, 0);
        EXPECT_TRUE(testsupport::ReadFile(dir.Sub("none.pdf")).empty());
    }
    // No printer installed: a clear failure.
    ThreePages source;
    EXPECT_FALSE(LPrintDocumentDefault(&source));
}
