// A stored document that reads as damaged is drawn by no renderer: each kind's PDF
// holds the damaged message on one page and nothing of its rows, its HTML the message
// alone, while a readable twin still draws its rows.
#include <gtest/gtest.h>

#include <string>

#include "app/records/StoredDocument.h"
#include "app/render/DeliveryStatement.h"
#include "app/render/InvoicePdf.h"
#include "app/render/InvoiceRenderHtml.h"
#include "app/render/OrderRenderHtml.h"
#include "app/render/PackingSlipPdf.h"
#include "app/render/SalesDocumentPdf.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

class DamagedDocumentPage : public BusinessFixture {};

void InfiniteQuantity(LRecord& r) { r.SetString("Item2Qty", "inf"); }

TEST_F(DamagedDocumentPage, EveryRendererDrawsTheMessageInsteadOfTheRows) {
    using Render = void (*)(LPdfPageCanvas*, const DocumentRef*);
    const struct {
        const char* name;
        LRecordTable* table;
        Render render;
    } kinds[] = {
        {"invoice", profile.recordedInvoices, InvoiceRenderPdf},
        {"packing slip", profile.recordedInvoices, PackingSlipRenderPdf},
        {"delivery statement", profile.recordedInvoices, DeliveryStatementRenderPdf},
        {"order", profile.recordedOrders, OrderRenderPdf},
        {"quote", profile.recordedQuotes, QuoteRenderPdf},
        {"credit note", profile.creditNotes, CreditNoteRenderPdf},
    };
    // Only the start of the message: the page may break it anywhere after.
    const std::string said = std::string(kDocumentDamagedMessage).substr(0, 18);
    int n = 0;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::string damaged = "D" + std::to_string(++n), readable = "R" + std::to_string(n);
        WriteDocument(kind.table, damaged.c_str(), 3, InfiniteQuantity);
        WriteDocument(kind.table, readable.c_str(), 3);
        for (int paper : {5, 1}) {  // A4, Letter
            std::string pdf = RenderWith(kind.render, damaged.c_str(), damaged + std::to_string(paper) + ".pdf", 72, paper);
            std::string text = PdfText(pdf);
            EXPECT_TRUE(Has(text, said)) << text;
            EXPECT_FALSE(Has(text, "商品その1")) << text;
            EXPECT_EQ(PageCount(pdf), 1);
            // The message wraps inside the page's margins.
            std::string boxes = BoxHtml(pdf);
            double right = ParsePageWidth(boxes) - 18;
            for (const PageWord& word : ParseWords(boxes)) EXPECT_LT(word.xMax, right) << word.text;
        }
        std::string text = PdfText(RenderWith(kind.render, readable.c_str(), readable + ".pdf"));
        EXPECT_TRUE(Has(text, "商品その1")) << text;
        EXPECT_FALSE(Has(text, said)) << text;
    }
}

TEST_F(DamagedDocumentPage, TheHtmlFormHoldsOnlyTheMessage) {
    WriteDocument(profile.recordedInvoices, "D1", 2, InfiniteQuantity);
    WriteDocument(profile.recordedOrders, "D2", 2, InfiniteQuantity);
    LStringLongTemplate<char> html, text;
    InvoiceRenderHtml(profile, "D1", "", html, text, false);
    EXPECT_TRUE(Has(html.GetText(), kDocumentDamagedMessage));
    EXPECT_FALSE(Has(html.GetText(), "商品その1")) << html.GetText();
    EXPECT_EQ(std::string(text.GetText()), kDocumentDamagedMessage);
    OrderRenderHtml(profile, "D2", "", html, false);
    EXPECT_TRUE(Has(html.GetText(), kDocumentDamagedMessage));
    EXPECT_FALSE(Has(html.GetText(), "商品その1")) << html.GetText();
}

}  // namespace
