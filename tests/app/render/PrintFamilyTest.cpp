#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "RenderTestSupport.h"
#include "app/render/HeaderBlocks.h"
#include "app/render/InvoicePdf.h"
#include "app/render/PageDrawing.h"
#include "app/render/PdfPageFrame.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/ShippingLabelPdf.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecord.h"

namespace {

using rendertest::DrawnOps;

class PrintFamily : public InvoiceFixture {
protected:
    // Everything the page flow can draw: band-styled header boxes, a page border, an
    // overdue watermark, stamp frames, positioned company and addresses, tax columns,
    // a remittance slip and a footer that runs over two pages.
    void RichInvoice() {
        Setting("InvoiceStyle", "GlobalHeaderStyle", "1");
        Setting("InvoiceStyle", "BorderStyle", "5");
        Setting("InvoiceStyle", "FooterBorderStyle", "8");
        Setting("InvoiceStyle", "ItemTableHeaderColor", "1");
        Setting("Options", "CompanyInfoPositioningEnabled", "1");
        Setting("Options", "AddressPositioningEnabled", "1");
        Setting("Options", "DisplayTaxRateColumn", "1");
        Setting("Options", "DisplayRowTaxAmount", "1");
        Setting("Invoice", "StampsEnabled", "1");
        Setting("Invoice", "MiddleStampEnabled", "1");
        Setting("Invoice", "RemittanceSlip", "1");
        std::string footer;
        for (int i = 1; i <= 70; i++) footer += "フッター行" + std::to_string(i) + "\n";
        Setting("Invoice", "FooterText", footer.c_str());
        WriteInvoice("5001", 12, [](LRecord& r) {
            r.SetString("Date", "2026-10-01");
            r.SetInt("PaymentTerms", 2);
        });
    }
    const time_t now = Noon(2026, 12, 10);
};

TEST_F(PrintFamily, ScaleOneDrawsWhatThePdfFamilyDraws) {
    RichInvoice();
    DocumentRef ref = Ref("5001");
    RecordingLayoutCanvas pdf, print;
    RecordingLayoutCanvas::MakePrintFamily(print, 1.0);
    InvoiceRenderLayout(&pdf, &ref, now);
    InvoiceRenderLayout(&print, &ref, now);
    ASSERT_GE(pdf.pagesBegun, 2);
    EXPECT_EQ(print.pagesBegun, pdf.pagesBegun);
    EXPECT_EQ(print.OpenPages(), 0);
    EXPECT_TRUE(pdf.FindText("支払期限超過"));
    EXPECT_TRUE(print.FindText("オルバンタ商事株式会社"));
    std::vector<RecordedOp> a = DrawnOps(pdf), b = DrawnOps(print);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        SCOPED_TRACE(std::to_string(i) + " " + a[i].text);
        ASSERT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].width, b[i].width);
        EXPECT_EQ(a[i].height, b[i].height);
        EXPECT_STREQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].font.size, b[i].font.size);
        EXPECT_EQ(a[i].align, b[i].align);
    }
    // The print family never shifts by half a unit.
    EXPECT_EQ(print.CountOf(kRecTranslate), 0);
    EXPECT_GT(pdf.CountOf(kRecTranslate), 0);
}

TEST_F(PrintFamily, ScaleTwoDoublesPositionsAndFontHeights) {
    RichInvoice();
    DocumentRef ref = Ref("5001");
    RecordingLayoutCanvas one, two(1190, 1684);
    RecordingLayoutCanvas::MakePrintFamily(one, 1.0);
    RecordingLayoutCanvas::MakePrintFamily(two, 2.0);
    InvoiceRenderLayout(&one, &ref, now);
    InvoiceRenderLayout(&two, &ref, now);
    EXPECT_EQ(two.pagesBegun, one.pagesBegun);
    std::vector<RecordedOp> a = DrawnOps(one), b = DrawnOps(two);
    ASSERT_EQ(a.size(), b.size());
    int texts = 0;
    for (size_t i = 0; i < a.size(); i++) {
        SCOPED_TRACE(std::to_string(i) + " " + a[i].text);
        ASSERT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(b[i].font.size, 2 * a[i].font.size);
        if (a[i].kind != kRecText && a[i].kind != kRecFill) continue;
        texts += a[i].kind == kRecText;
        EXPECT_STREQ(a[i].text, b[i].text);
        // Inch distances and digit widths truncate on each canvas, and a few fixed unit
        // steps do not scale, so a doubled position strays by a few units per column.
        EXPECT_NEAR(b[i].x, 2 * a[i].x, 8 + 0.08 * a[i].x);
        EXPECT_NEAR(b[i].y, 2 * a[i].y, 8 + 0.04 * a[i].y);
    }
    EXPECT_GT(texts, 50);
}

TEST_F(PrintFamily, RenderingTwiceGivesTheSamePages) {
    RichInvoice();
    DocumentRef ref = Ref("5001");
    RecordingLayoutCanvas first, second;
    RecordingLayoutCanvas::MakePrintFamily(first, 1.0, 18, 36);
    RecordingLayoutCanvas::MakePrintFamily(second, 1.0, 18, 36);
    InvoiceRenderLayout(&first, &ref, now);
    InvoiceRenderLayout(&second, &ref, now);
    ASSERT_EQ(first.Count(), second.Count());
    for (size_t i = 0; i < first.Count(); i++) {
        EXPECT_EQ(first[i].kind, second[i].kind);
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_STREQ(first[i].text, second[i].text);
    }
}

TEST_F(PrintFamily, PrintableOriginComesOffMarginsAndPositionedX) {
    RichInvoice();
    DocumentRef ref = Ref("5001");
    RecordingLayoutCanvas paper, printer(595 - 36, 842 - 72);
    RecordingLayoutCanvas::MakePrintFamily(paper, 1.0);
    RecordingLayoutCanvas::MakePrintFamily(printer, 1.0, 18, 36);
    InvoiceRenderLayout(&paper, &ref, now);
    InvoiceRenderLayout(&printer, &ref, now);
    // Grid and table texts keep their paper position; the positioned company block
    // loses the origin in x only, as on the printers it was made for.
    const RecordedOp* item = paper.FindText("商品その3");
    const RecordedOp* printed = printer.FindText("商品その3");
    ASSERT_TRUE(item && printed);
    EXPECT_EQ(printed->x + 18, item->x);
    EXPECT_EQ(printed->y + 36, item->y);
    const RecordedOp* company = paper.FindText("オルバンタ商事株式会社");
    const RecordedOp* printedCompany = printer.FindText("オルバンタ商事株式会社");
    ASSERT_TRUE(company && printedCompany);
    EXPECT_EQ(printedCompany->x + 18, company->x);
    EXPECT_EQ(printedCompany->y, company->y);
}

// One layout path: a printer whose canvas starts at its printable origin (18, 36) and
// is shorter by both margins puts every box, rule, picture and text of the invoice, of
// an overdue (watermarked) invoice and of the shipping label on the paper where the PDF
// puts it.
TEST_F(PrintFamily, EveryBoxLandsOnThePaperWhereThePdfPutsIt) {
    Setting("InvoiceStyle", "GlobalHeaderStyle", "1");
    Setting("InvoiceStyle", "BorderStyle", "5");
    Setting("InvoiceStyle", "FooterBorderStyle", "8");
    Setting("Invoice", "RemittanceSlip", "1");
    std::string footer;
    for (int i = 1; i <= 70; i++) footer += "フッター行" + std::to_string(i) + "\n";
    Setting("Invoice", "FooterText", footer.c_str());
    WriteInvoice("5002", 12, [](LRecord& r) {
        r.SetString("Date", "2026-10-01");
        r.SetInt("PaymentTerms", 2);
        r.SetString("OrderNumber", "A-55");
    });
    WriteInvoice("5003", 2, [](LRecord& r) { r.SetString("Date", "2026-12-09"); });
    struct Case {
        const char* id;
        bool label;
    } cases[] = {{"5003", false}, {"5002", false}, {"5002", true}};
    // A printer with equal top and bottom margins, and one whose bottom margin is wider
    // (the paper's height told by the print job).
    struct Printer {
        int originX, originY, bottomMargin, paperHeight;
    } printers[] = {{18, 36, 36, 0}, {18, 12, 40, 842}};
    for (const Printer& p : printers)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.id) + (c.label ? " label " : " ") + std::to_string(p.originY));
            DocumentRef ref = Ref(c.id);
            RecordingLayoutCanvas pdf, printer(595 - 2 * p.originX, 842 - p.originY - p.bottomMargin);
            RecordingLayoutCanvas::MakePrintFamily(printer, 1.0, p.originX, p.originY, p.paperHeight);
            if (c.label) {
                ShippingLabelRenderLayout(&pdf, &ref);
                ShippingLabelRenderLayout(&printer, &ref);
            } else {
                InvoiceRenderLayout(&pdf, &ref, now);
                InvoiceRenderLayout(&printer, &ref, now);
            }
            std::vector<RecordedOp> a = DrawnOps(pdf), b = DrawnOps(printer);
            ASSERT_EQ(a.size(), b.size());
            int compared = 0, pageNumbers = 0;
            for (size_t i = 0; i < a.size(); i++) {
                ASSERT_EQ(a[i].kind, b[i].kind) << i;
                if (a[i].kind != kRecFill && a[i].kind != kRecStrokeRect && a[i].kind != kRecText &&
                    a[i].kind != kRecImage && a[i].kind != kRecLine)
                    continue;
                SCOPED_TRACE(std::to_string(i) + " " + a[i].text);
                pageNumbers += a[i].kind == kRecText && strstr(a[i].text, " ページ ") != nullptr;
                EXPECT_NEAR(b[i].x + p.originX, a[i].x, 0.5);
                EXPECT_NEAR(b[i].y + p.originY, a[i].y, 0.5);
                EXPECT_NEAR(b[i].width, a[i].width, 0.5);
                EXPECT_NEAR(b[i].height, a[i].height, 0.5);
                compared++;
            }
            EXPECT_GT(compared, 10);
            if (!c.label && std::string(c.id) == "5002") {
                EXPECT_TRUE(pdf.FindText("支払期限超過"));
                // The long invoice's footer carries its page numbers; they are compared too.
                EXPECT_GE(pageNumbers, 2);
            }
        }
}

// The page box, borders, bars and fonts of the print family.
TEST(PrintTables, PageBoxWithOriginAndClamps) {
    struct Case {
        double scale;
        int originX, originY;
        int border;
        float w, h;
        PdfPageBox want;
    } cases[] = {
        {1, 0, 0, 0, 612, 792, {54, 54, 504, 252, 738, 684}},
        {1, 0, 0, 1, 612, 792, {62, 62, 488, 244, 730, 668}},
        {1, 18, 0, 0, 612, 792, {54, 36, 540, 270, 738, 684}},
        // Width and bottom come from the unclamped top and side; only negatives clamp.
        {1, 80, 90, 0, 612, 792, {0, 0, 664, 332, 828, 864}},
        {1, 0, 0, 0, 60, 40, {0, 0, 60, 30, 40, 40}},
        {2, 18, 36, 0, 1224, 1584, {36, 72, 1080, 540, 1548, 1512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.originX) + "," + std::to_string(c.border) + " " + std::to_string(c.w));
        RecordingLayoutCanvas canvas(c.w, c.h);
        RecordingLayoutCanvas::MakePrintFamily(canvas, c.scale, c.originX, c.originY);
        TemplateRecord templ;
        templ.SetInt("BorderStyle", c.border);
        PdfPageBox box;
        PdfLayoutGetMargins(box, nullptr, &canvas, false, &templ);
        EXPECT_EQ(box.top, c.want.top);
        EXPECT_EQ(box.side, c.want.side);
        EXPECT_EQ(box.contentWidth, c.want.contentWidth);
        EXPECT_EQ(box.halfWidth, c.want.halfWidth);
        EXPECT_EQ(box.bottom, c.want.bottom);
        EXPECT_EQ(box.contentHeight, c.want.contentHeight);
    }
}

TEST(PrintTables, FontHeightsRoundHalvesAwayFromZero) {
    struct Case {
        double scale;
        float size, want;
    } cases[] = {{1.5, 11, 17}, {1.5, 10, 15}, {2, 12, 24}, {1.25, 10, 13}, {1, 13, 13}};
    for (const Case& c : cases) {
        RecordingLayoutCanvas canvas;
        RecordingLayoutCanvas::MakePrintFamily(canvas, c.scale);
        LayoutFont font;
        font.size = c.size;
        canvas.SetFont(font);
        EXPECT_EQ(canvas.Find(kRecFont, 0)->font.size, c.want) << c.size << " x " << c.scale;
        EXPECT_EQ(canvas.GetFont().size, c.size);
    }
}

TEST(PrintTables, BordersBarsAndBoxesAt72UnitsPerInch) {
    RecordingLayoutCanvas canvas(612, 792);
    RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0, 18, 36);
    TemplateRecord templ;
    templ.SetInt("BorderStyle", 5);
    PdfLayoutDrawBorder(&canvas, 100, 200, 300, 400, &templ);
    ASSERT_GE(canvas.CountOf(kRecFill), 8);
    EXPECT_EQ(canvas.Find(kRecFill, 0)->x, 100 - 24);
    EXPECT_EQ(canvas.Find(kRecFill, 0)->y, 200 - 24);
    EXPECT_EQ(canvas.Find(kRecFill, 4)->x, 100 - 16);
    EXPECT_EQ(canvas.Find(kRecFill, 4)->y, 200 - 16);

    canvas.Clear();
    PdfLayoutDrawStyledBox(&canvas, 10, 20, 100, 50, 0, 3, &templ);
    ASSERT_EQ(canvas.CountOf(kRecFill), 4);
    const float want[4][4] = {{10, 20, 100, 2}, {10, 20, 2, 50}, {108, 20, 2, 50}, {10, 68, 100, 2}};
    for (int i = 0; i < 4; i++) {
        const RecordedOp* f = canvas.Find(kRecFill, i);
        EXPECT_EQ(f->x, want[i][0]);
        EXPECT_EQ(f->y, want[i][1]);
        EXPECT_EQ(f->width, want[i][2]);
        EXPECT_EQ(f->height, want[i][3]);
    }

    canvas.Clear();
    templ.SetInt("HeaderBorderStyle", 5);
    templ.SetInt("FooterBorderStyle", 8);
    PdfLayoutDrawHeaderFooterBorder(&canvas, 0, 0, 100, true, &templ);
    ASSERT_EQ(canvas.CountOf(kRecFill), 2);
    EXPECT_EQ(canvas.Find(kRecFill, 0)->width, 67);
    EXPECT_EQ(canvas.Find(kRecFill, 1)->width, 33);
    canvas.Clear();
    PdfLayoutDrawHeaderFooterBorder(&canvas, 0, 0, 100, false, &templ);
    ASSERT_EQ(canvas.CountOf(kRecFill), 2);
    EXPECT_EQ(canvas.Find(kRecFill, 0)->height, 4);   // thin first
    EXPECT_EQ(canvas.Find(kRecFill, 1)->height, 18);  // then thick
    EXPECT_GT(canvas.Find(kRecFill, 1)->y, canvas.Find(kRecFill, 0)->y);
}

TEST(PrintTables, BandTextsHaveNoParenShiftOnPaper) {
    RecordingLayoutCanvas pdf, print;
    RecordingLayoutCanvas::MakePrintFamily(print, 1.0);
    for (RecordingLayoutCanvas* c : {&pdf, &print}) LayoutDrawBandText(c, "合計 (税込)", 10, 10, 300, 20, 1);
    EXPECT_GT(pdf.Find(kRecText)->x, 10);
    EXPECT_EQ(print.Find(kRecText)->x, 10);
    EXPECT_FALSE(print.Find(kRecText)->wrap);  // right-aligned band text stays on one line
}

TEST(PrintTables, TitleShrinksOnPaperAsInPdf) {
    // At scale 1.5 the 14-point title (no template) is 42 units high at twice its size
    // and round(14 x 1.75 x 1.5) = 37 (not round(25 x 1.5) = 38) at 1.75 times: six
    // full-width characters take 252 or 222 units. An inner width of 232 (250 less two
    // paddings of 9) fits only the second; one that fits neither keeps twice the size.
    struct Case {
        int width;
        float want;
    } cases[] = {{250, 37}, {280, 42}, {150, 42}};
    for (const Case& c : cases) {
        RecordingLayoutCanvas canvas;
        RecordingLayoutCanvas::MakePrintFamily(canvas, 1.5);
        int x = 0, y = 0;
        PdfLayoutDrawTitleHeader(&canvas, nullptr, "請求書請求書", x, y, c.width, false);
        const RecordedOp* text = canvas.Find(kRecText);
        ASSERT_TRUE(text) << c.width;
        EXPECT_EQ(text->font.size, c.want) << c.width;
    }
}

}  // namespace
