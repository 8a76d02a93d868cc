/*
 * Checks how text is measured and drawn, using real contexts rather than stored numbers. The
 * fixture gives each test a new 240 x 80 canvas; drawing tests scan its pixels for dark rows and
 * columns and compare them with what MeasureText reported. The kept-layout tests run the same
 * measurements through a long-lived context and a new one and expect equal results. The GuiFont
 * tests need no canvas.
 */
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>

#include "CanvasFixture.h"
#include "framework/platform/LFontSystem.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LKeptLayouts.h"
#include "framework/platform/LPaperSizeTable.h"
#include "framework/platform/LPdfPageCanvas.h"

namespace {
// A default box, passed where neither width nor height should limit the text.
LBoundingBox2T<float> Unbounded() { return LBoundingBox2T<float>{}; }
// The four arguments come in the order in which DrawTextF takes them after the text, so Format(0,
// 0, 1, 2) measures what DrawTextF(text, 0, 0, 1, 2, ...) draws.
LDrawTextFormat Format(int hAlign, int vAlign, int wrap, int lineBreak) {
    return LDrawTextFormat{hAlign, vAlign, wrap, lineBreak, 0, true, 0};
}
}  // namespace

class TextLayoutTest : public BitmapCanvasTest {
protected:
    void SetUp() override {
        MakeCanvas(240, 80);
        ctx().SetAntialias(true);
        ctx().font = LGuiFont(20, 400, 0, false, false, "Helvetica", false);
    }
    // The outputs come last here but first in MeasureText. The font is the one set on ctx() at the
    // time of the call.
    void Measure(const char* text, LBoundingBox2T<float> box, LDrawTextFormat format, float* w, float* h) {
        ctx().MeasureText(w, h, text, box, format);
    }
};

TEST_F(TextLayoutTest, MeasurementTable) {
    float w, h;
    Measure("", Unbounded(), Format(0, 0, 0, 0), &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Null text is accepted and has no height, just like empty text.
    Measure(nullptr, Unbounded(), Format(0, 0, 0, 0), &w, &h);
    EXPECT_EQ(h, 0);

    float oneW, oneH;
    Measure("日本", Unbounded(), Format(0, 0, 0, 0), &oneW, &oneH);
    EXPECT_GT(oneW, 30);
    Measure("日本\n日本", Unbounded(), Format(0, 0, 0, 0), &w, &h);
    // Two lines are exactly twice as high as one, so no spacing is added between them, and the
    // width is that of the widest line.
    EXPECT_NEAR(h, 2 * oneH, 0.01);
    EXPECT_NEAR(w, oneW, 0.01);

    // A box without width measures the natural width; a narrow box wraps.
    const char* sentence = "Invoice total due on receipt";
    float natural, naturalH;
    Measure(sentence, LBoundingBox2T<float>{0, 0, 0, 50}, Format(0, 0, 1, 2), &natural, &naturalH);
    Measure(sentence, Unbounded(), Format(0, 0, 0, 0), &w, &h);
    EXPECT_FLOAT_EQ(natural, w);
    // Half the natural width is too narrow for one line; the 10 extra units leave room for a break
    // between words that is not exactly in the middle, so two lines are enough.
    Measure(sentence, LBoundingBox2T<float>{0, 0, natural / 2 + 10, 500}, Format(0, 0, 1, 2), &w, &h);
    EXPECT_LE(w, natural / 2 + 10);
    EXPECT_NEAR(h, 2 * naturalH, 0.01);  // the used height, not one line's
}

TEST_F(TextLayoutTest, DrawingStaysInTheMeasuredBox) {
    const char* text = "御請求書 Invoice";
    float w, h;
    Measure(text, Unbounded(), Format(0, 0, 0, 0), &w, &h);
    // The box is rounded up to whole units, since rounding down could make it narrower than the
    // text and force a wrap.
    ctx().DrawTextF(text, 0, 0, 1, 2, 10, 10, std::ceil(w), std::ceil(h), false);
    // The column scans take a range of rows and the row scans a range of columns, so (0, 80) and
    // (0, 240) cover the whole canvas.
    EXPECT_GE(FirstDarkColumn(0, 80), 10);
    EXPECT_LE(LastDarkColumn(0, 80), 10 + int(std::ceil(w)));
    EXPECT_GE(FirstDarkRow(0, 240), 10);
    EXPECT_LE(LastDarkRow(0, 240), 10 + int(std::ceil(h)));
    // Wrapped in exactly its measured width it still takes one line.
    float w2, h2;
    Measure(text, LBoundingBox2T<float>{0, 0, std::ceil(w), 100}, Format(0, 0, 1, 2), &w2, &h2);
    EXPECT_FLOAT_EQ(h2, h);
}

TEST_F(TextLayoutTest, BottomAndMiddleAlignmentOffsetTheText) {
    float w, h;
    Measure("Ag", Unbounded(), Format(0, 0, 0, 0), &w, &h);
    // The three boxes are 50 x 40 and stand side by side at x = 10, 80 and 150, so each can be
    // scanned by its own columns.
    ctx().DrawTextF("Ag", 0, 0, 0, 0, 10, 0, 50, 40, false);
    int topAligned = FirstDarkRow(0, 80);
    ctx().DrawTextF("Ag", 0, 2, 0, 0, 80, 0, 50, 40, false);
    int bottomAligned = FirstDarkRow(80, 140);
    ctx().DrawTextF("Ag", 0, 1, 0, 0, 150, 0, 50, 40, false);
    int middleAligned = FirstDarkRow(150, 210);
    // The glyphs are the same in each box, so the first dark rows differ only by the alignment
    // offset. With h = 24 the bottom text would sit 16 rows lower and the middle text 8. The
    // tolerance covers rounding to whole pixels.
    EXPECT_NEAR(bottomAligned - topAligned, 40 - h, 1.0);
    EXPECT_NEAR(middleAligned - topAligned, (40 - h) / 2, 1.0);
}

TEST_F(TextLayoutTest, HorizontalAlignmentAndNaturalDirection) {
    // Alignment 7 follows the direction of the text: Hebrew goes to the right and Latin to the
    // left. Alignment 0 keeps even Hebrew on the left.
    struct Case {
        const char* text;
        int hAlign;
        bool atRight;
    } cases[] = {
        {"abc", 0, false}, {"abc", 2, true}, {"abc", 7, false}, {"שלום", 7, true}, {"שלום", 0, false},
    };
    for (const Case& c : cases) {
        MakeCanvas(240, 80);
        for (int wrap = 0; wrap <= 1; wrap++) {
            // The unwrapped text takes rows 0 to 39 and the wrapped one rows 40 to 79, so both fit
            // on one canvas.
            int top = wrap * 40;
            ctx().DrawTextF(c.text, c.hAlign, 0, wrap, 2, 0, float(top), 240, 40, false);
            int first = FirstDarkColumn(top, top + 40), last = LastDarkColumn(top, top + 40);
            // The scans give -1 when nothing is dark. Without this check a blank canvas would pass
            // the left-hand case, as -1 is less than 90.
            ASSERT_GE(first, 0) << c.text;
            if (c.atRight) {
                EXPECT_GT(first, 150) << c.text << " align " << c.hAlign << " wrap " << wrap;
            } else {
                EXPECT_LT(last, 90) << c.text << " align " << c.hAlign << " wrap " << wrap;
            }
        }
    }
}

TEST_F(TextLayoutTest, TruncationEndsInsideTheBox) {
    const char* text = "株式会社オルヴァンタ商事 御中 請求書在中";
    float w, h;
    Measure(text, Unbounded(), Format(0, 0, 0, 0), &w, &h);
    // The text must be clearly wider than the 100-unit box used below, or nothing would be cut.
    ASSERT_GT(w, 150);
    for (int wrap = 0; wrap <= 1; wrap++) {
        MakeCanvas(240, 80);
        ctx().DrawTextF(text, 0, 0, wrap, 3, 10, 10, 100, std::ceil(h), false);
        EXPECT_LE(LastDarkColumn(0, 80), 110);
        // The box spans 10 to 110. Ink beyond 80 shows that the text was shortened near the edge
        // and not dropped or cut far too early.
        EXPECT_GT(LastDarkColumn(0, 80), 80);
        float tw, th;
        Measure(text, LBoundingBox2T<float>{0, 0, 100, std::ceil(h)}, Format(0, 0, wrap, 3), &tw, &th);
        EXPECT_LE(tw, 100);
        EXPECT_LE(th, h * 1.2f);  // the ellipsis may come from another font
    }
    // Clipped lines stop at the box edge.
    MakeCanvas(240, 80);
    ctx().DrawTextF(text, 0, 0, 0, 0, 10, 10, 100, std::ceil(h), false);
    EXPECT_LE(LastDarkColumn(0, 80), 110);
}

TEST_F(TextLayoutTest, NothingForEmptyTextOrBox) {
    // Empty text, a box without height and a box of negative width must each leave the canvas
    // blank; the -1 below means that no dark row was found.
    ctx().DrawTextF("", 0, 0, 0, 0, 0, 0, 100, 40, false);
    ctx().DrawTextF("abc", 0, 0, 0, 0, 0, 0, 100, 0, false);
    ctx().DrawTextF("abc", 0, 0, 0, 0, 0, 0, -5, 40, false);
    EXPECT_EQ(FirstDarkRow(0, 240), -1);
}

TEST(GuiFont, FamiliesAndSystemFallback) {
    struct Case {
        const char* family;
        bool systemFont;
    } cases[] = {{"Helvetica", false}, {"DejaVu Serif", false}, {"IPAexMincho", false}, {"MS Gothic", false},
                 // The names the font lists offer: a family's Japanese name, and the generic ones.
                 {"IPAex明朝", false}, {"Serif", false}, {"Sans", false}, {"Monospace", false}, {"System-ui", false},
                 {".AppleSystemUIFont", true}, {"", true}, {nullptr, true}, {"No Such Family 123", true}};
    // An unknown, empty or null family still gives a usable font of the requested size; only the
    // systemFont flag tells that the name was not used.
    for (const Case& c : cases) {
        LGuiFont font;
        font.Create(c.family, false, false, 0, 12);
        EXPECT_EQ(font.systemFont, c.systemFont) << (c.family ? c.family : "(null)");
        EXPECT_FLOAT_EQ(font.GetPointSize(), 12);
    }
    float perPoint = LGuiFontGetHeightPerPoint();
    EXPECT_GT(perPoint, 0.9f);
    EXPECT_LT(perPoint, 2.0f);
    LGuiFont bold;
    bold.InitWithBoldFlag(17, true, true, false, "Helvetica", false);
    EXPECT_TRUE(bold.IsBold());
    EXPECT_TRUE(bold.underline);
    // The size given to InitWithBoldFlag is a height, which is divided by the height per point: at
    // 1.25 per point, 17 would become 13.6 points.
    EXPECT_FLOAT_EQ(bold.GetPointSize(), 17 / perPoint);
    LGuiFont copy(bold);
    // Changing the copy must not reach the font it was copied from.
    copy.SetBold(false);
    EXPECT_FALSE(copy.IsBold());
    EXPECT_TRUE(bold.IsBold());
}

// The layouts a context keeps for texts it has measured answer exactly as a fresh
// context does, whatever came between: another font, size, weight, underline, box or
// break mode, and more texts than are kept.
TEST_F(TextLayoutTest, KeptLayoutsAnswerAsFreshOnes) {
    const char* texts[] = {"1", "1,000", "商品その1", "Invoice total due on receipt", "御請求書 Invoice 2026"};
    const LGuiFont fonts[] = {LGuiFont(12, 400, 0, false, false, "Helvetica", false),
                              LGuiFont(24, 400, 0, false, false, "Helvetica", false),
                              LGuiFont(12, 700, 0, false, false, "Helvetica", false),
                              LGuiFont(12, 400, 0, true, false, "Helvetica", false),
                              LGuiFont(12, 400, 0, false, false, "MS Gothic", false)};
    struct Box {
        LBoundingBox2T<float> box;
        LDrawTextFormat format;
    } boxes[] = {{Unbounded(), Format(0, 0, 0, 0)},
                 {LBoundingBox2T<float>{0, 0, 40, 1e7f}, Format(0, 0, 1, 2)},
                 {LBoundingBox2T<float>{0, 0, 40, 1e7f}, Format(2, 0, 1, 2)},
                 {LBoundingBox2T<float>{0, 0, 40, 1e7f}, Format(0, 0, 1, 1)},
                 {LBoundingBox2T<float>{0, 0, 55, 1e7f}, Format(0, 0, 1, 2)},
                 {LBoundingBox2T<float>{0, 0, 40, 20}, Format(0, 0, 1, 3)}};
    // A new canvas for each comparison means that the expected result cannot come from a kept
    // layout, while ctx() lives through the whole test. The results must be equal to the last bit,
    // so EXPECT_EQ is used and not a tolerance.
    auto check = [&](const char* text, const LGuiFont& font, const Box& b) {
        LBitmapPageCanvas fresh;
        ASSERT_TRUE(fresh.CreateBitmap(8, 8));
        fresh.paintContext.font = font;
        float w0, h0, w1, h1;
        fresh.paintContext.MeasureText(&w0, &h0, text, b.box, b.format);
        ctx().font = font;
        ctx().MeasureText(&w1, &h1, text, b.box, b.format);
        EXPECT_EQ(w1, w0) << text;
        EXPECT_EQ(h1, h0) << text;
    };
    char filler[32];
    // The second pass asks for the same texts after 300 others have gone through, so layouts that
    // were pushed out have to be made again and still agree.
    for (int pass = 0; pass < 2; pass++) {
        for (const char* text : texts)
            for (const LGuiFont& font : fonts)
                for (const Box& b : boxes) check(text, font, b);
        // More texts than the context keeps push the earlier ones out.
        for (int i = 0; i < 300; i++) {
            snprintf(filler, sizeof filler, "品目 %d", i);
            // Since 5 and 6 share no factor, each pairing of font and box comes up once in every
            // 30 fillers.
            check(filler, fonts[i % 5], boxes[i % 6]);
        }
    }
}

// The layouts a thread keeps go from one document to the next: each answers as a fresh
// context does, across fonts, boxes, another transform (PDF pages at 72 and 150 units
// per inch), another kind of target, a font map that changed, a resolution changed
// for one document, and more texts than are kept.
TEST_F(TextLayoutTest, KeptLayoutsAnswerAsFreshOnesAcrossDocuments) {
    const char* texts[] = {"1", "1,000", "商品その1", "Invoice total due on receipt", "御請求書 Invoice 2026"};
    const LGuiFont fonts[] = {LGuiFont(12, 400, 0, false, false, "Helvetica", false),
                              LGuiFont(24, 700, 0, false, false, "Helvetica", false),
                              LGuiFont(12, 400, 0, true, false, "MS Gothic", false)};
    const struct {
        LBoundingBox2T<float> box;
        LDrawTextFormat format;
    } boxes[] = {{Unbounded(), Format(0, 0, 0, 0)},
                 {LBoundingBox2T<float>{0, 0, 40, 1e7f}, Format(2, 0, 1, 2)},
                 {LBoundingBox2T<float>{0, 0, 40, 20}, Format(0, 0, 1, 3)}};
    // A document of the kind asked for: 0 and 1 PDF pages, 2 a bitmap.
    std::deque<std::string> memories;
    auto open = [&](int kind) -> std::unique_ptr<LPageCanvas> {
        if (kind == 2) {
            auto bitmap = std::make_unique<LBitmapPageCanvas>();
            EXPECT_TRUE(bitmap->CreateBitmap(64, 64));
            return bitmap;
        }
        // A deque keeps its strings in place as it grows, so the string given to an earlier canvas
        // stays valid while later ones are opened. In a vector, growth could move them.
        return std::make_unique<LPdfPageCanvas>(memories.emplace_back(), kPaperKindA4, 0, kind == 0 ? 72.0f : 150.0f);
    };
    double resolution = 72;
    auto expectSame = [&](LPaintContext& kept, LPaintContext& fresh, const char* text, const LGuiFont& font,
                          const LBoundingBox2T<float>& box, const LDrawTextFormat& format) {
        float w0, h0, w1, h1;
        // Only the new context is set here, before it measures. The long-lived one must already
        // have this resolution, from its own default or from the change made for document 5.
        pango_cairo_context_set_resolution(fresh.GetPangoContext(), resolution);
        fresh.font = font;
        fresh.MeasureText(&w0, &h0, text, box, format);
        kept.font = font;
        kept.MeasureText(&w1, &h1, text, box, format);
        EXPECT_EQ(w1, w0) << text;
        EXPECT_EQ(h1, h0) << text;
    };
    // More texts than all the thread's sets can hold together, so earlier layouts are certain to
    // be pushed out.
    const int fillers = LKeptLayouts::kThreadSets * LKeptLayouts::kWays + 300;
    char filler[32];
    // The kinds run 0, 1, 2, 0, 1, 2, 0. Documents 4 and 5 change the font map and the resolution,
    // and document 6 shows that a later document is not affected by either.
    for (int document = 0; document < 7; document++) {
        int kind = document % 3;
        if (document == 4) {
            // Fonts installed or removed: the thread's font map forgets its fonts.
            LBitmapPageCanvas probe;
            // The probe serves to reach the font map. It goes out of scope before the document is
            // opened, so it holds nothing that the document needs.
            ASSERT_TRUE(probe.CreateBitmap(8, 8));
            PangoFontMap* map = pango_context_get_font_map(probe.paintContext.GetPangoContext());
            ASSERT_TRUE(PANGO_IS_FC_FONT_MAP(map));
            pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
        }
        std::unique_ptr<LPageCanvas> doc = open(kind);
        LPaintContext& kept = *doc->GetPaintContext();
        float w, h;
        // This first measurement comes before any comparison context is opened, so that this
        // document is the one to take the thread's layouts, as the check below expects.
        kept.MeasureText(&w, &h, "x", Unbounded(), Format(0, 0, 0, 0));
        // The document holds the thread's layouts; any other context has its own.
        ASSERT_EQ(LFontSystemLendLayouts(), nullptr);
        // One document measures at another resolution; the next starts at its own.
        resolution = document == 5 ? 96 : 72;
        if (document == 5) pango_cairo_context_set_resolution(kept.GetPangoContext(), resolution);
        for (const char* text : texts)
            for (const LGuiFont& font : fonts)
                for (const auto& b : boxes) {
                    // Opened anew for each combination, so the expected value is never a reused
                    // layout.
                    std::unique_ptr<LPageCanvas> fresh = open(kind);
                    expectSame(kept, *fresh->GetPaintContext(), text, font, b.box, b.format);
                }
        // Every third document goes through more texts than the thread keeps.
        if (document % 3 != 1) continue;
        // One context can serve all the fillers, because each text is different and none repeats
        // an earlier measurement.
        std::unique_ptr<LPageCanvas> fresh = open(kind);
        for (int i = 0; i < fillers; i++) {
            snprintf(filler, sizeof filler, "品目 %d", i);
            expectSame(kept, *fresh->GetPaintContext(), filler, fonts[i % 3], boxes[i % 3].box, boxes[i % 3].format);
        }
    }
    // The last document closed at the end of the loop, so the layouts can be lent again. They have
    // to be given back, or the thread's next context would not get them.
    LKeptLayouts* layouts = LFontSystemLendLayouts();
    EXPECT_NE(layouts, nullptr);
    LFontSystemGiveBackLayouts(layouts);
}

TEST(GuiFont, BoldFlagFormTakesAHeightInPixels) {
    float perPoint = LGuiFontGetHeightPerPoint();
    LGuiFont bold;
    bold.InitWithBoldFlag(17, true, true, false, "Helvetica", true);
    EXPECT_TRUE(bold.IsBold());
    EXPECT_TRUE(bold.underline);
    // Strike-out follows the last argument, which is true here and false in the calls that leave
    // it off.
    EXPECT_TRUE(bold.strikeOut);
    EXPECT_FLOAT_EQ(bold.GetPointSize(), 17 / perPoint);
    LGuiFont plain;
    plain.InitWithBoldFlag(17, false, false, false, "Helvetica", false);
    EXPECT_FALSE(plain.IsBold());
}
