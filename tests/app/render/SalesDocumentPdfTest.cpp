/*
 * Renders orders, quotes and credit notes and checks the result in two ways. Finished PDFs are
 * read back for their text, page count, fonts and word positions, while a recording canvas keeps
 * each drawing call, so positions can be compared exactly. A test writes its documents and
 * settings into the business first, because rendering is given only the business and a document
 * id. The last two tests need no business and call the subtotal and details functions on records
 * in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/records/LDocumentRecord.h"
#include "app/render/DocumentDetails.h"
#include "app/render/DocumentRows.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaperGeometry.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/SalesDocumentPdf.h"
#include "app/render/TemplateRecord.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

class SalesDocumentPdf : public BusinessFixture {
protected:
    // Picks the render function by kind; whatever is neither an order nor a quote goes to the
    // credit note. The result is the path of the PDF, which the helpers that read it back take.
    std::string Render(SalesDocumentKind kind, const char* id, const std::string& name) {
        auto render = kind == SalesDocumentKind::kOrder   ? OrderRenderPdf
                      : kind == SalesDocumentKind::kQuote ? QuoteRenderPdf
                                                          : CreditNoteRenderPdf;
        return RenderWith(render, id, name);
    }

    // Lays the document out on a canvas instead of writing a PDF. No page may be left open at the
    // end, so each page begun was also ended.
    void Record(RecordingLayoutCanvas& canvas, SalesDocumentKind kind, const char* id) {
        DocumentRef ref;
        ref.business = &profile;
        ref.id = id;
        SalesDocumentRenderLayout(&canvas, &ref, kind);
        EXPECT_EQ(canvas.OpenPages(), 0);
    }

    // Lowest bottom edge of the texts drawn on page 1 above the page-footer band.
    static float LowestTextOnFirstPage(const RecordingLayoutCanvas& canvas, float band) {
        // y grows downward, so the lowest edge is the largest y + height. The walk stops at the
        // first page end, and texts starting at or below band are skipped as page footer. Without
        // any text the result is 0.
        float lowest = 0;
        for (size_t i = 0; i < canvas.Count() && canvas[i].kind != kRecEndPage; i++)
            if (canvas[i].kind == kRecText && canvas[i].y < band) lowest = std::max(lowest, canvas[i].y + canvas[i].height);
        return lowest;
    }
};

TEST_F(SalesDocumentPdf, TitlesNumbersAndSummaries) {
    // The callback changes the standard document before it is stored. Three lines of 1,000 with 10
    // % tax give the 3,000 and 3,300 looked for below; the removed date brings up the invalid-date
    // text.
    WriteDocument(profile.recordedOrders, "5001", 3, [](LRecord& r) {
        r.RemoveValue("Date");
        r.SetString("ShippingAddress", "京都府京都市下京区1-1");
        r.SetString("QuoteNumber", "Q77");
    });
    WriteDocument(profile.recordedQuotes, "6001", 2);
    // Total 1100 with a tax of 100 and one of 0: subtotal 1,000; the zero tax has no row.
    WriteDocument(profile.creditNotes, "7001", 1, [](LRecord& r) {
        r.SetInt("TaxAmountCount", 2);
        r.SetString("TaxAmountName2", "ゼロ税");
        r.SetInt64("TaxAmount2", 0);
        r.SetString("OrderNumber", "5001");
    });
    // Every tax 0: only the total.
    WriteDocument(profile.recordedOrders, "5002", 1, [](LRecord& r) {
        r.SetInt64("TaxAmount1", 0);
        r.SetInt64("Total", 1000);
    });
    // A draft's id must not reach the paper: the checks want [下書き] in its place and no "DFT9".
    WriteDocument(profile.draftCreditNotes, "DFT9", 1, [](LRecord& r) { r.SetString("OrderNumber", "5009"); });
    std::string order = Render(SalesDocumentKind::kOrder, "5001", "order.pdf");
    std::string quote = Render(SalesDocumentKind::kQuote, "6001", "quote.pdf");
    std::string zero = Render(SalesDocumentKind::kOrder, "5002", "zero.pdf");
    // The order is already rendered at this point, so its expected ship-to block does not depend
    // on this setting; only the two credit notes below are drawn with it.
    Setting("InvoiceStyle", "TextBlockBottomLeft", "6");  // a credit note still draws no ship-to
    std::string note = Render(SalesDocumentKind::kCreditNote, "7001", "note.pdf");
    std::string draftNote = Render(SalesDocumentKind::kCreditNote, "DFT9", "draft-note.pdf");
    // The absent texts matter as much as the present ones: they show that one kind's captions do
    // not slip into another, and that a document of a single page has no "ページ" caption.
    struct Case {
        std::string pdf;
        std::vector<std::string> present, absent;
    } cases[] = {
        {order,
         {"注文書", "注文番号：", "5001", "日付が無効です", "見積書番号：", "Q77", "送付先：", "京都府京都市下京区1-1",
          "請求先：", "小計", Money(3000), "消費税", Money(3300)},
         {"ページ", "入金済み", "残高"}},
        {quote, {"見積書", "見積書番号：", "6001", "合計", Money(2200)}, {"ページ", "注文番号："}},
        {note,
         {"貸方票", "貸方票番号：", "7001", "注文番号：", "小計", Money(1000), "消費税", Money(1100)},
         {"ページ", "送付先：", "請求先：", "ゼロ税"}},
        {zero, {"合計", Money(1000)}, {"小計", "消費税"}},
        {draftNote, {"[下書き]", "注文番号：", "5009"}, {"DFT9"}},
    };
    for (const Case& c : cases) {
        std::string text = PdfText(c.pdf);
        EXPECT_EQ(PageCount(c.pdf), 1);
        for (const std::string& part : c.present) EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
        for (const std::string& part : c.absent) EXPECT_FALSE(Has(text, part)) << part << "\n" << text;
        std::string fonts;
        EXPECT_TRUE(AllFontsEmbedded(c.pdf, &fonts)) << fonts;
    }
}

TEST_F(SalesDocumentPdf, PageFooterCaptions) {
    // Sixty lines are enough to run past the first page, which the page captions need.
    WriteDocument(profile.recordedOrders, "5003", 60);
    WriteDocument(profile.creditNotes, "7003", 60);
    std::string order = Render(SalesDocumentKind::kOrder, "5003", "long-order.pdf");
    // This has to stop the test on failure, since the next check reads page 2.
    ASSERT_GE(PageCount(order), 2);
    EXPECT_TRUE(Has(PdfText(order, 2), "注文番号5003の ページ 2")) << PdfText(order, 2);
    std::string all = PdfText(order);
    // The blank after the number keeps "商品その1" from being found inside "商品その10".
    for (int n = 1; n <= 60; n++) EXPECT_TRUE(Has(all, "商品その" + std::to_string(n) + " ")) << n;
    // The credit note's caption is empty: the footer starts with the blank.
    RecordingLayoutCanvas canvas;
    // The canvas is searched rather than a PDF because it keeps each text as it was drawn, with
    // the leading blank.
    Record(canvas, SalesDocumentKind::kCreditNote, "7003");
    EXPECT_NE(canvas.FindText(" ページ 2"), nullptr);
    EXPECT_NE(canvas.FindText(" ページ 1"), nullptr);
}

TEST_F(SalesDocumentPdf, HeaderAndDetailsGeometry) {
    Setting("InvoiceStyle", "HeaderBorderStyle", "3");
    WriteDocument(profile.recordedOrders, "5004", 2);
    WriteDocument(profile.recordedQuotes, "6004", 2);
    WriteDocument(profile.creditNotes, "7004", 2);
    std::string order = BoxHtml(Render(SalesDocumentKind::kOrder, "5004", "o.pdf"));
    std::string quote = BoxHtml(Render(SalesDocumentKind::kQuote, "6004", "q.pdf"));
    std::string note = BoxHtml(Render(SalesDocumentKind::kCreditNote, "7004", "c.pdf"));
    // The quote's header sits trunc(0.35 x 72) = 25 lower.
    Box orderTitle = WordBox(order, "注文書"), quoteTitle = WordBox(quote, "見積書");
    // A word that is not found must end the test here, before its box is used to work out a
    // distance.
    ASSERT_GE(orderTitle.yMin, 0) << order;
    ASSERT_GE(quoteTitle.yMin, 0) << quote;
    EXPECT_NEAR(quoteTitle.yMin - orderTitle.yMin, 25, 1);
    // The details label column: x + left on the order, x + left / 2 on the credit note.
    RecordingLayoutCanvas probe;
    // The expected shift comes from the same padding function the layout uses, so it follows a
    // change of the padding; only the halving on the credit note is fixed here.
    HeaderBoxPadding padding = HeaderPaddingForStyle(&probe, 0);
    Box orderLabel = WordBox(order, "日付："), noteLabel = WordBox(note, "日付：");
    ASSERT_GE(orderLabel.xMin, 0) << order;
    ASSERT_GE(noteLabel.xMin, 0) << note;
    EXPECT_NEAR(orderLabel.xMin - noteLabel.xMin, padding.left - padding.left / 2, 1);
}

TEST_F(SalesDocumentPdf, FooterPaddingMovesTheTableNotTheFooterLine) {
    Setting("InvoiceStyle", "FooterBorderStyle", "1");
    WriteDocument(profile.recordedOrders, "5005", 60);
    // yF = 842 - 54 + trunc(0.09 x 72) - trunc(0.15 x 72) on a 0.75-inch top margin.
    const float footerLine = 842 - 54 + 6 - 10;
    float lowest[2];
    // The same document is laid out twice, first without padding and then with half an inch, or 36
    // points.
    for (int padded = 0; padded < 2; padded++) {
        SCOPED_TRACE(padded);
        Setting("InvoiceStyle", "FooterPadding", padded ? "0.5" : "0");
        RecordingLayoutCanvas canvas;
        Record(canvas, SalesDocumentKind::kOrder, "5005");
        int lines = 0;
        // The footer line is known only by its shape, a fill 4 high and 487 wide, so a change of
        // margins or border thickness has to be carried over here. Recorded positions can be
        // compared exactly.
        for (size_t i = 0; i < canvas.Count(); i++)
            if (canvas[i].kind == kRecFill && canvas[i].height == 4 && canvas[i].width == 487) {
                EXPECT_EQ(canvas[i].y, footerLine);
                lines++;
            }
        // The line is drawn once in the whole document, not once per page.
        EXPECT_EQ(lines, 1);
        lowest[padded] = LowestTextOnFirstPage(canvas, 800);
        // The table must end by 788 without padding and by 752 with it.
        EXPECT_LE(lowest[padded], 842 - 54 - (padded ? 36 : 0));
    }
    // Without padding some text does reach below 752, so the padded limit above is met because of
    // the padding and not by chance.
    EXPECT_GT(lowest[0], 842 - 54 - 36);
}

TEST_F(SalesDocumentPdf, SmallPaperSettingsMakeA5AndA6Pages) {
    WriteDocument(profile.recordedOrders, "5006", 2);
    struct Case {
        const char* setting;
        const char* size;
    } cases[] = {{"24", "420 x 595 pts (A5)"}, {"25", "298 x 420 pts"}};
    for (const Case& c : cases) {
        Setting("Options", "PaperSize", c.setting);
        DocumentRef ref;
        ref.business = &profile;
        // The paper kind is worked out from the stored setting through ref, which needs only the
        // business, and is then passed on to the renderer.
        std::string pdf = RenderWith(OrderRenderPdf, "5006", std::string("paper") + c.setting + ".pdf", 72,
                                     DocumentGetPdfPaperKind(&ref));
        std::string info = Shell("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(Has(info, c.size)) << info;
        EXPECT_TRUE(Has(PdfText(pdf), "5006"));
    }
}

TEST(KindSummaryRows, SubtotalWithTheFirstTaxCountDefault) {
    LOrderRecord order;
    order.record.SetInt64("Total", 1100);
    order.record.SetInt("TaxAmountCount", 2);
    order.record.SetInt64("TaxAmount1", 100);
    order.record.SetInt64("TaxAmount2", 0);
    order.record.SetInt64("TaxAmount3", 50);
    // The count of 2 limits the taxes taken off: 1100 - 100 - 0 = 1000, and the 50 in TaxAmount3
    // is ignored.
    EXPECT_EQ(DocumentSubtotalBeforeTaxes(order.record), 1000);
    EXPECT_EQ(OrderGetSubtotal(order), 1000);
    // Without a stored count the default reaches the third tax as well: 1100 - 100 - 0 - 50 = 950.
    order.record.RemoveValue("TaxAmountCount");
    EXPECT_EQ(DocumentSubtotalBeforeTaxes(order.record), 950);
    EXPECT_EQ(QuoteGetSubtotal(order), 950);
    order.record.SetInt64("ShippingCosts", 300);  // never taken off
    EXPECT_EQ(DocumentSubtotalBeforeTaxes(order.record), 950);
    EXPECT_EQ(CreditNoteGetSubtotal(order), 950);
}

// On paper an order without a date leaves the date row out; the PDF form of the blocks,
// drawn on paper too, shows the invalid-date text in that row as the PDF does.
TEST(KindDetailsBlocks, ThePdfFormKeepsTheDateRowOnAnyCanvas) {
    using Draw = void (*)(LayoutCanvas*, const LRecord&, const LRecord&, const LRecord&, const LRecord&,
                          const TemplateRecord*, bool, int, int&, int);
    // The PDF and print forms of all three kinds share one signature, so a single loop can run
    // each pair on the same input.
    struct Case {
        const char* kind;
        Draw pdf, print;
    } cases[] = {
        {"order", OrderDrawDetailsPdf, OrderDrawDetailsPrint},
        {"quote", QuoteDrawDetailsPdf, QuoteDrawDetailsPrint},
        {"credit note", CreditNoteDrawDetailsPdf, CreditNoteDrawDetailsPrint},
    };
    // The document has no date, which is the case under test. The options and settings stay empty,
    // so nothing stored affects the blocks.
    LRecord document, options, kindSettings, invoiceSettings;
    document.SetString("OrderNumber", "7");
    TemplateRecord templ;
    for (const Case& c : cases) {
        RecordingLayoutCanvas paperPdf, paper, pdf;
        // Two canvases are switched to the print family and the third stays as it is, so the PDF
        // form is tried on both sorts and the print form on paper.
        RecordingLayoutCanvas::MakePrintFamily(paperPdf, 1.0);
        RecordingLayoutCanvas::MakePrintFamily(paper, 1.0);
        // The draw functions move y on as they go, so each call gets its own start at 100.
        int y[3] = {100, 100, 100};
        c.pdf(&paperPdf, document, options, kindSettings, invoiceSettings, &templ, false, 40, y[0], 250);
        c.print(&paper, document, options, kindSettings, invoiceSettings, &templ, false, 40, y[1], 250);
        c.pdf(&pdf, document, options, kindSettings, invoiceSettings, &templ, false, 40, y[2], 250);
        EXPECT_NE(paperPdf.FindText("日付が無効です"), nullptr) << c.kind;
        EXPECT_NE(pdf.FindText("日付が無効です"), nullptr) << c.kind;
        EXPECT_EQ(paper.FindText("日付が無効です"), nullptr) << c.kind;
        EXPECT_GT(y[2], 100) << c.kind << ": y ends under the block";
    }
}

}  // namespace
