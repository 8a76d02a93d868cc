/*
 * Writes PDF files through LPdfPageCanvas and reads them back with poppler's command line tools,
 * so page size, text, fonts and dates are judged from the finished file. A canvas is opened on a
 * path, each page is drawn between BeginPage and EndPage, and Close completes the file before a
 * tool opens it. Other checks look at the canvas itself: its size in units for a paper choice, and
 * its refusals when the choice or the path cannot be used.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "RunTool.h"
#include "TestPages.h"
#include "framework/platform/LPaperSizeTable.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "support/TempDir.h"

using testsupport::RunTool;

namespace {

constexpr const char* kFixedDate = "2024-04-01T09:30:00";

bool WriteInvoicePdf(const std::string& path, int pages, int rows = 20) {
    LPdfPageCanvas canvas(path.c_str(), 0);
    if (!canvas.IsValid()) return false;
    // Pinned because the creation date goes into the file; with the current time, two runs would
    // not give equal bytes.
    canvas.SetCreationDate(kFixedDate);
    for (int p = 1; p <= pages; p++) {
        if (!canvas.BeginPage()) return false;
        testsupport::DrawInvoicePage(canvas.GetPaintContext(), p, rows);
        if (!canvas.EndPage()) return false;
    }
    return canvas.Close();
}

// Returns the value of the first line that begins with the name and a colon, without the padding.
// For "Pages:" followed by blanks and 2, the search for the value starts at index 6, just past the
// colon, and gives "2". A missing field and a blank value both give an empty string.
std::string Field(const std::string& info, const std::string& name) {
    std::istringstream in(info);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) {
            size_t v = line.find_first_not_of(' ', name.size() + 1);
            return v == std::string::npos ? "" : line.substr(v);
        }
    return "";
}

}  // namespace

TEST(PdfPageCanvas, TwoPageDocumentReadsBack) {
    testsupport::TempDir dir;
    std::string path = dir.Sub("invoice.pdf");
    ASSERT_TRUE(WriteInvoicePdf(path, 2));

    std::string info;
    ASSERT_TRUE(RunTool({"pdfinfo", path}, &info));
    EXPECT_EQ(Field(info, "Title"), "Solquen PDF File");
    EXPECT_EQ(Field(info, "Creator"), "Solquen");
    EXPECT_EQ(Field(info, "Pages"), "2");
    // A prefix test, since pdfinfo may add a paper name after the size. 210 mm is 595.28 points
    // and 297 mm is 841.89, which the canvas rounds to 595 and 842.
    EXPECT_EQ(Field(info, "Page size").rfind("595 x 842 pts", 0), 0u) << Field(info, "Page size");

    std::string text;
    ASSERT_TRUE(RunTool({"pdftotext", "-enc", "UTF-8", path, "-"}, &text));
    for (const char* expected : {"請求書", "株式会社オルヴァンタ 御中", "Page 2", "品目 20 事務用品一式", "合計 ¥123,456"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    std::string fonts;
    ASSERT_TRUE(RunTool({"pdffonts", path}, &fonts));
    std::istringstream in(fonts);
    std::string line;
    int fontLines = 0;
    std::getline(in, line);
    std::getline(in, line);  // header and rule
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        fontLines++;
        // Columns: name type encoding emb sub uni object; "emb" is the fourth from the end.
        std::istringstream cols(line);
        std::vector<std::string> c;
        // Split on blanks, so a type such as "CID TrueType" takes two words. Counting from the end
        // keeps that from shifting the columns of interest.
        for (std::string w; cols >> w;) c.push_back(w);
        ASSERT_GE(c.size(), 7u) << line;
        // The object column prints as two words, number and generation, so the last five words are
        // emb, sub, uni and those two. With eight words, index 3 is emb.
        EXPECT_EQ(c[c.size() - 5], "yes") << line;
    }
    EXPECT_GE(fontLines, 2);  // Latin and Japanese faces
    EXPECT_NE(fonts.find("IPAex"), std::string::npos);
}

TEST(PdfPageCanvas, FixedCreationDateMakesOutputReproducible) {
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteInvoicePdf(dir.Sub("a.pdf"), 1));
    ASSERT_TRUE(WriteInvoicePdf(dir.Sub("b.pdf"), 1));
    std::string a = testsupport::ReadFile(dir.Sub("a.pdf")), b = testsupport::ReadFile(dir.Sub("b.pdf"));
    ASSERT_FALSE(a.empty());
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print two whole PDF files.
    EXPECT_TRUE(a == b);
    std::string info;
    ASSERT_TRUE(RunTool({"pdfinfo", "-isodates", dir.Sub("a.pdf")}, &info));
    EXPECT_EQ(Field(info, "CreationDate").rfind("2024-04-01T09:30:00", 0), 0u) << Field(info, "CreationDate");
}

TEST(PdfPageCanvas, PaperOptionsAndKinds) {
    testsupport::TempDir dir;
    struct Case {
        // Sizes are in canvas units, rounded to the nearest whole one. Option 5 has 600 units per
        // inch: 216 mm / 25.4 * 600 = 5102.4 gives 5102, and 279 mm gives 6590.6, so 6591. Option
        // 29 has 96 per inch: 80 mm gives 302.4, so 302.
        int option;
        bool valid;
        float unitsPerInch, width, height;
    } cases[] = {
        {0, true, 72, 595, 842},         {5, true, 600, 5102, 6591}, {12, true, 72, 842, 595},
        {24, true, 72, 420, 595},         {-1, false, 0, 0, 0},       {30, false, 0, 0, 0},
        {25, true, 72, 298, 420},       {29, true, 96, 302, 18898},
    };
    for (const Case& c : cases) {
        std::string path = dir.Sub("option" + std::to_string(c.option) + ".pdf");
        LPdfPageCanvas canvas(path.c_str(), c.option);
        EXPECT_EQ(canvas.IsValid(), c.valid) << c.option;
        EXPECT_EQ(canvas.unitsPerInch, c.unitsPerInch) << c.option;
        EXPECT_EQ(canvas.pageWidth, c.width) << c.option;
        EXPECT_EQ(canvas.pageHeight, c.height) << c.option;
        if (!c.valid) {
            // A canvas with an unknown option has zero sizes, refuses pages and leaves nothing
            // readable at its path.
            EXPECT_FALSE(canvas.BeginPage());
            EXPECT_FALSE(canvas.Close());
            EXPECT_TRUE(testsupport::ReadFile(path).empty());
        }
    }
    // Web output: A4 at 150 units per inch is still an A4 page; an unknown kind is A4.
    std::string path = dir.Sub("web.pdf");
    {
        LPdfPageCanvas canvas(path.c_str(), kPaperKindUnknown, 0, 150);
        ASSERT_TRUE(canvas.IsValid());
        // 210 / 25.4 * 150 = 1240.2 and 297 / 25.4 * 150 = 1753.9, rounded to whole units.
        EXPECT_EQ(canvas.pageWidth, 1240);
        EXPECT_EQ(canvas.pageHeight, 1754);
        ASSERT_TRUE(canvas.BeginPage());
        canvas.GetPaintContext()->DrawTextF("Web", 0, 0, 0, 0, 100, 100, 400, 100, true);
        ASSERT_TRUE(canvas.EndPage());
        EXPECT_EQ(canvas.openPages, 0);
        EXPECT_TRUE(canvas.Close());
    }
    std::string info;
    ASSERT_TRUE(RunTool({"pdfinfo", path}, &info));
    // The width comes from the rounded units: 1240 / 150 * 72 = 595.2 points, slightly under the
    // exact 595.28.
    EXPECT_EQ(Field(info, "Page size").rfind("595.2", 0), 0u) << Field(info, "Page size");
    LPdfPageCanvas landscape(dir.Sub("ledger.pdf").c_str(), 20, 1, 72);
    EXPECT_EQ(landscape.pageWidth, 1225);
    EXPECT_EQ(landscape.pageHeight, 791);
}

TEST(PdfPageCanvas, UnwritablePathFails) {
    // The folder does not exist, so the file cannot be created; Close must report the failure as
    // well.
    LPdfPageCanvas canvas("/nonexistent-folder/x.pdf", 0);
    EXPECT_FALSE(canvas.IsValid());
    EXPECT_FALSE(canvas.Close());
}

TEST(PdfPageCanvas, JapaneseTextBreaksBetweenCharacters) {
    testsupport::TempDir dir;
    std::string path = dir.Sub("cut.pdf");
    // 19 characters without a space, 57 bytes in UTF-8, so a line break has to fall between two
    // characters.
    const char* text = "株式会社オルヴァンタ商事御中請求書在中";
    {
        LPdfPageCanvas canvas(path.c_str(), 0);
        ASSERT_TRUE(canvas.BeginPage());
        LPaintContext* ctx = canvas.GetPaintContext();
        ctx->font = LGuiFont(14, 400, 0, false, false, "Helvetica", false);
        // Wrapped by character in a narrow box; and truncated in a one-line box, whose
        // text stays whole in the file (the ellipsis stands for the rest when copied).
        ctx->DrawTextF(text, 0, 0, 1, 1, 40, 40, 62, 400, true);
        ctx->DrawTextF(text, 0, 0, 0, 3, 300, 40, 62, 20, true);
        canvas.Close();
    }
    std::string out;
    // The crop covers x from 0 to 200, which holds the wrapped box at 40 and leaves out the one at
    // 300. At 72 units per inch, canvas units and pdftotext's default pixels agree.
    ASSERT_TRUE(RunTool({"pdftotext", "-enc", "UTF-8", "-x", "0", "-y", "0", "-W", "200", "-H", "842", path, "-"},
                        &out));
    std::istringstream in(out);
    std::string line, joined;
    int lines = 0;
    while (std::getline(in, line)) {
        // pdftotext ends a page with a form feed, which getline returns as a line of its own.
        if (line.empty() || line == "\f") continue;
        lines++;
        EXPECT_EQ(line.size() % 3, 0u) << line;  // each of these characters is 3 bytes of UTF-8
        joined += line;
    }
    EXPECT_GE(lines, 4);
    // Joining the pieces must restore the text, so wrapping neither loses, repeats nor inserts a
    // character.
    EXPECT_EQ(joined, text);
    // Now x from 250 to 550, which holds just the truncated box.
    ASSERT_TRUE(RunTool({"pdftotext", "-enc", "UTF-8", "-x", "250", "-y", "0", "-W", "300", "-H", "842", path, "-"},
                        &out));
    EXPECT_EQ(out.substr(0, out.find('\n')), text);
}
