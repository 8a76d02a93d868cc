/*
 * Draws shipping labels for invoices stored in a test business and checks what lands on the page.
 * Most tests render onto a recording canvas and compare the recorded lines and text boxes; the
 * last one writes a real PDF and reads its words and fonts back. The renderer receives only the
 * business, an invoice id and the instructions, so settings, customers and invoices have to be
 * stored before it is called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/ShippingLabelPdf.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

class ShippingLabel : public BusinessFixture {
protected:
    // Stores a single field, which is enough for a test to add a contact name to the customer that
    // an invoice names. A failed write ends this helper but not the test that called it.
    void WriteCustomer(const char* name, const char* key, const char* value) {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord r;
        customers.OpenOrCreateRecord(r, name);
        r.SetString(key, value);
        ASSERT_TRUE(customers.WriteRecord(r));
    }
    void Record(RecordingLayoutCanvas& canvas, const char* id, const char* instructions = nullptr) {
        DocumentRef ref;
        ref.business = &profile;
        ref.id = id;
        // The label takes its handling instructions through templateName; null leaves that box
        // without text.
        ref.templateName = instructions;
        ShippingLabelRenderLayout(&canvas, &ref);
        // A label is one page whatever it holds, and that page must have been ended again.
        EXPECT_EQ(canvas.pagesBegun, 1);
        EXPECT_EQ(canvas.OpenPages(), 0);
    }
    // The text op that starts with prefix, null when none.
    static const RecordedOp* TextStarting(const RecordingLayoutCanvas& canvas, const char* prefix) {
        for (size_t i = 0; i < canvas.Count(); i++)
            if (canvas[i].kind == kRecText && strncmp(canvas[i].text, prefix, strlen(prefix)) == 0) return &canvas[i];
        return nullptr;
    }
};

TEST_F(ShippingLabel, RulesAndBoxesAt72And150UnitsPerInch) {
    WriteInvoice("1001", 1, [](LRecord& r) { r.SetString("OrderNumber", "A-55"); });
    RecordingLayoutCanvas canvas;
    Record(canvas, "1001", "取扱注意");
    // The form is 270 units wide at 72 per inch with a margin of 9, so the horizontal rules run
    // from 9 to 270 - 9 = 261. The first upright stands at half the width, 135, the other two at
    // two thirds, 180. The top row is 72 high, the others 54: 81, 135, 189, 243.
    EXPECT_EQ(rendertest::DrawnLines(canvas), (std::vector<std::vector<float>>{{135, 9, 135, 81},
                                                                                {9, 81, 261, 81},
                                                                                {180, 81, 180, 135},
                                                                                {9, 135, 261, 135},
                                                                                {9, 189, 261, 189},
                                                                                {180, 189, 180, 243},
                                                                                {9, 243, 261, 243}}));
    struct Box {
        const char* text;
        // The order number and the invoice number start 4 right of the upright at 180 and end at
        // the margin: 261 - 184 = 77. The instructions take the full 261 - 9 = 252.
        float x, y, width, height, size;
    } boxes[] = {{"PO A-55", 184, 84, 77, 36, 12}, {"取扱注意", 9, 144, 252, 36, 12}, {"1001", 184, 196, 77, 36, 30}};
    for (const Box& b : boxes) {
        const RecordedOp* op = canvas.FindText(b.text);
        ASSERT_NE(op, nullptr) << b.text;
        EXPECT_EQ(std::vector<float>({op->x, op->y, op->width, op->height, op->font.size, float(op->font.weight)}),
                  std::vector<float>({b.x, b.y, b.width, b.height, b.size, 700}))
            << b.text;
    }
    // The web's 150 units per inch: W = 562, m = 18, t = 374, y1 = 168.
    RecordingLayoutCanvas web(1240, 1754, 150);
    Record(web, "1001");
    auto lines = rendertest::DrawnLines(web);
    ASSERT_EQ(lines.size(), 7u);
    // 3.75 inches are 562.5 units, cut to 562; half of that is 281 and two thirds are 374.
    EXPECT_EQ(lines[0], (std::vector<float>{281, 18, 281, 168}));
    EXPECT_EQ(lines[1], (std::vector<float>{18, 168, 544, 168}));
    EXPECT_EQ(lines[2], (std::vector<float>{374, 168, 374, 280}));
    // Every box stays on the 3.75-inch form, inside its right margin.
    for (const char* text : {"1001"}) {
        const RecordedOp* op = web.FindText(text);
        ASSERT_NE(op, nullptr) << text;
        // The inset from the upright at 374 is 9 here and 4 at 72 units per inch; a sixteenth of
        // an inch, 9.375 and 4.5 units, gives both once the fraction is dropped.
        EXPECT_EQ(op->x, 383);
        EXPECT_LE(op->x + op->width, 562 - 18) << text;
    }
}

TEST_F(ShippingLabel, BlocksShrinkWhenTall) {
    Setting("Company", "Address", "一\n二\n三\n四\n五");
    WriteCustomer("山田商店", "ContactFirst", "太郎");
    WriteInvoice("1002", 1, [](LRecord& r) {
        r.SetString("Address", "一\n二\n三\n四\n五");
        r.SetInt("ShippingAddressRequired", 1);  // with an empty shipping address: the billing one
    });
    RecordingLayoutCanvas canvas;
    Record(canvas, "1002");
    const RecordedOp* sender = TextStarting(canvas, "発送元：");
    const RecordedOp* recipient = canvas.FindText("送付先：  太郎");
    ASSERT_NE(sender, nullptr);
    ASSERT_NE(recipient, nullptr);
    EXPECT_EQ(sender->font.size, 8);
    EXPECT_EQ(recipient->font.size, 9);
    // Sender and recipient share the same five-line address, so the loop runs on to the last match
    // instead of stopping at the first.
    const RecordedOp* address = nullptr;
    for (size_t i = 0; i < canvas.Count(); i++)
        if (canvas[i].kind == kRecText && strcmp(canvas[i].text, "一\n二\n三\n四\n五") == 0) address = &canvas[i];
    ASSERT_NE(address, nullptr);  // the recipient's, drawn after the sender's
    // The right half begins at the upright at 135, which tells this address from the sender's on
    // the left.
    EXPECT_EQ(address->x, 135 + 4);
    EXPECT_EQ(address->font.size, 9);
    EXPECT_EQ(address->font.weight, 400);
    // This invoice was written without an OrderNumber, so not even the "PO " prefix may appear.
    EXPECT_EQ(TextStarting(canvas, "PO "), nullptr);
}

TEST_F(ShippingLabel, MissingInvoiceAndLongInstructions) {
    RecordingLayoutCanvas canvas;
    // 12-point lines 12 high: three of five lines fit the 36-unit box wholly.
    Record(canvas, "7777", "一行目\n二行目\n三行目\n四行目\n五行目");
    // With no invoice stored the label is still drawn: the recipient's heading stays with no name
    // after it, and the number comes from the id asked for.
    EXPECT_NE(canvas.FindText("送付先：  "), nullptr);
    EXPECT_EQ(TextStarting(canvas, "PO "), nullptr);
    EXPECT_NE(canvas.FindText("7777"), nullptr);
    const RecordedOp* instructions = TextStarting(canvas, "一行目");
    ASSERT_NE(instructions, nullptr);
    // Lines that do not fit are removed from the text itself, not merely clipped when drawn.
    EXPECT_STREQ(instructions->text, "一行目\n二行目\n三行目");
}

TEST_F(ShippingLabel, PdfPage) {
    WriteInvoice("1003", 1, [](LRecord& r) {
        r.SetString("OrderNumber", "Z9");
        r.SetInt("ShippingAddressRequired", 1);
        r.SetString("ShippingAddress", "福岡県福岡市中央区3-3");
    });
    std::string pdf = RenderWith(
        [](LPdfPageCanvas* canvas, DocumentRef* ref) {
            // RenderWith is given only the id, so the instructions are added to the reference
            // here, before drawing.
            ref->templateName = "午前着";
            ShippingLabelRenderPdf(canvas, ref);
        },
        "1003", "label.pdf");
    EXPECT_EQ(PageCount(pdf), 1);
    std::string text = PdfText(pdf);
    for (const char* part : {"発送元：", "オルバンタ商事株式会社", "送付先：", "山田商店", "福岡県福岡市中央区3-3",
                             "PO Z9", "午前着", "1003"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    // The invoice's own shipping address is in 福岡県; a text with 大阪府 would mean that another
    // address was drawn.
    EXPECT_FALSE(Has(text, "大阪府")) << text;
    std::string fonts;
    EXPECT_TRUE(AllFontsEmbedded(pdf, &fonts)) << fonts;
}

}  // namespace
