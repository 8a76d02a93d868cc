/*
 * Draws the small layout building blocks onto a RecordingLayoutCanvas, which keeps the calls as a
 * list of operations, and compares these with positions worked out by hand. No file is produced.
 * The usual path is to fill a TemplateRecord, draw, then look operations up by kind and index or
 * by their text. Table-driven tests take a new canvas for each case, because counts and indexes
 * run over everything recorded so far. Helpers that only compute, such as those for padding,
 * column widths and margins, are checked through their results.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/render/HeaderBlocks.h"
#include "app/render/PageDrawing.h"
#include "app/render/PdfPageFrame.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/TemplateRecord.h"

namespace {

struct Rect {
    float x, y, w, h;
};

// Compares the recorded fills with the list in drawing order, so a changed order fails even if the
// picture is the same. The count is asserted first, which keeps Find within the recorded fills; an
// empty list demands that nothing was filled. The index in failure messages starts at 1, since i
// has already moved on.
void ExpectFills(const RecordingLayoutCanvas& canvas, std::initializer_list<Rect> rects) {
    ASSERT_EQ(canvas.CountOf(kRecFill), int(rects.size()));
    int i = 0;
    for (const Rect& r : rects) {
        const RecordedOp* op = canvas.Find(kRecFill, i++);
        EXPECT_EQ(op->x, r.x) << i;
        EXPECT_EQ(op->y, r.y) << i;
        EXPECT_EQ(op->width, r.w) << i;
        EXPECT_EQ(op->height, r.h) << i;
    }
}

// Colour 1 is pure red and colour 2 pure blue, in 16-bit channels, so one channel is enough to
// tell which was used. colorCount has to agree with the array length.
void TwoColours(TemplateRecord& t) {
    t.colors = new LRGBColor[2]{LRGBColor{0xFF00, 0, 0}, LRGBColor{0, 0, 0xFF00}};
    t.colorCount = 2;
}

TEST(StyledBox, StylesAt72UnitsPerInch) {
    TemplateRecord t;
    TwoColours(t);
    // hh is the heading height. Style 3 is a frame whose right bar starts at 10 + 100 - 2 = 108
    // and bottom bar at 20 + 50 - 2 = 68. Style 7 needs a heading: with hh = 0 it draws nothing,
    // with 12 its lower rule lies at 20 + 12 + 9 + 12 = 53.
    struct Case {
        int style, hh;
        std::initializer_list<Rect> rects;
    };
    // t = 2, band = 9, gap = 6
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {{10, 20, 100, 50}}},
        {3, 0, {{10, 20, 100, 2}, {10, 20, 2, 50}, {108, 20, 2, 50}, {10, 68, 100, 2}}},
        {5, 0, {{10, 20, 100, 9}, {10, 68, 100, 2}}},
        {7, 0, {}},
        {7, 12, {{10, 20, 100, 9}, {10, 20 + 12 + 9 + 12, 100, 2}}},
        {9, 0, {{10, 20, 4, 50}}},
        {11, 0, {}},
    };
    for (const Case& c : cases) {
        RecordingLayoutCanvas canvas;
        PdfLayoutDrawStyledBox(&canvas, 10, 20, 100, 50, c.hh, c.style, &t);
        SCOPED_TRACE(c.style);
        ExpectFills(canvas, c.rects);
    }
    RecordingLayoutCanvas canvas;
    PdfLayoutDrawStyledBox(&canvas, 0, 0, 10, 10, 0, 2, &t);
    // Style 2 takes the second template colour, hence blue.
    EXPECT_EQ(canvas.Find(kRecFill)->colour.rgb.blue, 0xFF00);
    // A one-colour template draws colour 2 in black.
    t.colorCount = 1;
    RecordingLayoutCanvas black;
    PdfLayoutDrawStyledBox(&black, 0, 0, 10, 10, 0, 4, &t);
    EXPECT_EQ(black.Find(kRecFill)->colour.rgb.blue, 0);
}

TEST(StyledBox, Paddings) {
    RecordingLayoutCanvas canvas;
    HeaderBoxPadding p = HeaderPaddingForStyle(&canvas, 0);
    EXPECT_EQ(p.top, 6);
    EXPECT_FALSE(p.boxed);
    // A ruled box adds its line to the plain padding of 6: 6 + 2 = 8 for style 3, and 6 + 9 = 15
    // for the band of style 7.
    p = HeaderPaddingForStyle(&canvas, 3);
    EXPECT_EQ(p.left, 8);
    EXPECT_TRUE(p.boxed);
    p = HeaderPaddingForStyle(&canvas, 7);
    EXPECT_EQ(p.top, 15);
    EXPECT_EQ(p.belowHeading, 15);
    EXPECT_EQ(HeaderPaddingForStyle(&canvas, 9).left, 11);
}

TEST(PageBorder, Style7OuterAndInnerBars) {
    TemplateRecord t;
    t.colors = new LRGBColor[1]{LRGBColor{0xFF00, 0, 0}};
    t.colorCount = 1;
    t.SetInt("BorderStyle", 7);
    RecordingLayoutCanvas canvas;
    PdfLayoutDrawBorder(&canvas, 100, 100, 200, 300, &t);
    // outer = inner = 2, gap = 6: T = 16, h = 8, box (76, 76, 248, 348)
    ASSERT_EQ(canvas.CountOf(kRecFill), 8);
    // The box grows by T + h = 24 on each side: 100 - 24 = 76, and 200 + 48 = 248 wide. Fills 0 to
    // 3 are the outer bars and the inner ones start at 4.
    const RecordedOp* top = canvas.Find(kRecFill, 0);
    EXPECT_EQ(top->x, 76);
    EXPECT_EQ(top->y, 76);
    EXPECT_EQ(top->width, 248);
    EXPECT_EQ(top->height, 2);
    const RecordedOp* right = canvas.Find(kRecFill, 2);
    EXPECT_EQ(right->x, 76 + 248 - 2);
    // The inner frame sits 8 further in, the outer bar of 2 plus the gap of 6: 76 + 8 = 84, and
    // 248 - 16 = 232 wide.
    const RecordedOp* innerTop = canvas.Find(kRecFill, 4);
    EXPECT_EQ(innerTop->x, 84);
    EXPECT_EQ(innerTop->width, 232);
    EXPECT_EQ(top->colour.rgb.red, 0xFF00);
    EXPECT_EQ(innerTop->colour.rgb.red, 0);  // colour 2 missing: black
}

TEST(LineBlocks, HeaderAndFooterStyles) {
    TemplateRecord t;
    TwoColours(t);
    // Style 5 splits the width two to one, 200 and 100. For two stacked lines the second starts
    // after the first and the gap: 50 + 4 + 6 = 60, or 50 + 18 + 6 = 74 after a thick one. Style 8
    // is mirrored between header and footer, so the thin line comes last in the header and first
    // in the footer.
    struct Case {
        const char* key;
        int style;
        std::initializer_list<Rect> rects;
    };
    // thin = 4, thick = 18, gap = 6
    const Case cases[] = {
        {"HeaderBorderStyle", 1, {{10, 50, 300, 4}}},
        {"HeaderBorderStyle", 5, {{10, 50, 200, 18}, {210, 50, 100, 18}}},
        {"HeaderBorderStyle", 6, {{10, 50, 300, 4}, {10, 60, 300, 4}}},
        {"HeaderBorderStyle", 8, {{10, 50, 300, 18}, {10, 74, 300, 4}}},
        {"FooterBorderStyle", 8, {{10, 50, 300, 4}, {10, 60, 300, 18}}},
        {"HeaderBorderStyle", 9, {}},
    };
    for (const Case& c : cases) {
        // The template is shared, so earlier keys stay set. When the footer case runs, the header
        // style is still 8 and would give the thick line first, which shows that the flag selects
        // the right key.
        t.SetInt(c.key, c.style);
        RecordingLayoutCanvas canvas;
        PdfLayoutDrawHeaderFooterBorder(&canvas, 10, 50, 300, strcmp(c.key, "HeaderBorderStyle") == 0, &t);
        SCOPED_TRACE(c.style);
        ExpectFills(canvas, c.rects);
    }
}

TEST(Text, ClosingParenShift) {
    RecordingLayoutCanvas canvas;  // ")" is 6 wide at size 12
    // The trailing space does not hide the closing parenthesis: the text moves by its width, 10 +
    // 6 = 16. In the next line the parenthesis is followed by a word, so nothing moves.
    CanvasDrawTextAfterParen(&canvas, "Tax (8%) ", 10, 0, 200, 20, 0);
    CanvasDrawTextAfterParen(&canvas, "(8%) more", 10, 30, 200, 20, 0);
    CanvasDrawTextAfterParen(&canvas, "plain", 10, 60, 200, 20, 1);
    EXPECT_EQ(canvas.FindText("Tax (8%) ")->x, 16);
    EXPECT_EQ(canvas.FindText("(8%) more")->x, 10);
    EXPECT_EQ(canvas.FindText("plain")->align, 2);  // template right is the canvas's 2
}

// The watermark word hangs its closing parenthesis in the PDF only; paper draws it
// where it is asked, as the print renderers always did.
TEST(Text, WatermarkShiftsForTheParenthesisInThePdfFamilyOnly) {
    // A new recorder behaves as the PDF family until MakePrintFamily switches it, which has to
    // happen before anything is drawn.
    RecordingLayoutCanvas pdf, print;  // ")" is 6 wide at size 12
    RecordingLayoutCanvas::MakePrintFamily(print, 1.0);
    for (RecordingLayoutCanvas* canvas : {&pdf, &print}) {
        PdfLayoutDrawWatermarkText(canvas, "注意)", 10, 0, 200);
        PdfLayoutDrawWatermarkText(canvas, "コピー", 10, 40, 200);
    }
    EXPECT_EQ(pdf.FindText("注意)")->x, 16);
    EXPECT_EQ(print.FindText("注意)")->x, 10);
    EXPECT_EQ(pdf.FindText("コピー")->x, 10);
    EXPECT_EQ(print.FindText("コピー")->x, 10);
}

TEST(Text, InWidthWrapsTooWideTextLeft) {
    RecordingLayoutCanvas canvas;
    // Text wider than its box loses the requested alignment and wraps from the left, while text
    // that fits keeps both its alignment and its single line. The unknown alignment 7 draws
    // nothing at all.
    PdfLayoutDrawTextInWidth(&canvas, "abcdefghij", 0, 0, 30, 40, 2);  // 60 wide
    PdfLayoutDrawTextInWidth(&canvas, "ab", 0, 50, 30, 40, 2);
    PdfLayoutDrawTextInWidth(&canvas, "cd", 0, 50, 30, 40, 7);
    EXPECT_EQ(canvas.FindText("abcdefghij")->align, 0);
    EXPECT_TRUE(canvas.FindText("abcdefghij")->wrap);
    EXPECT_EQ(canvas.FindText("ab")->align, 2);
    EXPECT_FALSE(canvas.FindText("ab")->wrap);
    EXPECT_EQ(canvas.FindText("cd"), nullptr);
}

TEST(Text, SplitNeverCutsACharacter) {
    RecordingLayoutCanvas canvas;
    // Six 12-wide characters per 72-unit line; two lines fit in 24.
    const char* text = "請求書の明細は次のページに続きます。ご確認ください";
    // The heights allow one, two and three lines of 12. The 25 characters need five lines, so a
    // rest remains in source each time.
    for (int maxHeight : {12, 24, 36}) {
        LStringLongTemplate<char> source(text), out;
        PdfLayoutSplitTextToFit(&canvas, source, 72, maxHeight, out);
        // Both halves stay valid UTF-8 and together give the text back.
        EXPECT_NE(out.GetLength(), 0u);
        // Each character of this text takes three bytes in UTF-8, so a length that is not a
        // multiple of 3 would mean a cut inside a character.
        EXPECT_EQ(out.GetLength() % 3, 0u) << maxHeight;
        EXPECT_EQ(std::string(out.GetText()) + source.GetText(), text);
        EXPECT_LE(MeasureTextHeight(&canvas, out.GetText(), 72), maxHeight);
    }
    LStringLongTemplate<char> all(text), out;
    // A height of -1 sets no limit: the whole text moves to out and the source is left empty.
    PdfLayoutSplitTextToFit(&canvas, all, 72, -1, out);
    EXPECT_STREQ(out.GetText(), text);
    EXPECT_TRUE(all.IsEmpty());
    LStringLongTemplate<char> none(text);
    // A height of 5 is less than one line, so nothing is taken and the source stays whole. out
    // still held the full text from the call before, so it must be emptied too.
    PdfLayoutSplitTextToFit(&canvas, none, 72, 5, out);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_STREQ(none.GetText(), text);
}

TEST(HeaderGrid, BorrowWidthFromEmptyNeighbours) {
    // The arrays hold one entry per column, and a 0 in contents marks an empty one. Column 0 wants
    // 250 and has two empty neighbours of 100 each, so it grows to exactly 250, not to the 300
    // available.
    int contents[3] = {1, 0, 0};
    int wanted[3] = {250, 0, 0};
    int width = 100, x = 0;
    EXPECT_TRUE(HeaderColumnBorrowNext(contents, wanted, 0, 100, width));
    EXPECT_EQ(width, 250);
    int right[3] = {0, 0, 3};
    int wantedRight[3] = {0, 0, 180};
    width = 100, x = 400;
    // Borrowing to the left moves x by what is gained, 180 - 100 = 80, so the right edge stays at
    // 400 + 100 = 320 + 180 = 500.
    EXPECT_TRUE(HeaderColumnBorrowPrevious(right, wantedRight, 2, 100, x, width));
    EXPECT_EQ(x, 320);
    EXPECT_EQ(width, 180);
    // The last column has no neighbour after it to borrow from.
    EXPECT_FALSE(HeaderColumnBorrowNext(right, wantedRight, 2, 100, width));
}

TEST(PageBox, MarginsAndClamps) {
    RecordingLayoutCanvas canvas(595, 842, 72);
    TemplateRecord t;
    t.SetInt("BorderStyle", 8);  // 0.44 inch -> 31
    PdfPageBox box;
    PdfLayoutGetMargins(box, nullptr, &canvas, false, &t);
    // 0.44 x 72 = 31.68 is cut to 31 and added to the default margin of 54, giving 85 on each
    // side. The half width is an integer division: 425 / 2 = 212.
    EXPECT_EQ(box.top, 54 + 31);
    EXPECT_EQ(box.side, 54 + 31);
    EXPECT_EQ(box.contentWidth, 595 - 170);
    EXPECT_EQ(box.halfWidth, (595 - 170) / 2);
    EXPECT_EQ(box.bottom, 842 - 85);
    LRecord options;
    // Margins this large must not turn the box inside out: both fall back to 0 and the content
    // takes the full width.
    options.SetDouble("MarginTopBottom", 7);
    options.SetDouble("MarginSides", 5);
    PdfLayoutGetMargins(box, &options, &canvas, false, nullptr);
    EXPECT_EQ(box.side, 0);
    EXPECT_EQ(box.contentWidth, 595);
    EXPECT_EQ(box.top, 0);
    EXPECT_GE(box.contentHeight, 0);
    RecordingLayoutCanvas flat(595, 0, 72);  // a zero-height page gives an empty box, never a negative one
    PdfLayoutGetMargins(box, nullptr, &flat, false, nullptr);
    EXPECT_EQ(box.contentHeight, 0);
}

TEST(PageFrame, PagesPairUpAndShiftHalfAUnit) {
    RecordingLayoutCanvas canvas;
    ASSERT_TRUE(PdfLayoutBeginPage(&canvas, true));
    EXPECT_EQ(canvas.OpenPages(), 1);
    PdfLayoutEndPage(&canvas, nullptr);
    EXPECT_EQ(canvas.OpenPages(), 0);
    // The half-unit shift is taken back by an equal negative one, and saves match restores, so a
    // following page does not start from a shifted origin.
    EXPECT_EQ(canvas.Find(kRecTranslate, 0)->x, 0.5f);
    EXPECT_EQ(canvas.Find(kRecTranslate, 1)->x, -0.5f);
    EXPECT_EQ(canvas.CountOf(kRecSave), canvas.CountOf(kRecRestore));
}

TEST(TitleBlock, ShrinksToOneAndThreeQuartersWhenThatFits) {
    TemplateRecord t;  // title group: size 13 -> 26, 1.75 -> 23 (rounded)
    RecordingLayoutCanvas canvas;
    int x = 0, y = 0;
    // 10 ASCII characters: 130 wide at 26, 115 at 23; avail = 130 - 12 = 118.
    int h = PdfLayoutDrawTitleHeader(&canvas, &t, "INVOICE-01", x, y, 130, false);
    const RecordedOp* text = canvas.FindText("INVOICE-01");
    ASSERT_NE(text, nullptr);
    // At 26 the title needs 130 and overflows the 118 available; at 23 it needs 115 and fits.
    EXPECT_EQ(text->font.size, 23);
    EXPECT_EQ(h, 6 + 23 + 6);
    // y is moved on by the returned height, ready for a block drawn below.
    EXPECT_EQ(y, h);
}

TEST(AddressBlock, EmptyAddressDrawsNothing) {
    TemplateRecord t;
    RecordingLayoutCanvas canvas;
    int x = 0, y = 0;
    // A heading alone is not worth a block: with the other three texts empty, the height is 0 and
    // y stays put, as the position of the next block confirms.
    EXPECT_EQ(PdfLayoutDrawBillShipHeader(&canvas, "請求先", "", "", "", &t, x, y, 200, 0, false), 0);
    EXPECT_EQ(canvas.CountOf(kRecText), 0);
    int h = PdfLayoutDrawBillShipHeader(&canvas, "請求先", "Acme", "1 Main St", "", &t, x, y, 200, 0, false);
    // Padding, heading, name, one address line and padding make 47; the empty last text adds no
    // line.
    EXPECT_EQ(h, 6 + 11 + 12 + 12 + 6);
    EXPECT_EQ(canvas.FindText("Acme")->y, 6 + 11);
}

}  // namespace
