// The delivery statement: its details rows, delivery address block, columns, page
// footers, body start under positioned addresses, and the print and PDF twins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/render/DeliveryStatement.h"
#include "app/render/ItemColumns.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

// Each test starts from invoice 2001 with three rows, a recipient and delivery address of its own,
// and two different dates for the two date rows.
class DeliveryStatement : public BusinessFixture {
protected:
    void SetUp() override {
        BusinessFixture::SetUp();
        WriteInvoice("2001", 3, [](LRecord& r) {
            r.SetString("RecipientName", "株式会社配送先");
            r.SetString("DeliveryAddress", "福岡県福岡市中央区3-3");
            r.SetString("IssuedDate", "2026-11-25");
            r.SetString("Date", "2026-11-20");
        });
    }
    // Draws the statement into a canvas that keeps each operation for inspection, and checks that
    // no page is left open.
    void Record(RecordingLayoutCanvas& canvas, const char* id) {
        DocumentRef ref = Ref(id);
        DeliveryStatementRenderLayout(&canvas, &ref);
        EXPECT_EQ(canvas.OpenPages(), 0);
    }
    // Matches part of a text, so a label is found even when it was drawn together with other
    // words.
    static bool Drew(const RecordingLayoutCanvas& canvas, const char* part) {
        for (size_t i = 0; i < canvas.Count(); i++)
            if (canvas[i].kind == kRecText && strstr(canvas[i].text, part)) return true;
        return false;
    }
    // Texts on the heading row of the item table (the row of the description's title).
    int HeadingCount(const RecordingLayoutCanvas& canvas) {
        const RecordedOp* heading = canvas.FindText(ColumnTitle(kColumnDescription).c_str());
        int count = 0;
        for (size_t i = 0; heading && i < canvas.Count(); i++)
            count += canvas[i].kind == kRecText && canvas[i].y == heading->y && canvas[i].text[0];
        return count;
    }
    // The printed title of a column kind.
    std::string ColumnTitle(int kind) {
        const int kinds[] = {kind, kColumnEnd};
        ReportColumn columns[kMaxPrintedKinds] = {};
        char titles[kMaxPrintedKinds][260];
        GetItemColumnTitles(columns, titles, kinds, &profile, false);
        return columns[0].title;
    }
};

TEST_F(DeliveryStatement, DetailsAddressAndColumns) {
    // Tax and discount options all on: none of those columns may show.
    Setting("Options", "DisplayTaxRateColumn", "1");
    Setting("Options", "DisplayRowTaxAmount", "1");
    Setting("Options", "DisplayRowTaxName", "1");
    RecordingLayoutCanvas canvas;
    Record(canvas, "2001");
    for (const char* part : {"納品書", "納品先：", "株式会社配送先", "福岡県福岡市中央区3-3", "請求書番号：", "2001",
                             "請求書発行日：", "納品書発行日："})
        EXPECT_TRUE(Drew(canvas, part)) << part;
    EXPECT_FALSE(Drew(canvas, "送付先：")) << "a cell holding 6 stays empty";
    EXPECT_FALSE(Drew(canvas, "[下書き]"));
    for (int kind : {kColumnQuantity, kColumnItemCode, kColumnDescription, kColumnUnitPrice, kColumnTotal})
        EXPECT_NE(canvas.FindText(ColumnTitle(kind).c_str()), nullptr) << ColumnTitle(kind);
    // The five titles were each found above, so a count of five rules out a tax or discount column
    // beside them.
    EXPECT_EQ(HeadingCount(canvas), 5);

    // The delivery date row needs "PrintDueDate"; the invoice date row does not.
    Setting("Invoice", "PrintDueDate", "0");
    // Turning the item code off removes one heading, which takes the expected count from 5 to 4.
    Setting("Invoice", "ShowItemCode", "0");
    // A new canvas, since texts recorded by the first rendering would hide that a row is now
    // missing.
    RecordingLayoutCanvas off;
    Record(off, "2001");
    EXPECT_TRUE(Drew(off, "請求書発行日："));
    EXPECT_FALSE(Drew(off, "納品書発行日："));
    EXPECT_EQ(off.FindText(ColumnTitle(kColumnItemCode).c_str()), nullptr);
    EXPECT_EQ(HeadingCount(off), 4);

    // A draft's number row.
    LRecord draft;
    // The draft lives in its own table and is bound to its id before its values are set and
    // written. Its number row must show the draft mark.
    profile.draftInvoices->BindRecord(draft, "DFT3");
    draft.SetString("Customer", "山田商店");
    ASSERT_TRUE(profile.draftInvoices->WriteRecord(draft));
    RecordingLayoutCanvas drafted;
    Record(drafted, "DFT3");
    EXPECT_TRUE(Drew(drafted, "[下書き]"));
    EXPECT_FALSE(Drew(drafted, "納品書発行日："));
}

TEST_F(DeliveryStatement, PositionedAddressesKeepTheShipToStart) {
    Setting("Options", "AddressPositioningEnabled", "1");
    Setting("Options", "CustomerAddressMarginTop", "1");
    // The two margins lie far apart, 1 inch and 5 inches, so the heading's position shows which
    // one the table start follows.
    Setting("Options", "CustomerShippingMarginTop", "5");
    RecordingLayoutCanvas canvas;
    Record(canvas, "2001");
    const RecordedOp* heading = canvas.FindText(ColumnTitle(kColumnDescription).c_str());
    ASSERT_NE(heading, nullptr);
    // The heading row starts 0.1 inch below 5 inches; its text sits a little lower.
    EXPECT_GE(heading->y, 360 + 7);
    EXPECT_LT(heading->y, 360 + 7 + 20);
}

TEST_F(DeliveryStatement, PrintTwinAndPageFooters) {
    std::string one = RenderWith([](LPdfPageCanvas* c, DocumentRef* r) { DeliveryStatementRenderPdf(c, r); }, "2001",
                                 "one.pdf");
    EXPECT_EQ(PageCount(one), 1);
    // A statement that fits on one page carries no page number; the footers are expected only once
    // there are two or more.
    EXPECT_FALSE(Has(PdfText(one), "ページ"));

    // Sixty rows and thirty lines of notes push the statement past one page, so that page breaks
    // and footers are exercised.
    WriteInvoice("2002", 60, [](LRecord& r) { r.SetString("DeliveryAddress", "東京都"); });
    std::string notes;
    for (int i = 1; i <= 30; i++) notes += "納品メモ" + std::to_string(i) + "\n";
    Setting("DeliveryStatement", "NotesText", notes.c_str());
    Setting("DeliveryStatement", "FooterText", "お取引ありがとうございます");
    DocumentRef ref = Ref("2002");
    RecordingLayoutCanvas pdf, print;
    // The second canvas stands for the printer. Both draw the same document, and their positions
    // are compared directly, without any conversion.
    RecordingLayoutCanvas::MakePrintFamily(print, 1.0);
    DeliveryStatementRenderLayout(&pdf, &ref);
    DeliveryStatementRenderLayout(&print, &ref);
    ASSERT_GE(pdf.pagesBegun, 2);
    EXPECT_EQ(print.pagesBegun, pdf.pagesBegun);
    // Only texts and lines are compared, in drawing order; other kinds of recorded operation are
    // left out. The pointers refer into the two canvases, which are not drawn on again while the
    // lists are in use.
    std::vector<const RecordedOp*> a, b;
    for (size_t i = 0; i < pdf.Count(); i++)
        if (pdf[i].kind == kRecText || pdf[i].kind == kRecLine) a.push_back(&pdf[i]);
    for (size_t i = 0; i < print.Count(); i++)
        if (print[i].kind == kRecText || print[i].kind == kRecLine) b.push_back(&print[i]);
    // The counts must agree before the loop, which reads both lists with the same index.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        SCOPED_TRACE(a[i]->text);
        // The x position is not compared for a text that goes on after its first closing
        // parenthesis: "(a) b" is exempt, while "(a)" is still checked. Height and wording are
        // compared in either case.
        const char* paren = strchr(a[i]->text, ')');
        if (!(paren && paren[1])) EXPECT_EQ(a[i]->x, b[i]->x);
        EXPECT_EQ(a[i]->y, b[i]->y);
        EXPECT_STREQ(a[i]->text, b[i]->text);
    }

    std::string file = RenderWith([](LPdfPageCanvas* c, DocumentRef* r) { DeliveryStatementRenderPdf(c, r); }, "2002",
                                  "delivery.pdf");
    int pages = PageCount(file);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; page++)
        EXPECT_TRUE(Has(PdfText(file, page), "請求書番号2002 ページ " + std::to_string(page))) << page;
    // The thirtieth note is the last line of the notes, so finding it shows they were not cut off
    // at a page break.
    std::string all = PdfText(file);
    EXPECT_TRUE(Has(all, "納品メモ30"));
    EXPECT_TRUE(Has(all, "お取引ありがとうございます"));
}

}  // namespace
