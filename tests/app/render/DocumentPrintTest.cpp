#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "app/render/LayoutCanvas.h"
#include "app/render/PackingSlipPdf.h"
#include "app/render/ReceiptLayout.h"
#include "tests/app/render/RecordingLayoutCanvas.h"
#include "app/render/SalesDocumentPdf.h"

namespace {

using Layout = std::function<void(LayoutCanvas*, const DocumentRef*)>;

using rendertest::DrawnOps;

bool EndsWithParen(const char* text) {
    std::string t(text);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return !t.empty() && t.back() == ')';
}

struct Twin {
    const char* name;
    const char* id;
    bool small;
    Layout layout;
};

class DocumentPrint : public rendertest::BusinessFixture {
protected:
    // Band-styled header boxes (texts ending in ")" among them), a page border, footer
    // lines, tax columns and positioned blocks, with documents of every kind.
    void RichBusiness() {
        Setting("InvoiceStyle", "GlobalHeaderStyle", "1");
        Setting("InvoiceStyle", "BorderStyle", "5");
        Setting("InvoiceStyle", "HeaderBorderStyle", "3");
        Setting("InvoiceStyle", "FooterBorderStyle", "8");
        Setting("Options", "DisplayTaxRateColumn", "1");
        Setting("Options", "DisplayRowTaxAmount", "1");
        Setting("Order", "FooterText", "注文の控え");
        auto extra = [](LRecord& r) {
            r.SetString("ShippingAddress", "大阪府大阪市北区梅田2-2");
            r.SetString("OrderNumber", "PO-7");
            r.SetString("CustomerPO", "取引先(本社)");
            r.SetString("SalesPerson", "佐藤");
        };
        WriteDocument(profile.recordedOrders, "O-1", 30, extra);
        WriteDocument(profile.recordedOrders, "O-S", 3, extra);
        WriteDocument(profile.recordedQuotes, "Q-1", 3, extra);
        WriteDocument(profile.creditNotes, "C-1", 3, extra);
        WriteInvoice("I-1", 3, extra);
        WritePayment("R-1", 3300, "I-1", "3300", [](LRecord& r) {
            r.SetString("PaymentMethod", "現金(窓口)");
            r.SetString("PayRefNumber", "REF9");
        });
    }

    // orderId: the thirty-line order of two pages, or the short one.
    std::vector<Twin> Twins(const char* orderId = "O-1") {
        return {
            {"order", orderId, false,
             [](LayoutCanvas* c, const DocumentRef* r) { SalesDocumentRenderLayout(c, r, SalesDocumentKind::kOrder); }},
            {"quote", "Q-1", false,
             [](LayoutCanvas* c, const DocumentRef* r) { SalesDocumentRenderLayout(c, r, SalesDocumentKind::kQuote); }},
            {"credit note", "C-1", false,
             [](LayoutCanvas* c, const DocumentRef* r) {
                 SalesDocumentRenderLayout(c, r, SalesDocumentKind::kCreditNote);
             }},
            {"packing slip", "I-1", false, PackingSlipRenderLayout},
            {"receipt", "R-1", false, ReceiptRenderLayout},
            {"small receipt", "R-1", true, ReceiptRenderLayout},
        };
    }

    void Render(const Twin& twin, RecordingLayoutCanvas& canvas) {
        DocumentRef ref = Ref(twin.id);
        ref.smallFormat = twin.small;
        twin.layout(&canvas, &ref);
        EXPECT_EQ(canvas.OpenPages(), 0);
    }
};

TEST_F(DocumentPrint, BothFamiliesDrawTheSameAtScaleOne) {
    RichBusiness();
    for (const Twin& twin : Twins()) {
        SCOPED_TRACE(twin.name);
        RecordingLayoutCanvas pdf, print;
        RecordingLayoutCanvas::MakePrintFamily(print, 1.0);
        Render(twin, pdf);
        Render(twin, print);
        EXPECT_EQ(print.pagesBegun, pdf.pagesBegun);
        std::vector<RecordedOp> a = DrawnOps(pdf), b = DrawnOps(print);
        ASSERT_EQ(a.size(), b.size());
        int shifted = 0;
        for (size_t i = 0; i < a.size(); i++) {
            SCOPED_TRACE(std::to_string(i) + " " + a[i].text);
            ASSERT_EQ(a[i].kind, b[i].kind);
            EXPECT_STREQ(a[i].text, b[i].text);
            EXPECT_EQ(a[i].y, b[i].y);
            EXPECT_EQ(a[i].width, b[i].width);
            EXPECT_EQ(a[i].height, b[i].height);
            EXPECT_EQ(a[i].font.size, b[i].font.size);
            if (a[i].x != b[i].x) {
                // Only band-styled texts ending in ")" move, and only in the PDF.
                EXPECT_TRUE(a[i].kind == kRecText && EndsWithParen(a[i].text));
                EXPECT_GT(a[i].x, b[i].x);
                shifted++;
            }
        }
        if (std::string(twin.name) == "receipt") EXPECT_GT(shifted, 0);  // the payment method
        if (std::string(twin.name) == "order") EXPECT_GE(pdf.pagesBegun, 2);
    }
}

TEST_F(DocumentPrint, ScaleTwoDoublesPositionsAndFontHeights) {
    RichBusiness();
    // Six columns at most: a wide table's smaller odd font size makes whole digit
    // widths round apart (5 units at scale 1, 11 at scale 2).
    Setting("Options", "DisplayRowTaxAmount", "0");
    // One page each: the table's row pitch keeps a few fixed units, so where a long
    // table breaks may differ by a row between the scales.
    for (const Twin& twin : Twins("O-S")) {
        SCOPED_TRACE(twin.name);
        RecordingLayoutCanvas one, two(1190, 1684);
        RecordingLayoutCanvas::MakePrintFamily(one, 1.0);
        RecordingLayoutCanvas::MakePrintFamily(two, 2.0);
        Render(twin, one);
        Render(twin, two);
        EXPECT_EQ(two.pagesBegun, one.pagesBegun);
        std::vector<RecordedOp> a = DrawnOps(one), b = DrawnOps(two);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++) {
            SCOPED_TRACE(std::to_string(i) + " " + a[i].text);
            ASSERT_EQ(a[i].kind, b[i].kind);
            EXPECT_EQ(b[i].font.size, 2 * a[i].font.size);
            if (a[i].kind != kRecText) continue;
            EXPECT_STREQ(a[i].text, b[i].text);
            // Inch lengths truncate on each canvas: a few units' drift per step.
            EXPECT_NEAR(b[i].x, 2 * a[i].x, 8 + 0.08 * a[i].x);
            EXPECT_NEAR(b[i].y, 2 * a[i].y, 8 + 0.04 * a[i].y);
        }
    }
}

// The band box drawn just before a text: the last fill before it.
const RecordedOp* BoxBefore(const RecordingLayoutCanvas& canvas, const char* text) {
    const RecordedOp* box = nullptr;
    for (size_t i = 0; i < canvas.Count(); i++) {
        if (canvas[i].kind == kRecFill) box = &canvas[i];
        if (canvas[i].kind == kRecText && std::string(canvas[i].text) == text) return box;
    }
    return nullptr;
}

int Count(const RecordingLayoutCanvas& canvas, const char* text) {
    int n = 0;
    for (size_t i = 0; i < canvas.Count(); i++)
        n += canvas[i].kind == kRecText && std::string(canvas[i].text) == text;
    return n;
}

TEST_F(DocumentPrint, PaperDetailsDifferWhereNamed) {
    Setting("InvoiceStyle", "GlobalHeaderStyle", "1");
    // No date, no order number, a draft: the date row and the credit note's rows.
    WriteDocument(profile.recordedOrders, "O-2", 1, [](LRecord& r) { r.SetString("Date", ""); });
    WriteDocument(profile.draftCreditNotes, "C-2", 1, [](LRecord& r) { r.SetString("OrderNumber", "PO-9"); });
    WriteDocument(profile.creditNotes, "C-3", 1, [](LRecord& r) { r.SetString("Date", ""); });
    auto render = [&](const char* id, SalesDocumentKind kind, bool print, RecordingLayoutCanvas& canvas) {
        if (print) RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0);
        DocumentRef ref = Ref(id);
        SalesDocumentRenderLayout(&canvas, &ref, kind);
    };
    {
        RecordingLayoutCanvas pdf, paper;
        render("O-2", SalesDocumentKind::kOrder, false, pdf);
        render("O-2", SalesDocumentKind::kOrder, true, paper);
        EXPECT_EQ(Count(pdf, "日付："), 1);
        EXPECT_EQ(Count(paper, "日付："), 0);
    }
    {
        RecordingLayoutCanvas pdf, paper;
        render("C-2", SalesDocumentKind::kCreditNote, false, pdf);
        render("C-2", SalesDocumentKind::kCreditNote, true, paper);
        EXPECT_EQ(Count(pdf, "[下書き]"), 1);
        EXPECT_EQ(Count(paper, "[下書き]"), 2);
        EXPECT_EQ(Count(paper, "PO-9"), 0);
    }
    {
        // Paper keeps the absent date's and order number's room at the foot of the box:
        // one row taller than the PDF's, which prints the invalid-date text instead.
        RecordingLayoutCanvas pdf, paper;
        render("C-3", SalesDocumentKind::kCreditNote, false, pdf);
        render("C-3", SalesDocumentKind::kCreditNote, true, paper);
        const RecordedOp* a = BoxBefore(pdf, "日付：");
        const RecordedOp* b = BoxBefore(paper, "貸方票番号：");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const RecordedOp* number = paper.FindText("貸方票番号：");
        EXPECT_EQ(b->height - a->height, number->height);
        EXPECT_EQ(Count(paper, "注文番号："), 0);
    }
}

// Pages (from 1) on which the page border's wide bars are drawn.
std::vector<int> BorderPages(const RecordingLayoutCanvas& canvas, float contentWidth) {
    std::vector<int> pages;
    int page = 0;
    for (size_t i = 0; i < canvas.Count(); i++) {
        if (canvas[i].kind == kRecBeginPage) page++;
        if (canvas[i].kind == kRecFill && canvas[i].width > contentWidth && (pages.empty() || pages.back() != page))
            pages.push_back(page);
    }
    return pages;
}

const RecordedOp* TextOnPage(const RecordingLayoutCanvas& canvas, const std::string& part, int wanted) {
    int page = 0;
    for (size_t i = 0; i < canvas.Count(); i++) {
        if (canvas[i].kind == kRecBeginPage) page++;
        if (page == wanted && canvas[i].kind == kRecText && std::string(canvas[i].text).find(part) != std::string::npos)
            return &canvas[i];
    }
    return nullptr;
}

TEST_F(DocumentPrint, OrderPagesBordersAndAddressBoxes) {
    RichBusiness();
    for (const char* id : {"O-1", "O-S"}) {
        SCOPED_TRACE(id);
        RecordingLayoutCanvas paper;
        RecordingLayoutCanvas::MakePrintFamily(paper, 1.0);
        DocumentRef ref = Ref(id);
        SalesDocumentRenderLayout(&paper, &ref, SalesDocumentKind::kOrder);
        // The border of the first page comes with it and of the pages the table ends;
        // the last page of a longer order has none.
        bool longOrder = std::string(id) == "O-1";
        ASSERT_EQ(paper.pagesBegun, longOrder ? 2 : 1);
        EXPECT_EQ(BorderPages(paper, 595 - 2 * 54), std::vector<int>{1});
        if (longOrder) {
            EXPECT_NE(TextOnPage(paper, "注文番号O-1の ページ 1", 1), nullptr);
            EXPECT_NE(TextOnPage(paper, "注文番号O-1の ページ 2", 2), nullptr);
        } else {
            EXPECT_EQ(TextOnPage(paper, "ページ", 1), nullptr);
        }
        // The ship-to equal to the bill-to is printed, and both boxes share a height.
        EXPECT_EQ(Count(paper, "大阪府大阪市北区梅田2-2"), 2);
        const RecordedOp* bill = BoxBefore(paper, "請求先：");
        const RecordedOp* ship = BoxBefore(paper, "送付先：");
        ASSERT_NE(bill, nullptr);
        ASSERT_NE(ship, nullptr);
        EXPECT_NE(bill, ship);
        EXPECT_EQ(bill->height, ship->height);
        EXPECT_NE(paper.FindText("注文の控え"), nullptr);
    }
}

TEST_F(DocumentPrint, QuoteHeaderSpaceAndFooterSetting) {
    Setting("InvoiceStyle", "HeaderBorderStyle", "3");
    Setting("InvoiceStyle", "HeaderPadding", "0.5");
    WriteDocument(profile.recordedQuotes, "Q-2", 1);
    WriteDocument(profile.recordedOrders, "O-2", 1);
    WriteDocument(profile.draftQuotes, "Q-3", 1);
    auto render = [&](const char* id, SalesDocumentKind kind, RecordingLayoutCanvas& canvas) {
        RecordingLayoutCanvas::MakePrintFamily(canvas, 1.0);
        DocumentRef ref = Ref(id);
        SalesDocumentRenderLayout(&canvas, &ref, kind);
    };
    RecordingLayoutCanvas quote, order;
    render("Q-2", SalesDocumentKind::kQuote, quote);
    render("O-2", SalesDocumentKind::kOrder, order);
    // The header line sits one header space (25 units) lower, and the grid under it
    // starts 2 x 25 + 36 below the box top (54).
    const RecordedOp* line = quote.Find(kRecFill, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->y, 54 + 25 + 36);
    EXPECT_EQ(quote.FindText("見積書")->y - order.FindText("注文書")->y, 25);
    EXPECT_GE(quote.FindText("見積書")->y, 54 + 50 + 36);
    // A footer set afterwards reaches recorded and draft quotes alike.
    Setting("Quote", "FooterText", "見積有効期限30日");
    for (const char* id : {"Q-2", "Q-3"}) {
        RecordingLayoutCanvas again;
        render(id, SalesDocumentKind::kQuote, again);
        EXPECT_NE(again.FindText("見積有効期限30日"), nullptr) << id;
    }
}

TEST_F(DocumentPrint, CreditNoteHasOneHeadlessAddressAndABlankCaption) {
    Setting("Invoice", "BillingAddressTitle", "ご請求先：");
    WriteDocument(profile.creditNotes, "C-4", 40,
                  [](LRecord& r) { r.SetString("ShippingAddress", "北海道札幌市中央区"); });
    RecordingLayoutCanvas paper;
    RecordingLayoutCanvas::MakePrintFamily(paper, 1.0);
    DocumentRef ref = Ref("C-4");
    SalesDocumentRenderLayout(&paper, &ref, SalesDocumentKind::kCreditNote);
    ASSERT_GE(paper.pagesBegun, 2);
    EXPECT_EQ(paper.FindText("ご請求先："), nullptr);
    EXPECT_EQ(paper.FindText("請求先："), nullptr);
    EXPECT_EQ(paper.FindText("北海道札幌市中央区"), nullptr);  // cell 6 stays empty
    EXPECT_NE(paper.FindText("大阪府大阪市北区梅田2-2"), nullptr);
    EXPECT_NE(paper.FindText(" ページ 1"), nullptr);
}

}  // namespace
