/*
 * Writes real PDF files through LPdfPageCanvas and judges them from outside with the pdfinfo,
 * pdftoppm and pdftotext tools, so these must be installed where the tests run. A
 * PaintLayoutCanvas wraps the PDF canvas, the page-frame functions draw through it, and Close has
 * to come before a tool reads the file. The checks then look at page size, at the colour of single
 * pixels or at the position of words. At 72 units per inch one canvas unit is one PDF point, which
 * lets the tests compare tool output with layout numbers directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/PdfPageFrame.h"
#include "app/render/TemplateRecord.h"
#include "framework/platform/LBitmapPageCanvas.h"
#include "framework/platform/LGuiImage.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

std::string RunCommand(const std::string& command) { return rendertest::Shell(command); }

// A stub renderer: the page frame with n pages and a template.
void RenderStub(LPdfPageCanvas* pdf, int pages, const TemplateRecord* templ) {
    PaintLayoutCanvas canvas(pdf);
    PdfLayoutBeginPage(&canvas, true);
    // Area 1 is drawn just after the first page begins and area 2 just before the last page ends.
    // Pages in between see the template only through PdfLayoutEndPage. With pages = 1 the loop is
    // skipped and both areas land on the same page.
    PdfLayoutDrawTemplateImages(templ, 1, &canvas);
    for (int page = 1; page < pages; page++) {
        PdfLayoutEndPage(&canvas, templ);
        PdfLayoutBeginPage(&canvas, false);
    }
    PdfLayoutDrawTemplateImages(templ, 2, &canvas);
    PdfLayoutEndPage(&canvas, templ);
}

TEST(PdfOutput, PageSizes) {
    testsupport::TempDir dir;
    // One sheet and its expected result: size is text to find in the pdfinfo output, width and
    // height are in canvas units. A4 is 210 mm wide, so at 150 units per inch 210 / 25.4 x 150 =
    // 1240.16 gives 1240, while the file must still be reported as A4.
    struct Case {
        int kind, orientation;
        float upi;
        const char* size;
        int width, height;
    } cases[] = {
        // The canvas rounds millimetres to whole units.
        {5, 0, 72, "595 x 842 pts (A4)", 595, 842},
        {18, 0, 72, "612 x 791 pts", 612, 791},
        {5, 1, 72, "842 x 595 pts (A4)", 842, 595},
        {5, 0, 150, "(A4)", 1240, 1754},
    };
    for (const Case& c : cases) {
        // Each case writes to the same path, so pdfinfo has to run before the next pass replaces
        // the file.
        std::string path = dir.Sub("p.pdf");
        LPdfPageCanvas pdf(path.c_str(), c.kind, c.orientation, c.upi);
        ASSERT_TRUE(pdf.IsValid());
        EXPECT_EQ(int(pdf.pageWidth), c.width);
        EXPECT_EQ(int(pdf.pageHeight), c.height);
        RenderStub(&pdf, 1, nullptr);
        // Zero open pages means each begun page was also ended, which is checked before the file
        // is closed.
        EXPECT_EQ(pdf.openPages, 0);
        ASSERT_TRUE(pdf.Close());
        std::string info = RunCommand("pdfinfo '" + path + "'");
        EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
        EXPECT_NE(info.find(c.size), std::string::npos) << info;
    }
}

// A solid PNG for the template folder.
void WriteSolidPng(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    // A failed ASSERT in this helper leaves only the helper; the calling test runs on.
    LBitmapPageCanvas bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(20, 20));
    bitmap.GetPaintContext()->FillRectAlpha(LRGBColor::FromBytes(r, g, b), 255, 0, 0, 20, 20);
    ASSERT_TRUE(bitmap.WritePng(path.c_str()));
}

// The channels are int rather than bytes so that -1 can mark a pixel that could not be read.
struct Pixel {
    int r, g, b;
};

// Reads one pixel of a binary PPM. %n stores the header length without counting as a conversion,
// hence the 3, and the extra 1 skips the single whitespace byte before the pixel data. With the
// 15-byte header of a 595 x 842 page, pixel (90, 90) starts at 15 + (90 x 595 + 90) x 3 = 160935.
// A bad header or a position past the end gives -1 in each channel.
Pixel SamplePpm(const std::string& path, int x, int y) {
    std::string data = testsupport::ReadFile(path);
    int w = 0, h = 0, max = 0, offset = 0;
    if (sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &max, &offset) != 3) return {-1, -1, -1};
    size_t at = size_t(offset + 1) + size_t(y * w + x) * 3;
    if (at + 2 >= data.size()) return {-1, -1, -1};
    return {(uint8_t)data[at], (uint8_t)data[at + 1], (uint8_t)data[at + 2]};
}

TEST(PdfOutput, TemplateImagesByArea) {
    testsupport::ScopedUserHome home;
    // The order matters: the home is replaced first, then the folder path is reset, and only then
    // is the template folder asked for and filled.
    LSharedFolderPathCachedReset();
    std::string folder = std::string(GetTemplatesStore()) + "/Templates";
    std::string mk = "mkdir -p '" + folder + "'";
    ASSERT_EQ(system(mk.c_str()), 0);
    WriteSolidPng(folder + "/first.png", 255, 0, 0);
    WriteSolidPng(folder + "/last.png", 0, 255, 0);
    WriteSolidPng(folder + "/every.png", 0, 0, 255);
    TemplateRecord t;
    t.SetInt("Images", 3);
    const char* names[3] = {"first.png", "last.png", "every.png"};
    for (int n = 1; n <= 3; n++) {
        char key[16];
        snprintf(key, sizeof key, "Image%d", n);
        t.SetString(key, names[n - 1]);
        snprintf(key, sizeof key, "Image%dx", n);
        t.SetDouble(key, n);  // inches: 72, 144, 216
        snprintf(key, sizeof key, "Image%dy", n);
        t.SetDouble(key, 1);
        snprintf(key, sizeof key, "Image%dw", n);
        t.SetDouble(key, 0.5);
        snprintf(key, sizeof key, "Image%dh", n);
        t.SetDouble(key, 0.5);
        // The z value picks the pages: 1 is the first page, 2 the last and 3 every page, in step
        // with the file names and with the areas RenderStub passes.
        snprintf(key, sizeof key, "Image%dz", n);
        t.SetInt(key, n);
    }
    TemplateLoadImages(t);
    ASSERT_EQ(t.imageCount, 3);
    testsupport::TempDir dir;
    std::string path = dir.Sub("images.pdf");
    LPdfPageCanvas pdf(path.c_str(), 5, 0, 72);
    RenderStub(&pdf, 3, &t);
    ASSERT_TRUE(pdf.Close());
    // At 72 dots per inch one pixel is one canvas unit, so layout positions serve as pixel
    // positions below.
    ASSERT_EQ(system(("pdftoppm -r 72 '" + path + "' '" + dir.Sub("page") + "'").c_str()), 0);
    for (int page = 1; page <= 3; page++) {
        std::string ppm = dir.Sub("page-" + std::to_string(page) + ".ppm");
        // The samples are the image centres. Each image is half an inch, or 36 units, wide and
        // high, so the first one starts at 72 and has its centre at 72 + 18 = 90; the others
        // follow at 144 + 18 and 216 + 18.
        Pixel first = SamplePpm(ppm, 90, 90), last = SamplePpm(ppm, 162, 90), every = SamplePpm(ppm, 234, 90);
        SCOPED_TRACE(page);
        // White paper also has red at 255, so the low green value is what tells the image from an
        // empty page.
        EXPECT_EQ(first.r == 255 && first.g < 50, page == 1);
        EXPECT_EQ(last.g == 255 && last.r < 50, page == 3);
        EXPECT_TRUE(every.b == 255 && every.r < 50);
    }

    // A missing image leaves the template without any.
    TemplateRecord missing;
    missing.SetInt("Images", 1);
    missing.SetString("Image1", "gone.png");
    TemplateLoadImages(missing);
    EXPECT_EQ(missing.imageCount, 0);
}

TEST(PdfOutput, DetailsGridNumberOnOneLine) {
    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    testsupport::TempDir dir;
    std::string path = dir.Sub("details.pdf");
    LPdfPageCanvas pdf(path.c_str(), 5, 0, 72);
    {
        // The inner block ends the layout canvas before the PDF is closed.
        PaintLayoutCanvas canvas(&pdf);
        PdfLayoutBeginPage(&canvas, true);
        LRecordTable invoices;
        invoices.OpenFolder(dir.Path().c_str(), "Invoices");
        LRecord invoice, options, settings;
        invoices.BindRecord(invoice, "1042");
        invoice.SetInt("PaymentTerms", 0);
        TemplateRecord t;
        int x = 300, y = 100;
        InvoiceDrawDetailsPdf(&canvas, invoice, options, settings, &t, false, x, y, 240);
        PdfLayoutEndPage(&canvas, &t);
    }
    ASSERT_TRUE(pdf.Close());
    std::string html = RunCommand("pdftotext -bbox '" + path + "' -");
    // label at x = 300 + 6, value at 306 + 114; top at 100 + 6 (and the frame's half unit)
    size_t label = html.find("請求書番号：");
    ASSERT_NE(label, std::string::npos) << html;
    double xMin = 0, yMin = 0;
    // In the -bbox output the coordinates stand in the tag before the word, so the search runs
    // backwards from the text.
    size_t open = html.rfind("<word", label);
    ASSERT_EQ(sscanf(html.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin), 2);
    EXPECT_NEAR(xMin, 306.5, 2);
    EXPECT_NEAR(yMin, 106.5, 2);
    // The brackets make the number match only as a whole word; a number broken over two lines
    // would not be found.
    size_t id = html.find(">1042<");
    ASSERT_NE(id, std::string::npos) << html;
    double idX = 0, idY = 0;
    ASSERT_EQ(sscanf(html.c_str() + html.rfind("<word", id), "<word xMin=\"%lf\" yMin=\"%lf\"", &idX, &idY), 2);
    EXPECT_NEAR(idY, yMin, 2);
    EXPECT_NEAR(idX, 306.5 + 114, 2);
}

}  // namespace
