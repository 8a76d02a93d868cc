/*
 * Renders documents to PDF files and checks them in two ways: first pages against stored images,
 * and the bytes written by eight parallel threads against those of a single thread. Both go
 * through RenderOnOwnContext, which opens a separate LProfile on the shared data folder for each
 * call. The fixture writes the settings and records in SetUp, before a thread starts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/render/SalesDocumentPdf.h"
#include "app/render/ShippingLabelPdf.h"
#include "tests/app/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

using PdfRenderer = void (*)(LPdfPageCanvas*, const DocumentRef*);

// A few documents of every kind in one business.
class DocumentPages : public BusinessFixture {
protected:
    void SetUp() override {
        BusinessFixture::SetUp();
        Setting("InvoiceStyle", "HeaderBorderStyle", "3");
        Setting("InvoiceStyle", "FooterBorderStyle", "1");
        WriteDocument(profile.recordedOrders, "5100", 4, [](LRecord& r) { r.SetString("ShippingAddress", "京都府京都市1-1"); });
        WriteDocument(profile.recordedQuotes, "6100", 3, nullptr);
        WriteDocument(profile.creditNotes, "7100", 2, [](LRecord& r) { r.SetString("OrderNumber", "5100"); });
        WriteDocument(profile.recordedInvoices, "1100", 1, [](LRecord& r) {
            r.SetString("OrderNumber", "A-1");
            r.SetString("Address", "大阪府大阪市北区梅田2-2\n梅田ビル3階");
        });
    }
};

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Renders into path with a business context of the thread's own, as the web
// handlers do.
void RenderOnOwnContext(const LProfile& shared, PdfRenderer render, const char* id, const std::string& path) {
    LProfile mine;
    // The folder must be set before OpenTables. Besides it, only the currency format is taken over
    // from the shared profile.
    snprintf(mine.dataFolder, sizeof mine.dataFolder, "%s", shared.dataFolder);
    mine.OpenTables();
    mine.currencyFormat = shared.currencyFormat;
    LPdfPageCanvas pdf(path.c_str(), 5, 0, 150);
    // A fixed date, since the time of the run would make the bytes differ from one rendering to
    // the next.
    pdf.SetCreationDate("2026-12-01T00:00:00Z");
    DocumentRef ref;
    ref.business = &mine;
    ref.id = id;
    ref.templateName = render == ShippingLabelRenderPdf ? "午前着" : nullptr;
    render(&pdf, &ref);
    // Closed before returning, because callers read the file straight away.
    pdf.Close();
}

TEST_F(DocumentPages, Goldens) {
    struct Case {
        PdfRenderer render;
        const char* id;
        const char* golden;
    } cases[] = {{OrderRenderPdf, "5100", "order.png"},
                 {CreditNoteRenderPdf, "7100", "credit-note.png"},
                 {ShippingLabelRenderPdf, "1100", "label.png"}};
    for (const Case& c : cases) {
        std::string pdf = out.Sub(std::string(c.id) + ".pdf");
        RenderOnOwnContext(profile, c.render, c.id, pdf);
        ExpectGoldenPage(pdf, 1, out.Sub(std::string("g") + c.id), c.golden);
    }
}

struct Job {
    PdfRenderer render;
    const char* id;
};
// The test below uses a literal 3 for the length of this table and matches results by index, so a
// new entry needs those loops changed too.
constexpr Job kJobs[] = {{OrderRenderPdf, "5100"}, {QuoteRenderPdf, "6100"}, {ShippingLabelRenderPdf, "1100"}};
constexpr int kThreads = 8;

// Named for the thread-checker pass of tools/test.sh.
class ThreadedRenderDocuments : public DocumentPages {};

TEST_F(ThreadedRenderDocuments, EightThreadsWriteWhatOneThreadWrites) {
    std::vector<std::string> expected;
    for (const Job& job : kJobs) {
        std::string path = out.Sub(std::string("one-") + job.id + ".pdf");
        RenderOnOwnContext(profile, job.render, job.id, path);
        expected.push_back(FileBytes(path));
        // An empty result would equal a missing file in the final comparison, so it stops the test
        // here.
        ASSERT_FALSE(expected.back().empty());
    }
    // The lambda takes t by value, as the loop goes on changing it while the threads run.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([this, t] {
            // Each thread starts at another kind, so different kinds render side by side.
            for (int k = 0; k < 3; k++) {
                // Thread 0 takes jobs 0, 1, 2, thread 1 takes 1, 2, 0 and thread 2 takes 2, 0, 1.
                // The file name holds both thread and document id, so no two renderings share a
                // path.
                const Job& job = kJobs[(t + k) % 3];
                RenderOnOwnContext(profile, job.render, job.id,
                                   out.Sub("t" + std::to_string(t) + "-" + job.id + ".pdf"));
            }
        });
    // All threads must be done before the 24 files are read.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; t++)
        for (int k = 0; k < 3; k++)
            EXPECT_TRUE(FileBytes(out.Sub("t" + std::to_string(t) + "-" + kJobs[k].id + ".pdf")) == expected[k])
                << t << " " << kJobs[k].id;
}

}  // namespace
