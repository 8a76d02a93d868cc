// The customer's address label, the labels on the print family, and the customer
// envelope: geometry at 72 units per inch, fallbacks, logos, scale 2 and PDF pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/render/CustomerEnvelopeRef.h"
#include "app/render/CustomerLabel.h"
#include "app/render/EnvelopeRender.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/ShippingLabelPdf.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

// Helpers that store customers and logos in the business's own data, where the renderers look them
// up by name or setting.
class LabelsEnvelope : public BusinessFixture {
protected:
    // The name becomes the record's id, and the refs find the customer by it later. Keys left out
    // of the list stay unset, which is how a test brings about a fallback.
    void Customer(const char* name, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord r;
        customers.BindRecord(r, name);
        for (auto& [key, value] : values) r.SetString(key, value);
        ASSERT_TRUE(customers.WriteRecord(r));
    }
    // A solid PNG of the given size, set as the company logo.
    void Logo(int width, int height) {
        // The size is part of the file name, so a second logo in the same test gets a file of its
        // own instead of overwriting the first.
        std::string path = rendertest::PicturePath("logo" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        ASSERT_TRUE(rendertest::WriteSolidPng(path, width, height, 0.2, 0.3, 0.8, true));
        Setting("Company", "LogoJpeg", path.c_str());
    }
    // The ref points at the fixture's profile, so it must not outlive the test.
    CustomerEnvelopeRef Envelope(const char* customer) {
        CustomerEnvelopeRef ref;
        ref.business = &profile;
        ref.customer = customer;
        return ref;
    }
};

TEST_F(LabelsEnvelope, CustomerLabelFallsBackToTheBillingAddress) {
    // This customer has neither a Contact nor a ShippingAddress, so the label has to use
    // ContactFirst and Address. The next one has both members of each pair, and there Contact and
    // ShippingAddress must win.
    Customer("山田商店", {{"ContactFirst", "太郎"}, {"Address", "大阪府大阪市北区梅田2-2"}, {"City", "大阪市"}});
    Customer("鈴木商会", {{"Contact", "鈴木一郎"}, {"ContactFirst", "一郎"}, {"Address", "請求先1-1"},
                          {"ShippingAddress", "配送先9-9"}});
    DocumentRef ref;
    ref.business = &profile;
    ref.id = "山田商店";
    ref.templateName = "取扱注意";
    RecordingLayoutCanvas canvas;
    canvas.SetStrokeWidth(3);  // left as it is: the label does not set the stroke
    CustomerShippingLabelRenderLayout(&canvas, &ref);
    EXPECT_EQ(canvas.pagesBegun, 1);
    EXPECT_EQ(canvas.OpenPages(), 0);
    // The one recorded change is the test's own call above; a second would come from the label.
    EXPECT_EQ(canvas.CountOf(kRecStrokeWidth), 1);
    // Each entry is x1, y1, x2, y2. The horizontal rules run from 9 to 261, which is 252 units or
    // 3.5 inches, and lie 54 units (0.75 inch) apart from 81 down to 243. Whole lists are
    // compared, so an extra or missing line fails as well.
    EXPECT_EQ(rendertest::DrawnLines(canvas), (std::vector<std::vector<float>>{{135, 9, 135, 81},
                                                                                {9, 81, 261, 81},
                                                                                {180, 81, 180, 135},
                                                                                {9, 135, 261, 135},
                                                                                {9, 189, 261, 189},
                                                                                {180, 189, 180, 243},
                                                                                {9, 243, 261, 243}}));
    EXPECT_NE(canvas.FindText("送付先：  太郎"), nullptr);
    EXPECT_NE(canvas.FindText("山田商店"), nullptr);
    const RecordedOp* instructions = canvas.FindText("取扱注意");
    ASSERT_NE(instructions, nullptr);
    // The handling text starts 9 units below the rule at 135.
    EXPECT_EQ(instructions->y, 144);
    // The address is searched for inside each text, since it may share its line with other words.
    // The order number is recognised by its "PO " prefix; a customer's label has no order to name.
    bool billing = false, po = false;
    for (size_t i = 0; i < canvas.Count(); i++) {
        if (canvas[i].kind != kRecText) continue;
        billing |= strstr(canvas[i].text, "大阪府大阪市北区梅田2-2") != nullptr;
        po |= strncmp(canvas[i].text, "PO ", 3) == 0;
    }
    EXPECT_TRUE(billing);
    EXPECT_FALSE(po);

    ref.id = "鈴木商会";
    ref.templateName = nullptr;
    // A fresh canvas, because the first still holds the other customer's texts.
    RecordingLayoutCanvas other;
    CustomerShippingLabelRenderLayout(&other, &ref);
    EXPECT_NE(other.FindText("送付先：  鈴木一郎"), nullptr);
    bool delivery = false;
    for (size_t i = 0; i < other.Count(); i++)
        delivery |= other[i].kind == kRecText && strstr(other[i].text, "配送先9-9") != nullptr;
    EXPECT_TRUE(delivery);
}

// Each layout is drawn three times: on a plain recording canvas, on the print family at scale 1
// and at scale 2. The first two must agree exactly, and the third must double them.
TEST_F(LabelsEnvelope, PrintFamilyAtScaleTwoDoubles) {
    WriteInvoice("1001", 1, [](LRecord& r) { r.SetString("OrderNumber", "A-55"); });
    Customer("山田商店", {{"Contact", "山田"}, {"Address", "大阪府"}});
    DocumentRef invoice = Ref("1001"), customer = Ref("山田商店");
    CustomerEnvelopeRef envelope = Envelope("山田商店");
    using Render = void (*)(LayoutCanvas*, const void*);
    // The two ref types share one table through a const void pointer. Each lambda casts back to
    // the type its own entry points at, so a ref and its lambda must be changed together.
    struct Case {
        const char* name;
        Render render;
        const void* ref;
    } cases[] = {
        {"shipping", [](LayoutCanvas* c, const void* r) { ShippingLabelRenderLayout(c, (const DocumentRef*)r); }, &invoice},
        {"customer", [](LayoutCanvas* c, const void* r) { CustomerShippingLabelRenderLayout(c, (const DocumentRef*)r); },
         &customer},
        {"envelope",
         [](LayoutCanvas* c, const void* r) { CustomerEnvelopeRenderLayout(c, (const CustomerEnvelopeRef*)r); },
         &envelope},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 1190 x 1684 is A4 at 72 units per inch, 595 x 842, doubled to match scale 2.
        RecordingLayoutCanvas pdf, one, two(1190, 1684);
        RecordingLayoutCanvas::MakePrintFamily(one, 1.0);
        RecordingLayoutCanvas::MakePrintFamily(two, 2.0);
        c.render(&pdf, c.ref);
        c.render(&one, c.ref);
        c.render(&two, c.ref);
        EXPECT_EQ(one.OpenPages(), 0);
        // Only texts and lines are collected, so a difference in other kinds of operation does not
        // upset the pairing by index below.
        std::vector<const RecordedOp*> a, b, p;
        for (size_t i = 0; i < one.Count(); i++)
            if (one[i].kind == kRecText || one[i].kind == kRecLine) a.push_back(&one[i]);
        for (size_t i = 0; i < two.Count(); i++)
            if (two[i].kind == kRecText || two[i].kind == kRecLine) b.push_back(&two[i]);
        for (size_t i = 0; i < pdf.Count(); i++)
            if (pdf[i].kind == kRecText || pdf[i].kind == kRecLine) p.push_back(&pdf[i]);
        // Equal counts must be certain before the loop indexes all three lists, and the minimum
        // keeps a nearly empty drawing from passing.
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(a.size(), p.size());
        ASSERT_GT(a.size(), 3u);
        for (size_t i = 0; i < a.size(); i++) {
            SCOPED_TRACE(a[i]->text);
            EXPECT_EQ(p[i]->x, a[i]->x);
            EXPECT_EQ(p[i]->y, a[i]->y);
            // Positions may be one unit off: an x of 9 may come out as 17 to 19. Font sizes must
            // double exactly.
            EXPECT_NEAR(b[i]->x, 2 * a[i]->x, 1);
            EXPECT_NEAR(b[i]->y, 2 * a[i]->y, 1);
            if (a[i]->kind == kRecText) EXPECT_EQ(b[i]->font.size, 2 * a[i]->font.size);
        }
    }
}

TEST_F(LabelsEnvelope, EnvelopeBlocksAndLogos) {
    Customer("山田商店", {{"Address", "大阪府大阪市北区梅田2-2"}});
    CustomerEnvelopeRef ref = Envelope("山田商店");
    {
        RecordingLayoutCanvas canvas;
        // Drawn before any logo is set. The setting stays once Logo has written it, so this block
        // has to come ahead of the loop.
        CustomerEnvelopeRenderLayout(&canvas, &ref);
        const RecordedOp* name = canvas.FindText("オルバンタ商事株式会社");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::vector<float>({name->x, name->y, name->font.size, float(name->font.weight)}),
                  std::vector<float>({9, 9, 11, 700}));
        // No contact: the customer's name is the first line, 1.375 inch down.
        const RecordedOp* recipient = canvas.FindText("山田商店");
        ASSERT_NE(recipient, nullptr);
        EXPECT_EQ(recipient->x, 297);
        EXPECT_EQ(recipient->y, 99);
        // The recipient's block is 261 wide from 297, so it ends at 558.
        EXPECT_EQ(recipient->width, 297 - 36);
        EXPECT_EQ(canvas.CountOf(kRecImage), 0);
    }
    // x and y are where the business's name is expected. The offsets are cut to whole units: 0.85
    // inch is 61.2 and gives 61, 0.95 inch is 68.4 and gives 68.
    struct Case {
        int width, height;
        float x, y;
    } cases[] = {
        {300, 100, 9, 9 + 61},      // 3:1: below the logo, (0.75 + 0.1) inch down
        {100, 100, 9 + 68, 9},      // square: beside it, (0.75 + 0.2) inch right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Replaces the logo of the previous case, while the customer and the ref stay the same.
        Logo(c.width, c.height);
        RecordingLayoutCanvas canvas;
        CustomerEnvelopeRenderLayout(&canvas, &ref);
        const RecordedOp* image = canvas.Find(kRecImage);
        ASSERT_NE(image, nullptr);
        // The logo's height is held at 54 units and its width follows the picture's proportions:
        // 300 x 100 gives 162, 100 x 100 gives 54.
        EXPECT_EQ(std::vector<float>({image->x, image->y, image->width, image->height}),
                  std::vector<float>({9, 9, float(int(72 * 0.75 * c.width / c.height)), 54}));
        const RecordedOp* name = canvas.FindText("オルバンタ商事株式会社");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->x, c.x);
        EXPECT_EQ(name->y, c.y);
    }
}

// Goes through real PDF files instead of the recording canvas, so text, embedded fonts and the
// finished look are checked as well.
TEST_F(LabelsEnvelope, PdfPagesLeaveTheOpenPageCount) {
    Customer("山田商店", {{"Contact", "山田太郎"}, {"Address", "大阪府大阪市北区梅田2-2"}});
    // The customer's name is passed where other documents pass their id.
    std::string label = RenderWith(
        [](LPdfPageCanvas* canvas, DocumentRef* ref) { CustomerShippingLabelRenderPdf(canvas, ref); }, "山田商店",
        "label.pdf");
    EXPECT_EQ(PageCount(label), 1);
    EXPECT_TRUE(Has(PdfText(label), "山田太郎")) << PdfText(label);
    std::string envelope = out.Sub("envelope.pdf");
    {
        // The canvas is set up by hand because the envelope takes a CustomerEnvelopeRef, not the
        // DocumentRef that RenderWith hands to its callback.
        LPdfPageCanvas pdf(envelope.c_str(), 5, 0, 72);
        // A fixed date keeps the clock out of the file.
        pdf.SetCreationDate("2026-12-01T00:00:00Z");
        CustomerEnvelopeRef ref = Envelope("山田商店");
        CustomerEnvelopeRenderPdf(&pdf, &ref);
        // Checked before Close, so it is the renderer itself that must have ended its page. The
        // file is read only after Close has succeeded.
        EXPECT_EQ(pdf.openPages, 0);
        ASSERT_TRUE(pdf.Close());
    }
    std::string text = PdfText(envelope);
    // With a contact on record, both the contact and the customer's name must print.
    for (const char* word : {"オルバンタ商事株式会社", "山田太郎", "山田商店", "大阪府大阪市北区梅田2-2"})
        EXPECT_TRUE(Has(text, word)) << word;
    std::string fonts;
    EXPECT_TRUE(AllFontsEmbedded(envelope, &fonts)) << fonts;
    // Compares the page with a stored picture, so a deliberate change of layout needs a new
    // picture too.
    ExpectGoldenPage(envelope, 1, out.Sub("envelope"), "envelope.png");
}

}  // namespace
