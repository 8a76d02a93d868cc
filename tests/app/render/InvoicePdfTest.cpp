/*
 * Renders stored invoices and checks the result in three ways: text, fonts and word boxes read
 * from the PDF by command line tools, pixels of rasterised pages, and the operations recorded by a
 * layout canvas. Each test writes its invoice and settings through the shared business fixture
 * before it renders, since the renderer gets only a reference to the business and an invoice id.
 * PDF tests suit what a reader of the page would see; recording tests suit exact positions, fonts
 * and page counts.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "app/render/TemplateRecord.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LGuiImage.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "support/TempDir.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

class InvoicePdf : public BusinessFixture {
protected:
    std::string Render(const char* id, const std::string& name, float upi = 72) {
        return RenderWith(InvoiceRenderPdf, id, name, upi);
    }

    // Page 0 stands for the whole document; other values pick one page, counted from 1.
    static std::string Text(const std::string& pdf, int page = 0) { return PdfText(pdf, page); }
};

TEST_F(InvoicePdf, ThreeLineInvoiceOnOnePage) {
    WriteInvoice("1001", 3);
    std::string pdf = Render("1001", "one.pdf");
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(Has(Shell("pdfinfo '" + pdf + "'"), "595 x 842 pts (A4)"));
    std::string text = Text(pdf);
    for (const char* part : {"請求書", "オルバンタ商事株式会社", "山田商店", "商品その1", "商品その2", "商品その3",
                             "A002", "小計", "合計", "消費税"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    // Each row adds 1000 before tax and 1100 with it: three rows give 3000 and 3300, and the 60
    // rows of the long invoice give 66000.
    EXPECT_TRUE(Has(text, Money(3000))) << text;
    EXPECT_TRUE(Has(text, Money(3300))) << text;
    // The numbered page line belongs to invoices of several pages, so a single page must not have
    // it.
    EXPECT_FALSE(Has(text, "ページ")) << text;
    std::string fonts;
    EXPECT_TRUE(AllFontsEmbedded(pdf, &fonts)) << fonts;
}

// The title's font chosen on the text attributes page is the one the PDF draws it with
// and embeds: a Japanese family name, and the generic serif family (Mincho for Japanese),
// also beside a shared default template with fonts of its own.
TEST_F(InvoicePdf, TheTitleIsDrawnInTheFontChosenForIt) {
    {
        // A stored default template that names a different title font. If its face won over the
        // business's own style, the font check below would find no Mincho. The block closes the
        // table before anything is rendered.
        LRecordTable templates;
        OpenTemplatesTable(templates);
        LRecord standard;
        templates.BindRecord(standard, "1");
        standard.SetString("Name", kDefaultTemplateName);
        standard.SetString("InvoiceTitleFontFace", "MS Gothic");
        standard.SetString("Color1Red", "0");
        ASSERT_TRUE(templates.WriteRecord(standard));
    }
    WriteInvoice("1001", 1);
    for (const char* face : {"IPAex明朝", "Serif"}) {
        {
            // As the page stores it for a business that never chose a template: the
            // text attributes without a colour table. Not bold: IPAex has no bold face,
            // and a bold title is drawn emboldened from the same outlines.
            LRecordTable misc;
            misc.OpenFolder(profile.dataFolder, "Misc");
            LRecord style;
            misc.OpenOrCreateRecord(style, "InvoiceStyle");
            style.SetString("UseGlobalTextAttributes", "0");
            style.SetString("InvoiceTitleFontFace", face);
            style.SetString("InvoiceTitleFontWeight", "400");
            ASSERT_TRUE(misc.WriteRecord(style));
        }
        std::string pdf = Render("1001", std::string("title-") + (face[0] == 'S' ? "serif" : "mincho") + ".pdf");
        std::string fonts = Shell("pdffonts '" + pdf + "'");
        // Embedded subsets are listed as a tag, a plus sign and the font name. The plus and the
        // closing blank pin the whole name, so a font whose name merely starts the same way
        // doesn't match.
        EXPECT_TRUE(Has(fonts, "+IPAexMincho ")) << face << "\n" << fonts;
        EXPECT_TRUE(Has(Text(pdf), "請求書")) << face;
    }
}

TEST_F(InvoicePdf, LongInvoiceRepeatsTitlesAndNumbersPages) {
    WriteInvoice("1002", 60);
    std::string pdf = Render("1002", "long.pdf");
    int pages = PageCount(pdf);
    ASSERT_GE(pages, 2);
    std::string second = Text(pdf, 2);
    EXPECT_TRUE(Has(second, "数量")) << second;
    EXPECT_TRUE(Has(second, "品名")) << second;
    EXPECT_TRUE(Has(second, "請求書番号1002 ページ 2")) << second;
    for (int page = 1; page <= pages; page++)
        EXPECT_TRUE(Has(Text(pdf, page), "請求書番号1002 ページ " + std::to_string(page))) << page;
    std::string all = Text(pdf);
    // The blank after the number matters: without it row 1 would also be found in row 10.
    for (int n = 1; n <= 60; n++) EXPECT_TRUE(Has(all, "商品その" + std::to_string(n) + " ")) << n;
    EXPECT_TRUE(Has(all, Money(66000)));
    // The number ends at the content box's right edge (595 - 54).
    std::string html = Shell("pdftotext -bbox -f 2 -l 2 '" + pdf + "' -");
    Box number = WordBox(html, "2");
    EXPECT_NEAR(number.xMax, 541, 3) << html;
    // The content box ends at 842 - 54 = 788, so a word starting below 800 sits inside the bottom
    // margin, clear of the rows.
    EXPECT_GT(number.yMin, 800);
}

TEST_F(InvoicePdf, Watermarks) {
    // Neighbouring cases differ in one thing. 2002 and 2003 differ in payment terms, 2004 and 2005
    // in the copy setting, and RCR1 repeats 2002 under an RCR id, which gets no overdue mark
    // although RCR2 still gets the copy mark. No clock is passed in, so the overdue cases use a
    // date far in the past.
    struct Case {
        const char* id;
        void (*extra)(LRecord&);
        const char* copySetting;
        const char* word;  // null: none
    } cases[] = {
        {"2001", [](LRecord& r) { r.SetInt64("AmountPaid", r.GetInt64("Total", 0)); }, "0", "入金済み"},
        {"2002", [](LRecord& r) { r.SetString("Date", "2020-01-01"); r.SetInt("PaymentTerms", 2); }, "0",
         "支払期限超過"},
        {"2003", [](LRecord& r) { r.SetString("Date", "2020-01-01"); r.SetInt("PaymentTerms", 1); }, "0", nullptr},
        {"RCR1", [](LRecord& r) { r.SetString("Date", "2020-01-01"); r.SetInt("PaymentTerms", 2); }, "0", nullptr},
        {"RCR2", [](LRecord& r) { r.SetInt("InvoiceWasPrinted", 1); }, "1", "コピー"},
        {"2004", [](LRecord& r) { r.SetString("InvLog", "2026-11-21 印刷済み"); }, "1", "コピー"},
        {"2005", [](LRecord& r) { r.SetString("InvLog", "2026-11-21 印刷済み"); }, "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Setting("Invoice", "CopyWatermark", c.copySetting);
        WriteInvoice(c.id, 2, c.extra);
        std::string pdf = Render(c.id, std::string(c.id) + ".pdf");
        std::string text = Text(pdf);
        // All three words are looked for, so a wrong mark fails as well as a missing one. The null
        // test comes first because a std::string must not be built from a null pointer.
        for (const char* word : {"入金済み", "支払期限超過", "コピー"})
            EXPECT_EQ(Has(text, word), c.word && std::string(c.word) == word) << word;
        if (!c.word) continue;
        Box box = WordBox(Shell("pdftotext -bbox '" + pdf + "' -"), c.word);
        ASSERT_GE(box.xMin, 0);
        // 297.5 is half of the 595 point page width.
        EXPECT_NEAR((box.xMin + box.xMax) / 2, 297.5, 2);
        std::string png = out.Sub(std::string(c.id) + "-mark");
        // At 72 dpi one pixel is one PDF point, so the word box from pdftotext can index the image
        // directly. Another resolution would need the box scaled.
        ASSERT_EQ(system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
        LGuiImage image;
        ASSERT_TRUE(image.LoadOwnFile((png + ".png").c_str()));
        cairo_surface_t* surface = image.GetSurface();
        // cairo requires a flush before the pixels of a surface are read directly.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        int red = 0;
        for (int y = int(box.yMin); y < int(box.yMax); y++)
            for (int x = int(box.xMin); x < int(box.xMax); x++) {
                // Each pixel is a 32-bit value in native byte order with red in bits 16 to 23,
                // then green, then blue. Rows are stride bytes apart, which may be more than width
                // * 4.
                uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
                // Counts clearly red pixels: 230, 72, 72 qualifies, while white fails on green and
                // blue and black fails on red.
                if (r > 200 && g < 130 && b < 130) red++;
            }
        EXPECT_GT(red, 10);
    }
}

}  // namespace

namespace {

// Counts the page starts recorded before the given operation, so anything drawn on the first page
// gives 1.
int PageOf(const RecordingLayoutCanvas& canvas, size_t index) {
    int page = 0;
    for (size_t i = 0; i < index; i++) page += canvas[i].kind == kRecBeginPage;
    return page;
}

TEST_F(InvoicePdf, FooterTextContinuesOverPages) {
    std::string footer;
    for (int i = 1; i <= 150; i++) footer += "フッター行" + std::to_string(i) + "\n";
    // Removes the last newline so that the footer doesn't end in an empty line.
    footer.pop_back();
    WriteInvoice("3001", 3, nullptr);
    {
        // Reopens the record that WriteInvoice stored and replaces only its footer text. The block
        // ends the record's lifetime before rendering.
        LRecord r;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(r, "3001"));
        r.SetString("CommonFootNotes", footer.c_str());
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }
    std::string pdf = Render("3001", "footer.pdf");
    int pages = PageCount(pdf);
    EXPECT_GE(pages, 3);
    std::string all = Text(pdf);
    for (int i = 1; i <= 150; i++) {
        std::string line = "フッター行" + std::to_string(i) + "\n";
        size_t at = all.find(line);
        EXPECT_NE(at, std::string::npos) << i;
        EXPECT_EQ(all.find(line, at + 1), std::string::npos) << i;
    }
    for (int page = 1; page <= pages; page++) {
        std::string text = Text(pdf, page);
        EXPECT_TRUE(Has(text, "請求書番号3001 ページ " + std::to_string(page))) << page;
        EXPECT_TRUE(Has(text, "フッター行")) << page;
    }
}

TEST_F(InvoicePdf, RemittanceSlipAlwaysWhole) {
    Setting("Invoice", "RemittanceSlip", "1");
    bool moved = false;
    // Footers of growing length end at every height of a page; the slip then either
    // fits below or starts the next page, never running past the bottom.
    for (int lines = 1; lines <= 60; lines += 3) {
        SCOPED_TRACE(lines);
        std::string footer;
        for (int i = 0; i < lines; i++) footer += "フッター\n";
        WriteInvoice("4001", 3, nullptr);
        LRecord r;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(r, "4001"));
        r.SetString("CommonFootNotes", footer.c_str());
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
        RecordingLayoutCanvas canvas;
        DocumentRef ref;
        ref.business = &profile;
        ref.id = "4001";
        InvoiceRenderLayout(&canvas, &ref, 0);
        EXPECT_EQ(canvas.OpenPages(), 0);
        // Zero means not found, which the assertion after the loop relies on: a page start is
        // recorded before any text, so a real heading has a higher index. lastFooter is
        // overwritten on each match and ends at the last one.
        size_t heading = 0, lastFooter = 0;
        for (size_t i = 0; i < canvas.Count(); i++) {
            if (canvas[i].kind != kRecText) continue;
            if (!strcmp(canvas[i].text, "送金伝票")) heading = i;
            // Only the start is compared, so a text operation holding several footer lines matches
            // as well as one holding a single line.
            if (!strncmp(canvas[i].text, "フッター", strlen("フッター"))) lastFooter = i;
        }
        ASSERT_GT(heading, 0u);
        const RecordedOp* instruction = canvas.FindText("切り離してお支払いと一緒にご送付ください");
        ASSERT_NE(instruction, nullptr);
        // The instruction must end above 788, the lower edge of the content box.
        EXPECT_LE(instruction->y + instruction->height, 842 - 54);
        // The heading's page equals the number of pages begun, so no page starts after it and the
        // slip isn't split.
        EXPECT_EQ(PageOf(canvas, heading), canvas.CountOf(kRecBeginPage));
        if (PageOf(canvas, heading) != PageOf(canvas, lastFooter)) {
            moved = true;
            EXPECT_LT(canvas[heading].y, 54 + 40);
        }
    }
    // At least one footer length must have pushed the slip to a new page; otherwise the loop would
    // have tried only the case where it fits.
    EXPECT_TRUE(moved);
}

TEST_F(InvoicePdf, SameTextAt150UnitsPerInch) {
    WriteInvoice("5001", 40);
    std::string at72 = Render("5001", "72.pdf"), at150 = Render("5001", "150.pdf", 150);
    EXPECT_EQ(PageCount(at72), PageCount(at150));
    // Sorting makes the comparison independent of the order in which pdftotext reads the page,
    // while repeated words still count. The blank added to the text flushes the last word.
    auto words = [](const std::string& text) {
        std::vector<std::string> out;
        std::string word;
        for (char c : text + " ") {
            if (c == ' ' || c == '\n' || c == '\f') {
                if (!word.empty()) out.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(words(Text(at72)), words(Text(at150)));
    std::string prefix = out.Sub("p150");
    ASSERT_EQ(system(("pdftoppm -r 150 -png -f 1 -l 1 -singlefile '" + at150 + "' '" + prefix + "'").c_str()), 0);
    LGuiImage image;
    ASSERT_TRUE(image.LoadOwnFile((prefix + ".png").c_str()));
    int w = 0, h = 0;
    image.GetSize(w, h);
    // A4 is 210 x 297 mm: 210 / 25.4 * 150 is 1240.2 and 297 / 25.4 * 150 is 1753.9, the latter
    // within the pixel allowed below. Finer units must not change the paper size.
    EXPECT_EQ(w, 1240);
    EXPECT_NEAR(h, 1753, 1);
}

TEST_F(InvoicePdf, HugeFontsAndNoRoomStillEnd) {
    WriteInvoice("6001", 12);
    {
        LRecord r;
        ASSERT_TRUE(profile.recordedInvoices->OpenRecord(r, "6001"));
        r.SetString("CommonFootNotes", "お支払いは月末までにお願いいたします。");
        r.SetString("CommonNotes", "いつもありがとうございます。");
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }
    Setting("Invoice", "RemittanceSlip", "1");
    struct Case {
        // Each extreme is tried alone and then both together: a font taller than the page, a page
        // without height, and the two combined.
        const char* size;
        float height;
    } cases[] = {{"2000", 842}, {"12", 0}, {"2000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.height));
        for (const char* key : {"OtherTextFontSize", "GlobalFontSize", "TableHeadingTextFontSize"})
            Setting("InvoiceStyle", key, c.size);
        RecordingLayoutCanvas canvas(595, c.height, 72);
        DocumentRef ref;
        ref.business = &profile;
        ref.id = "6001";
        InvoiceRenderLayout(&canvas, &ref, 0);
        EXPECT_EQ(canvas.OpenPages(), 0);
        // One page per row, text and block at most.
        EXPECT_LE(canvas.CountOf(kRecBeginPage), 40);
        // The code of the twelfth and last row, which shows that the layout ended by reaching the
        // end and not by giving up on rows that don't fit.
        EXPECT_NE(canvas.FindText("A012"), nullptr);
    }
}

TEST_F(InvoicePdf, MoreThanSixColumnsOneSizeSmaller) {
    // One discounted row is enough for the column to appear, together with the option set below.
    WriteInvoice("7001", 2, [](LRecord& r) { r.SetDouble("Item1Discount", 5); });
    // The business applies line discounts, so the discount column is printed.
    Setting("Options", "DontShowDiscountColumn", "0");
    float sizes[2] = {};
    for (int wide = 0; wide < 2; wide++) {
        // The first pass prints six columns, the second adds the tax amount as a seventh and so
        // crosses the limit.
        Setting("Options", "DisplayRowTaxAmount", wide ? "1" : "0");
        RecordingLayoutCanvas canvas;
        DocumentRef ref;
        ref.business = &profile;
        ref.id = "7001";
        InvoiceRenderLayout(&canvas, &ref, 0);
        // quantity, code, description, unit price, discount (+ tax amount), total
        int font = 0;
        for (size_t i = 0; i < canvas.Count(); i++) {
            // Remembers the latest font set before the first row's code is drawn, which is the
            // font in force for it. The loop stops there, so fonts set later don't count.
            if (canvas[i].kind == kRecFont) font = int(i);
            if (canvas[i].kind == kRecText && !strcmp(canvas[i].text, "A001")) break;
        }
        sizes[wide] = canvas[font].font.size;
    }
    EXPECT_EQ(sizes[1], sizes[0] - 1);
}

}  // namespace

namespace {

TEST_F(InvoicePdf, GoldenPages) {
    Setting("Invoice", "RemittanceSlip", "1");
    Setting("Invoice", "NotesText", "");
    WriteInvoice("8001", 3, [](LRecord& r) {
        r.SetString("CommonNotes", "毎度ありがとうございます。");
        r.SetString("CommonFootNotes", "お振込手数料はご負担ください。");
        r.SetInt("CustomFieldsBottomCount", 1);
        r.SetString("CustomFieldsBottomName1", "担当");
        r.SetString("CustomFieldsBottomValue1", "佐藤");
        // Paying the full total makes this the paid invoice of the golden image. The callback
        // reads Total, so WriteInvoice must have set it already.
        r.SetInt64("AmountPaid", r.GetInt64("Total", 0));
    });
    // 45 rows are enough to reach a second page, which the last case compares.
    WriteInvoice("8002", 45);
    struct Case {
        const char* id;
        int page;
        const char* golden;
    } cases[] = {{"8001", 1, "invoice-paid-slip.png"}, {"8002", 1, "invoice-long-1.png"},
                 {"8002", 2, "invoice-long-2.png"}};
    for (const Case& c : cases) {
        std::string pdf = Render(c.id, std::string(c.id) + ".pdf");
        // The prefix contains id and page, as in g8002-1 and g8002-2, so the two pages of one
        // invoice don't overwrite each other's image.
        ExpectGoldenPage(pdf, c.page, out.Sub(std::string("g") + c.id + "-" + std::to_string(c.page)), c.golden);
    }
}

}  // namespace
