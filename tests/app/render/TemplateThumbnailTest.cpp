/*
 * Checks the rendering that lies behind template thumbnails. The fixture stores the settings and
 * an invoice 3001 before each test, and the drawing tests reach that invoice through a document
 * reference. The bitmap picture is compared with a rasterised PDF, printer offsets and font
 * scaling are read from recorded drawing calls, and a preview run is checked for its order and for
 * leaving the business's records alone. The sample invoice and the sorted name list are tested
 * directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/records/LDocumentRecord.h"
#include "app/render/InvoicePdf.h"
#include "app/render/LTemplateThumbnailCanvas.h"
#include "app/render/PdfPageFrame.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/TemplatePreview.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LQVTempRecordStorage.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

class TemplateThumbnail : public BusinessFixture {
protected:
    void SetUp() override {
        BusinessFixture::SetUp();
        Setting("Options", "PaperSize", "0");
        WriteInvoice("3001", 5);
    }
};

TEST_F(TemplateThumbnail, PictureIsThePdfsFirstPage) {
    DocumentRef ref = Ref("3001");
    LTemplateThumbnailCanvas canvas;
    ASSERT_TRUE(canvas.IsValid());
    InvoiceRenderSample(&canvas, &ref);
    EXPECT_FALSE(canvas.EndPage()) << "the sample ended the page it began";
    std::string picture = out.Sub("thumb.png");
    ASSERT_TRUE(canvas.WritePng(picture.c_str()));
    std::string pdf = RenderWith(InvoiceRenderPdf, "3001", "invoice.pdf");
    // No extension here: pdftoppm with -singlefile adds .png itself, which is why the comparison
    // below appends it. At 72 dpi one pixel is one point.
    std::string page = out.Sub("page");
    ASSERT_EQ(system(("pdftoppm -r 72 -png -singlefile -f 1 -l 1 '" + pdf + "' '" + page + "'").c_str()), 0);
    double share = DifferentPixels(picture, page + ".png");
    // The shapes of the bitmap are not antialiased and poppler's are: edge pixels differ.
    EXPECT_GE(share, 0);
    // The check for zero or more is needed beside this one, as a negative share would also pass as
    // below 0.02.
    EXPECT_LT(share, 0.02);

    LGuiImage small;
    ASSERT_TRUE(canvas.Shrink(small, 105, 140));
    int w = 0, h = 0;
    small.GetSize(w, h);
    // Height is the limit in the 105 by 140 box, so the width comes out at 99 to keep the page's
    // proportions rather than filling the box.
    EXPECT_EQ(w, 99);
    EXPECT_EQ(h, 140);
}

TEST_F(TemplateThumbnail, PrinterOriginAndFontScale) {
    Setting("Options", "CompanyInfoPositioningEnabled", "1");
    Setting("Options", "AddressPositioningEnabled", "1");
    DocumentRef ref = Ref("3001");
    RecordingLayoutCanvas plain, shifted;
    RecordingLayoutCanvas::MakePrintFamily(plain, 1.0);
    RecordingLayoutCanvas::MakePrintFamily(shifted, 1.0, 18, 36);
    PdfPageBox a, b;
    PdfLayoutGetMargins(a, nullptr, &plain, false, nullptr);
    PdfLayoutGetMargins(b, nullptr, &shifted, false, nullptr);
    // The origin given to the shifted canvas is taken off the margins: 18 from the side and 36
    // from the top.
    EXPECT_EQ(a.side - b.side, 18);
    EXPECT_EQ(a.top - b.top, 36);
    InvoiceRenderSample(&plain, &ref);
    InvoiceRenderSample(&shifted, &ref);
    // Blocks at fixed positions move left only.
    for (const char* text : {"オルバンタ商事株式会社", "山田商店"}) {
        const RecordedOp* p = plain.FindText(text);
        const RecordedOp* s = shifted.FindText(text);
        ASSERT_NE(p, nullptr) << text;
        ASSERT_NE(s, nullptr) << text;
        EXPECT_EQ(p->x - s->x, 18) << text;
        EXPECT_EQ(p->y, s->y) << text;
    }

    RecordingLayoutCanvas scaled;
    RecordingLayoutCanvas::MakePrintFamily(scaled, 1.5);
    struct Case {
        // The scaled size is rounded to a whole number, not cut: 11 * 1.5 = 16.5 is drawn as 17,
        // while 10 and 24 scale exactly to 15 and 36.
        float size, drawn;
    } cases[] = {{11, 17}, {10, 15}, {24, 36}};
    for (const Case& c : cases) {
        LayoutFont font;
        font.size = c.size;
        scaled.SetFont(font);
        EXPECT_EQ(scaled[scaled.Count() - 1].font.size, c.drawn) << c.size;
    }
}

TEST_F(TemplateThumbnail, PreviewRunOverStoredTemplates) {
    Setting("Invoice", "DraftNumber", "17");
    LRecordTable templates;
    OpenTemplatesTable(templates);
    int id = 1;
    for (const char* name : {"beta", "Alpha", "デフォルト", "カスタム2"}) {
        LRecord r;
        templates.BindRecord(r, std::to_string(id++).c_str());
        r.SetString("Name", name);
        ASSERT_TRUE(templates.WriteRecord(r));
    }
    LTemplatePreviewThread thread(&profile);
    // A fixed time keeps the previews the same on every run. Like time(), it fills the pointer if
    // there is one and returns the same value.
    thread.clock = [](time_t* out) -> time_t {
        if (out) *out = 1795000000;
        return 1795000000;
    };
    thread.Begin();
    // The entries are read only after the run has reported its end and been stopped, so the thread
    // no longer fills them meanwhile.
    ASSERT_TRUE(thread.done.Wait(60000));
    thread.Stop();
    std::vector<std::string> names;
    for (int i = 0; i < thread.filled; i++) {
        names.push_back(thread.entries[i].name);
        int w = 0, h = 0;
        EXPECT_TRUE(thread.entries[i].image.GetSize(w, h));
        EXPECT_EQ(w, 99);
        EXPECT_EQ(h, 140);
    }
    // Alpha comes before beta although it was stored later. カスタム is listed without being a stored
    // name, and the stored カスタム2 does not appear.
    EXPECT_EQ(names, (std::vector<std::string>{"デフォルト", "カスタム", "Alpha", "beta"}));
    LRecord counters;
    ASSERT_TRUE(misc.OpenRecord(counters, "Invoice"));
    // Previewing must not use up a draft number or leave a temporary or draft invoice behind.
    EXPECT_EQ(counters.GetInt("DraftNumber", 0), 17);
    EXPECT_EQ(profile.tempInvoices->GetCount(), 0);
    EXPECT_FALSE(profile.draftInvoices->RecordExists("DFT17"));
}

TEST_F(TemplateThumbnail, SampleInvoiceTaxes) {
    LRecord options;
    LInvoiceRecord sample;
    MakeSampleInvoice(profile, options, sample, 1795000000);
    EXPECT_EQ(sample.GetItemCount(), 7);
    char name[260], rate[260];
    // The index counts from 0 but the record keys count from 1, so index 6 and Item7TaxRate are
    // the same line.
    sample.GetItemTaxName(6, name);
    sample.record.GetString("Item7TaxRate", "", rate);
    EXPECT_STREQ(name, "[税金] ");
    // Each start value differs from the expected one, so the checks pass only if the parser sets
    // all three.
    double first = 0, second = -1;
    bool compound = true;
    EXPECT_EQ(ParseTaxRateTriple(rate, first, second, compound), -1);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(compound);
    EXPECT_FALSE(sample.record.HasValue("Item1Discount"));
    // With a default tax entry the lines carry its name and rates.
    Setting("Tax", "DefaultRate", "1");
    Setting("Tax", "TaxName1", "消費税");
    Setting("Tax", "TaxRate1", "10");
    Setting("Options", "DontShowDiscountColumn", "0");
    // Opened after the settings were written, so this record carries the discount setting that the
    // first sample lacked.
    ASSERT_TRUE(misc.OpenRecord(options, "Options"));
    LInvoiceRecord taxed;
    MakeSampleInvoice(profile, options, taxed, 1795000000);
    taxed.GetItemTaxName(0, name);
    EXPECT_STREQ(name, "消費税");
    EXPECT_EQ(taxed.record.GetInt("Item1Discount", 0), 10);
}

TEST(NamedList, InsertSortedCaseBlindEqualsAfter) {
    NamedListNode nodes[5];
    const char* names[5] = {"beta", "Alpha", "BETA", "gamma", "alpha"};
    NamedListNode* head = nullptr;
    for (int i = 0; i < 5; i++) {
        snprintf(nodes[i].name, sizeof nodes[i].name, "%s", names[i]);
        // The list links the caller's own nodes, so the array must outlive it. The later alpha
        // lands behind Alpha, and BETA behind beta.
        NamedListInsertSorted(&head, &nodes[i]);
    }
    std::vector<std::string> order;
    for (NamedListNode* n = head; n; n = n->next) order.push_back(n->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "alpha", "beta", "BETA", "gamma"}));
}

}  // namespace
