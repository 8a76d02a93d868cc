#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "InvoiceFixture.h"
#include "app/render/InvoicePdf.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "tests/app/render/RenderTestSupport.h"

// The invoice's own rules as the print family draws them, with an injected clock.
namespace {

// The stroked squares of a side: the stamp frames.
std::vector<const RecordedOp*> Frames(const RecordingLayoutCanvas& canvas, int side) {
    std::vector<const RecordedOp*> frames;
    for (size_t i = 0; i < canvas.Count(); i++)
        if (canvas[i].kind == kRecStrokeRect && canvas[i].width == side && canvas[i].height == side)
            frames.push_back(&canvas[i]);
    return frames;
}

class InvoicePaper : public InvoiceFixture {
protected:
    void Render(const char* id, RecordingLayoutCanvas& canvas, time_t now) {
        RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0, 18, 36);
        DocumentRef ref = Ref(id);
        InvoiceRenderLayout(&canvas, &ref, now);
        EXPECT_EQ(canvas.OpenPages(), 0);
    }
    // A solid PNG of w x h pixels.
    std::string Image(const char* name, int w, int h) {
        std::string path = rendertest::PicturePath(name);
        EXPECT_TRUE(rendertest::WriteSolidPng(path, w, h, 0.8, 0.1, 0.1, false));
        return path;
    }
};

TEST_F(InvoicePaper, WatermarkWordsFollowPaymentDueDateAndPrinting) {
    struct Case {
        const char* id;
        void (*extra)(LRecord&);
        const char* copySetting;
        int day;            // of December 2026, the clock
        const char* word;   // null: none
    } cases[] = {
        {"P1", [](LRecord& r) { r.SetInt64("AmountPaid", r.GetInt64("Total", 0)); }, "1", 10, "入金済み"},
        {"P2", [](LRecord& r) { r.SetString("Date", "2026-11-01"); r.SetInt("PaymentTerms", 2); }, "0", 28,
         "支払期限超過"},
        {"P3", [](LRecord& r) { r.SetString("Date", "2026-11-30"); r.SetInt("PaymentTerms", 2); }, "0", 1, nullptr},
        {"P4", [](LRecord& r) { r.SetString("Date", "2026-11-01"); r.SetInt("PaymentTerms", 1); }, "0", 28, nullptr},
        {"RCR9", [](LRecord& r) { r.SetString("Date", "2026-11-01"); r.SetInt("PaymentTerms", 2); }, "0", 28,
         nullptr},
        {"P5", [](LRecord& r) { r.SetInt("InvoiceWasPrinted", 1); }, "1", 10, "コピー"},
        {"P6", [](LRecord& r) { r.SetString("InvLog", "2026-11-21 10:00 印刷済み\r\n"); }, "1", 10, "コピー"},
        {"P7",
         [](LRecord& r) {
             r.SetInt("InvoiceWasPrinted", 1);
             r.SetInt64("AmountPaid", r.GetInt64("Total", 0));
         },
         "1", 10, "入金済み"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Setting("Invoice", "CopyWatermark", c.copySetting);
        WriteInvoice(c.id, 2, c.extra);
        RecordingLayoutCanvas canvas;
        Render(c.id, canvas, Noon(2026, 12, c.day));
        int words = 0;
        for (const char* word : {"入金済み", "支払期限超過", "コピー"}) {
            const RecordedOp* op = canvas.FindText(word);
            words += op != nullptr;
            EXPECT_EQ(op != nullptr, c.word && !strcmp(c.word, word)) << word;
        }
        EXPECT_LE(words, 1);
        if (c.word && !strcmp(c.word, "入金済み")) {
            const RecordedOp* op = canvas.FindText("入金済み");
            EXPECT_EQ(op->colour.rgb.red >> 8, 230);
            EXPECT_EQ(op->colour.rgb.green >> 8, 72);
            EXPECT_EQ(op->colour.rgb.blue >> 8, 72);
        }
    }
}

TEST_F(InvoicePaper, StampsFramesAndImages) {
    Setting("Invoice", "StampsEnabled", "1");
    Setting("Invoice", "MiddleStampEnabled", "1");
    WriteInvoice("S1", 2);
    RecordingLayoutCanvas only;
    Render("S1", only, 0);
    int side = int(72 * 13 / 25.4);  // 36 points
    ASSERT_EQ(Frames(only, side).size(), 1u);
    const RecordedOp* frame = Frames(only, side)[0];

    // A 4:1 image fills its box's width at the box's height; a 1:2 one is half as wide, centred.
    Setting("Invoice", "LeftStampEnabled", "1");
    Setting("Invoice", "LeftStampPath", Image("wide.png", 400, 100).c_str());
    Setting("Invoice", "MiddleStampPath", Image("tall.png", 50, 100).c_str());
    RecordingLayoutCanvas images;
    Render("S1", images, 0);
    ASSERT_EQ(images.CountOf(kRecImage), 2);
    const RecordedOp* wide = images.Find(kRecImage, 0);
    const RecordedOp* tall = images.Find(kRecImage, 1);
    EXPECT_EQ(wide->width, side);
    EXPECT_EQ(wide->height, side);
    EXPECT_EQ(tall->width, 18);
    EXPECT_EQ(tall->height, side);
    EXPECT_EQ(tall->x, wide->x + side + (side - 18) / 2);
    // The middle frame alone stood one box right of the row's start, under the image row.
    EXPECT_EQ(frame->x - 0.5f, wide->x + side);
    EXPECT_EQ(frame->y - 0.5f, wide->y);
    EXPECT_EQ(Frames(images, side).size(), 2u);
}

TEST_F(InvoicePaper, ShipToLabelAndRecordedNotes) {
    Setting("Invoice", "NotesText", "新しいお知らせ");
    WriteInvoice("N1", 2, [](LRecord& r) { r.SetString("CommonNotes", "記録時のお知らせ"); });
    RecordingLayoutCanvas recorded;
    Render("N1", recorded, 0);
    EXPECT_NE(recorded.FindText("記録時のお知らせ"), nullptr);
    EXPECT_EQ(recorded.FindText("新しいお知らせ"), nullptr);
    // The ship-to block is left out when it repeats the bill-to address, unless asked.
    EXPECT_NE(recorded.FindText("請求先："), nullptr);
    EXPECT_EQ(recorded.FindText("送付先："), nullptr);
    Setting("Invoice", "HideBillLabelSameAsShip", "0");
    RecordingLayoutCanvas shown;
    Render("N1", shown, 0);
    EXPECT_NE(shown.FindText("送付先："), nullptr);
}

}  // namespace

namespace {

// Every header row that holds nothing still moves the grid down 0.1 inch.
TEST_F(InvoicePaper, EmptyHeaderRowsAddATenthOfAnInch) {
    WriteInvoice("H1", 1);
    Setting("InvoiceStyle", "TextBlockRightHeader", "0");
    float y[2];
    for (int rows = 0; rows < 2; rows++) {
        // Second pass: the middle row empty as well, the company block moves to the last row.
        if (rows == 1) {
            Setting("InvoiceStyle", "TextBlockMiddleLeft", "0");
            Setting("InvoiceStyle", "TextBlockMiddleRight", "0");
            Setting("InvoiceStyle", "TextBlockBottomLeft", "2");
        }
        RecordingLayoutCanvas canvas;
        RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0);
        DocumentRef ref = Ref("H1");
        InvoiceRenderLayout(&canvas, &ref, 0);
        const RecordedOp* name = canvas.FindText("オルバンタ商事株式会社");
        ASSERT_TRUE(name);
        y[rows] = name->y;
    }
    // One more empty row above the company block: 7 units at 72 per inch.
    EXPECT_EQ(y[1], y[0] + 7);
}

}  // namespace
