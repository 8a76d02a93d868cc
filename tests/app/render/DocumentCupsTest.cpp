/*
 * Prints business documents through a CUPS queue into a file and checks that file's text against
 * the PDF rendered from the same record. A test first writes its records, then wraps a DocumentRef
 * in a page source, hands that to Print and compares the result page by page with ExpectSameText.
 * The suite shares one server through static members, so each print uses a queue name of its own.
 * Where paper and PDF differ on purpose, as for the draft credit note, the test checks the printed
 * text alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderTestSupport.h"
#include "app/render/LCreditNotePageSource.h"
#include "app/render/LOrderPageSource.h"
#include "app/render/LPackingSlipPageSource.h"
#include "app/render/LQuotePageSource.h"
#include "app/render/LReceiptPageSource.h"
#include "app/render/PackingSlipPdf.h"
#include "app/render/ReceiptPdf.h"
#include "app/render/SalesDocumentPdf.h"
#include "fakes/CupsTestServer.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LPrinterPageCanvas.h"
#include "support/DefaultPrint.h"

namespace {

using rendertest::Has;
using rendertest::PageCount;
using rendertest::PdfText;
using rendertest::Shell;

// Runs of line breaks shrink to one, at the start of the text too: "\n\na\n\n\nb" becomes
// "\na\nb". Spaces and form feeds stay, so a difference within a line still shows.
std::string Collapsed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\n' || out.empty() || out.back() != '\n') out += c;
    return out;
}

// The line of text holding part, "" when none.
std::string LineWith(const std::string& text, const std::string& part) {
    size_t at = text.find(part);
    if (at == std::string::npos) return "";
    size_t start = text.rfind('\n', at);
    // The first line has no break before it, so rfind gives npos and the line starts at 0;
    // elsewhere the break itself is stepped over.
    start = start == std::string::npos ? 0 : start + 1;
    // On a last line without a break, find gives npos; the count then reaches far past the end and
    // substr clamps it.
    return text.substr(start, text.find('\n', at) - start);
}

// One scheduler for the whole suite: starting cupsd is the slow part.
class DocumentCups : public rendertest::BusinessFixture {
protected:
    static void SetUpTestSuite() {
        server = new testfakes::CupsTestServer;
        std::string error;
        // The error is only kept here; SetUp then fails each test with it before the test body
        // runs.
        if (!server->Start(&error)) startError = error;
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        BusinessFixture::SetUp();
        ASSERT_TRUE(startError.empty()) << startError;
    }

    // Prints the source on a queue of its own and returns the printed file.
    std::string Print(LPageSource* source, const std::string& queue) {
        std::string file, error;
        EXPECT_TRUE(server->AddFileQueue(queue, &file, &error)) << error;
        LCupsPrintBackend backend(queue.c_str());
        // Callers read the file as soon as Print returns, so the job gets up to 30 seconds to
        // finish.
        backend.SetJobWaitMs(30000);
        // EXPECT rather than ASSERT, which needs a void function. After a failure the file name is
        // still returned and the caller's page checks run on it.
        EXPECT_TRUE(testsupport::PrintWithDefaultSetup(source, &backend)) << backend.LastError() << server->ErrorLog();
        return file;
    }

    // Every page of the printed file reads as the PDF's page.
    void ExpectSameText(const std::string& printed, const std::string& pdf) {
        int pages = PageCount(pdf);
        // Without this, a PDF of no pages would skip the loop and pass. A failed ASSERT leaves
        // only this helper; the calling test goes on.
        ASSERT_GE(pages, 1);
        ASSERT_EQ(PageCount(printed), pages);
        for (int page = 1; page <= pages; page++) {
            SCOPED_TRACE(page);
            std::string p = std::to_string(page);
            // The page footer keeps its place above the printable area's foot, so only
            // the blank lines around it may differ.
            std::string a = Collapsed(Shell("pdftotext -f " + p + " -l " + p + " '" + printed + "' -"));
            std::string b = Collapsed(Shell("pdftotext -f " + p + " -l " + p + " '" + pdf + "' -"));
            EXPECT_TRUE(a == b) << a << "\n----\n" << b;
        }
    }

    static testfakes::CupsTestServer* server;
    static std::string startError;
};

testfakes::CupsTestServer* DocumentCups::server = nullptr;
std::string DocumentCups::startError;

TEST_F(DocumentCups, SalesDocumentsPrintAsTheirPdfPages) {
    auto extra = [](LRecord& r) {
        r.SetString("ShippingAddress", "大阪府大阪市北区梅田2-2");
        r.SetString("SalesPerson", "佐藤");
    };
    // Forty lines carry the order onto a second page, whose footer is checked below.
    WriteDocument(profile.recordedOrders, "O-1", 40, extra);
    WriteDocument(profile.recordedQuotes, "Q-1", 2, extra);
    WriteDocument(profile.draftCreditNotes, "C-1", 40, [](LRecord& r) { r.SetString("OrderNumber", "PO-1"); });

    DocumentRef order = Ref("O-1");
    LOrderPageSource orderSource(&order);
    std::string printed = Print(&orderSource, "order");
    ExpectSameText(printed, RenderWith(OrderRenderPdf, "O-1", "order.pdf"));
    EXPECT_TRUE(Has(PdfText(printed, 1), "注文番号O-1の ページ 1"));
    EXPECT_TRUE(Has(PdfText(printed, 2), "注文番号O-1の ページ 2"));

    DocumentRef quote = Ref("Q-1");
    LQuotePageSource quoteSource(&quote);
    printed = Print(&quoteSource, "quote");
    ExpectSameText(printed, RenderWith(QuoteRenderPdf, "Q-1", "quote.pdf"));
    EXPECT_TRUE(Has(PdfText(printed), "見積書番号："));

    // A draft credit note: paper shows the draft marker as number and order number,
    // where the PDF shows it once; its pages' footers start with a blank caption.
    DocumentRef note = Ref("C-1");
    LCreditNotePageSource noteSource(&note);
    printed = Print(&noteSource, "creditnote");
    ASSERT_EQ(PageCount(printed), 2);
    std::string text = PdfText(printed, 1);
    size_t first = text.find("[下書き]");
    ASSERT_NE(first, std::string::npos) << text;
    // Searching from one past the first hit makes a second marker necessary; the same one can't
    // match twice.
    EXPECT_NE(text.find("[下書き]", first + 1), std::string::npos) << text;
    EXPECT_FALSE(Has(text, "PO-1"));
    std::string footer = LineWith(text, "ページ 1");
    // What stands before the page caption may only be spaces: for "   ページ 1" the prefix is three
    // spaces, and find_first_not_of gives npos.
    EXPECT_EQ(footer.substr(0, footer.find("ページ")).find_first_not_of(' '), std::string::npos) << footer;
}

TEST_F(DocumentCups, PackingSlipAndReceiptOnPaper) {
    // The slip must show the salesperson even with this setting at 0.
    Setting("Invoice", "PrintSalesperson", "0");
    // Read back after the slip is printed: still 41 means that printing used up no draft number.
    Setting("Invoice", "DraftNumber", "41");
    WriteInvoice("I-1", 2, [](LRecord& r) {
        r.SetString("SalesPerson", "佐藤");
        r.SetInt("PaymentTerms", 1);
    });
    DocumentRef slip = Ref("I-1");
    LPackingSlipPageSource slipSource(&slip);
    std::string printed = Print(&slipSource, "slip");
    ExpectSameText(printed, RenderWith(PackingSlipRenderPdf, "I-1", "slip.pdf"));
    std::string text = PdfText(printed);
    EXPECT_TRUE(Has(text, "佐藤")) << text;
    EXPECT_TRUE(Has(text, "支払い期日：")) << text;
    EXPECT_FALSE(Has(text, "単価")) << text;
    // The order of the headings in the extracted text stands for the order of the columns: code,
    // description, quantity.
    size_t code = text.find("品目コード"), description = text.find("品名"), quantity = text.find("数量");
    ASSERT_NE(code, std::string::npos) << text;
    EXPECT_LT(code, description);
    EXPECT_LT(description, quantity);
    LRecord settings;
    ASSERT_TRUE(misc.OpenRecord(settings, "Invoice"));
    EXPECT_EQ(settings.GetInt("DraftNumber", 0), 41);

    WritePayment("R-1", 2200, "I-1", "2200");
    DocumentRef receipt = Ref("R-1");
    LReceiptPageSource receiptSource(&receipt);
    printed = Print(&receiptSource, "receipt");
    ExpectSameText(printed, RenderWith(ReceiptRenderPdf, "R-1", "receipt.pdf"));
    EXPECT_TRUE(Has(PdfText(printed), "預り額"));
}

}  // namespace
