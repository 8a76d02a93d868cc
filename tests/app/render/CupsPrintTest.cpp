/*
 * Prints documents through a CUPS scheduler started for each test and compares what reaches the
 * queue's file with the PDF rendered from the same data. The fixture starts the server, adds a
 * queue that writes to a file, makes it the default and captures log lines. A test wraps a
 * DocumentRef or ReportRef in a page source, prints it through an LCupsPrintBackend, then reads
 * the output back with pdfinfo and pdftotext. The failure cases check both the backend's last
 * error and the captured log.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "InvoiceFixture.h"
#include "RenderTestSupport.h"
#include "app/render/InvoicePdf.h"
#include "app/render/LInvoicePageSource.h"
#include "app/render/LReportPageSource.h"
#include "app/render/ReportRef.h"
#include "app/render/ReportRender.h"
#include "fakes/CupsTestServer.h"
#include "framework/core/LLog.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LPageSetup.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/platform/LPrinterPageCanvas.h"
#include "support/DefaultPrint.h"

namespace {

std::mutex g_logLock;
std::vector<std::string> g_log;

// The lock lets a line logged on another thread be stored while Logged reads the list.
void Capture(const char*, const char* text, int) {
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log.push_back(text);
}

// Runs the program named by args[0] and returns what it wrote. The argv pointers refer into args,
// which is held by value and so outlives the call. The exit status is dropped: a failed run shows
// only through its output.
std::string Command(std::vector<std::string> args) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    std::string out;
    testfakes::RunProgram(argv.data(), &out);
    return out;
}

// Gives -1 when pdfinfo prints no "Pages:" line, so an unreadable file fails a page count
// comparison. The 6 skips the label itself, and atoi passes over the blanks before the number.
int Pages(const std::string& pdf) {
    std::string info = Command({"/usr/bin/pdfinfo", pdf});
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : atoi(info.c_str() + at + 6);
}

// Reduces each run of newlines to one, so "a\n\n\nb" becomes "a\nb". A single newline at the very
// start is kept.
std::string Collapsed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\n' || out.empty() || out.back() != '\n') out += c;
    return out;
}

// Reads one page's words with their boxes; giving the same number as first and last page limits
// pdftotext to it.
std::vector<rendertest::PageWord> Words(const std::string& pdf, int page) {
    std::string p = std::to_string(page);
    return rendertest::ParseWords(Command({"/usr/bin/pdftotext", "-bbox", "-f", p, "-l", p, pdf, "-"}));
}

class CupsPrint : public InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        ASSERT_TRUE(server.AddFileQueue("orvanta", &queueFile, &error)) << error;
        ASSERT_TRUE(server.SetDefault("orvanta"));
        {
            // Emptied before Capture is installed, so a line left by an earlier test cannot
            // satisfy Logged.
            std::lock_guard<std::mutex> lock(g_logLock);
            g_log.clear();
        }
        LLogSetBroadcaster(Capture);
    }
    void TearDown() override {
        // An "Unknown directive" entry would mean the scheduler did not understand part of its
        // configuration. This is an EXPECT because an ASSERT would return here and skip the
        // cleanup below.
        EXPECT_EQ(server.ErrorLog().find("Unknown directive"), std::string::npos) << server.ErrorLog();
        LLogSetBroadcaster(nullptr);
        server.Stop();
        InvoiceFixture::TearDown();
    }
    static bool Logged(const std::string& part) {
        std::lock_guard<std::mutex> lock(g_logLock);
        for (const std::string& line : g_log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Renders the stored invoice straight to an A4 PDF (paper 5), the reference for the printed
    // copy. The canvas is closed before the path is returned, so callers read a finished file.
    std::string PdfOf(const char* id) {
        std::string path = out.Sub(std::string(id) + ".pdf");
        LPdfPageCanvas pdf(path.c_str(), 5, 0, 72);
        DocumentRef ref = Ref(id);
        InvoiceRenderPdf(&pdf, &ref);
        EXPECT_TRUE(pdf.Close());
        return path;
    }

    testfakes::CupsTestServer server;
    // Path filled in by AddFileQueue; jobs sent to the default queue end up in this file.
    std::string queueFile;
};

TEST_F(CupsPrint, InvoiceLandsInTheQueueAsThePdfPages) {
    WriteInvoice("7001", 40);  // two pages of rows with their codes
    DocumentRef ref = Ref("7001");
    LInvoicePageSource source(&ref);
    // The cast is unchecked and relies on the default backend being the CUPS one on this platform.
    auto* cups = static_cast<LCupsPrintBackend*>(LPrintBackendGetDefault());
    // The queue's file is read as soon as printing returns, so the backend has to wait for the
    // job, here for up to 30 seconds.
    cups->SetJobWaitMs(30000);
    ASSERT_TRUE(testsupport::PrintWithDefaultSetup(&source)) << cups->LastError() << server.ErrorLog();
    ASSERT_EQ(Pages(queueFile), 2) << server.ErrorLog();
    // 595 x 842 points is A4: 210 x 297 mm at 72 points to the inch.
    EXPECT_NE(Command({"/usr/bin/pdfinfo", queueFile}).find("595 x 842 pts"), std::string::npos);

    std::string pdf = PdfOf("7001");
    ASSERT_EQ(Pages(pdf), 2);
    for (int page = 1; page <= 2; page++) {
        SCOPED_TRACE(page);
        std::string p = std::to_string(page);
        std::string printed = Command({"/usr/bin/pdftotext", "-f", p, "-l", p, queueFile, "-"});
        EXPECT_EQ(printed, Command({"/usr/bin/pdftotext", "-f", p, "-l", p, pdf, "-"}));
        EXPECT_NE(printed.find("請求書番号7001 ページ " + p), std::string::npos) << printed;
        // Every word sits where the PDF has it: the printer's margins (18, 36) came off
        // the layout and the canvas put them back. The page footer too stands where the
        // PDF has it, a quarter inch above the paper's bottom edge.
        std::vector<rendertest::PageWord> a = Words(pdf, page), b = Words(queueFile, page);
        // Equal sizes are required before the loop, which indexes both lists with i. The minimum
        // of 20 keeps two nearly empty pages from passing as a match.
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 20u);
        int footer = 0;
        for (size_t i = 0; i < a.size(); i++) {
            SCOPED_TRACE(a[i].text);
            EXPECT_EQ(a[i].text, b[i].text);
            // Adds 1 for a word whose top lies more than 800 points down the 842 point page, which
            // only the footer area reaches.
            footer += a[i].yMin > 800;
            EXPECT_NEAR(b[i].xMin, a[i].xMin, 1);
            EXPECT_NEAR(b[i].yMin, a[i].yMin, 1);
        }
        EXPECT_GE(footer, 3) << "the page number's words are compared";
    }
}

TEST_F(CupsPrint, PageRangeAndFailures) {
    WriteInvoice("7002", 60);
    DocumentRef ref = Ref("7002");
    LInvoicePageSource source(&ref);
    std::string rangeFile, error;
    // The range gets a queue and file of its own, so its page count is not mixed with other
    // output.
    ASSERT_TRUE(server.AddFileQueue("range", &rangeFile, &error)) << error;
    {
        LCupsPrintBackend range("range");
        range.SetJobWaitMs(30000);
        LPageSetup setup;
        // First and last page are both 2, so one sheet comes out. Its footer must still read page
        // 2, because numbering follows the document and not the sheets printed.
        setup.firstPage = setup.lastPage = 2;
        ASSERT_TRUE(LPrintDocument(nullptr, &setup, &source, &range)) << range.LastError();
        EXPECT_EQ(Pages(rangeFile), 1);
        EXPECT_NE(Command({"/usr/bin/pdftotext", rangeFile, "-"}).find("ページ 2"), std::string::npos);
    }
    {
        // A queue whose filter fails: the scheduler stops the job, which is not printed.
        std::string ppd = server.Folder() + "/failing.ppd";
        // Starts from the working printer description and swaps only its cupsFilter2 line, up to
        // the newline, for /bin/false, which always exits with a failure. The ASSERT comes first
        // because replace throws when given npos as its position.
        std::string text = testsupport::ReadFile(testfakes::CupsTestServer::PrinterDescription());
        size_t at = text.find("*cupsFilter2:");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find('\n', at) - at, "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 /bin/false\"");
        ASSERT_TRUE(testsupport::WriteFile(ppd, text));
        std::string device = "file://" + server.Folder() + "/broken.pdf";
        // Placed after -p, the -E option enables the queue and makes it accept jobs, so the
        // failure comes from the filter and not from a disabled printer.
        const char* add[] = {"/usr/sbin/lpadmin", "-p", "broken", "-E", "-v", device.c_str(), "-P", ppd.c_str(),
                             nullptr};
        ASSERT_EQ(testfakes::RunProgram(add), 0);
        LCupsPrintBackend broken("broken");
        broken.SetJobWaitMs(30000);
        EXPECT_FALSE(testsupport::PrintWithDefaultSetup(&source, &broken));
        EXPECT_STREQ(broken.LastError(), "Filter failed");  // the scheduler's own words
        EXPECT_TRUE(Logged(broken.LastError()));
        // Cancelled, so it never comes out later.
        std::string jobs = Command({"/usr/bin/lpstat", "-o", "broken"});
        EXPECT_EQ(jobs, "") << jobs;
    }
    {
        LCupsPrintBackend unknown("no-such-queue");
        EXPECT_FALSE(testsupport::PrintWithDefaultSetup(&source, &unknown));
        // The wording is left open here; only some error text and the queue's name in the log are
        // required.
        EXPECT_STRNE(unknown.LastError(), "");
        EXPECT_TRUE(Logged("no-such-queue")) << unknown.LastError();
    }
    {
        // This block comes last because it stops the server the other cases need. CUPS_SERVER then
        // points the client at the port just closed, so it cannot reach some other scheduler on
        // the machine.
        std::string address = "127.0.0.1:" + std::to_string(server.Port());
        server.Stop();
        setenv("CUPS_SERVER", address.c_str(), 1);
        LCupsPrintBackend stopped;
        EXPECT_FALSE(testsupport::PrintWithDefaultSetup(&source, &stopped));
        EXPECT_STRNE(stopped.LastError(), "");
        EXPECT_TRUE(Logged(stopped.LastError())) << stopped.LastError();
        // The environment lasts as long as the process, so the dead address would otherwise reach
        // the tests that run afterwards.
        unsetenv("CUPS_SERVER");
    }
}

}  // namespace

namespace {

// The empty last entry ends the list, which is passed without a count.
const ReportColumn kReportColumns[] = {{"顧客", 20, 0, true}, {"残高", 12, 1, false}, {}};

TEST_F(CupsPrint, ReportOnPaperHasThePdfRowsAndPages) {
    ReportTable table;
    ReportTableReset(table, &profile, kReportColumns);
    table.framed = true;
    // Ninety rows are enough to run past one page. Each has its own text, so row 90 reads 顧客90
    // with 90000, and finding 顧客90 later shows that the last row was printed.
    for (int i = 1; i <= 90; i++) {
        std::string name = "顧客" + std::to_string(i), balance = std::to_string(i * 1000);
        ReportAddRow(table, 2, kRowNormal, 0, 0, false, name.c_str(), balance.c_str());
    }
    ReportRef report;
    // The report points at the table, so the table has to outlive both the printing and the PDF
    // rendering below.
    report.table = &table;
    report.title = "顧客残高";
    report.dateLineLabel = "期間:";
    report.dateLine = "2026年11月";
    const char* labels[3] = {"項目1:", "項目2:", "項目3:"};
    const char* values[3] = {"値1", "値2", "値3"};
    for (int k = 0; k < 3; k++) {
        report.summaryLabels[k] = labels[k];
        report.summaryValues[k] = values[k];
    }
    LReportPageSource source(&report);
    auto* cups = static_cast<LCupsPrintBackend*>(LPrintBackendGetDefault());
    cups->SetJobWaitMs(30000);
    ASSERT_TRUE(testsupport::PrintWithDefaultSetup(&source)) << cups->LastError();
    std::string pdf = out.Sub("report.pdf");
    {
        LPdfPageCanvas canvas(pdf.c_str(), 5, 0, 72);
        ReportRenderPdf(&canvas, &report);
        // Zero open pages means the renderer ended each page it began before the file is closed.
        EXPECT_EQ(canvas.openPages, 0);
        ASSERT_TRUE(canvas.Close());
    }
    int pages = Pages(pdf);
    // The PDF's own count is the expected value, with no fixed number; at least two pages are
    // needed for the comparison to cover a page break.
    ASSERT_GE(pages, 2);
    EXPECT_EQ(Pages(queueFile), pages);
    for (int page = 1; page <= pages; page++) {
        std::string p = std::to_string(page);
        // The footer stands higher on paper, which only moves its blank lines.
        std::string printed = Collapsed(Command({"/usr/bin/pdftotext", "-f", p, "-l", p, queueFile, "-"}));
        EXPECT_EQ(printed, Collapsed(Command({"/usr/bin/pdftotext", "-f", p, "-l", p, pdf, "-"}))) << page;
        EXPECT_NE(printed.find("ページ " + p), std::string::npos) << printed;
    }
    std::string all = Command({"/usr/bin/pdftotext", queueFile, "-"});
    for (const char* part : {"顧客残高", "期間:", "2026年11月", "項目3: 値3", "顧客90"})
        EXPECT_NE(all.find(part), std::string::npos) << part;
}

}  // namespace
