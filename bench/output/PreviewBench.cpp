// A generated report of about 300 pages previewed at backing scale 2, beside printing it
// on a queue of a private cupsd, in one run: the time until the first page is in pixels,
// the peak resident memory after the preview and after the print, and the memory per
// previewed page. Not run by ctest: build/bench/preview_bench [rows] (6300 rows make 301 pages).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/output/DocumentOutput.h"
#include "app/records/LProfile.h"
#include "app/render/LReportPageSource.h"
#include "app/render/ReportRef.h"
#include "app/render/ReportTable.h"
#include "fakes/CupsTestServer.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LPreviewPageCanvas.h"
#include "framework/platform/LPrinterPageCanvas.h"
#include "support/TempDir.h"

namespace {

const ReportColumn kColumns[] = {{"顧客", 20, 0, true}, {"地域", 10, 0, false}, {"残高", 12, 1, false}, {}};

long PeakKb() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int rows = argc > 1 ? atoi(argv[1]) : 15000;
    testsupport::ScopedUserHome home;
    testsupport::TempDir folder;
    LProfile business;
    snprintf(business.dataFolder, sizeof business.dataFolder, "%s", folder.Path().c_str());
    business.OpenTables();

    ReportTable table;
    ReportTableReset(table, &business, kColumns);
    table.framed = true;
    for (int i = 1; i <= rows; i++) {
        std::string name = "顧客" + std::to_string(i), balance = std::to_string(i * 1000);
        ReportAddRow(table, 3, kRowNormal, 0, 0, false, name.c_str(), "関東", balance.c_str());
    }
    ReportRef report;
    report.table = &table;
    report.title = "顧客一覧";
    report.dateLine = "2026年11月";
    LReportPageSource source(&report);
    long before = PeakKb();

    auto start = std::chrono::steady_clock::now();
    int pages = 0;
    long afterPreview = 0;
    double firstPageMs = 0;
    {
        LPreviewPageCanvas canvas(595, 841.5, 2.0);
        source.RenderPages(&canvas);
        canvas.GetPage(0);
        firstPageMs = MsSince(start);
        pages = canvas.PageCount();
        // Paging through every page once, as a user holding Page Down.
        for (int p = 0; p < pages; p++) canvas.GetPage(p);
        afterPreview = PeakKb();
    }
    double pagingMs = MsSince(start) - firstPageMs;

    testfakes::CupsTestServer server;
    std::string error, file;
    double printMs = -1;
    if (server.Start(&error) && server.AddFileQueue("bench", &file, &error)) {
        LCupsPrintBackend backend("bench");
        backend.SetJobWaitMs(120000);
        DocumentOutputSetPrintBackend(&backend);
        auto printStart = std::chrono::steady_clock::now();
        bool printed = PrintDocumentSource(nullptr, nullptr, &source, 0);
        printMs = printed ? MsSince(printStart) : -1;
        DocumentOutputSetPrintBackend(nullptr);
    } else {
        fprintf(stderr, "no cupsd: %s\n", error.c_str());
    }
    long afterPrint = PeakKb();

    printf("rows %d, pages %d\n", rows, pages);
    printf("preview at scale 2: first page in pixels after %.0f ms; paging through all %.0f ms\n", firstPageMs,
           pagingMs);
    printf("peak resident: %ld KiB before, %ld KiB after preview (%.1f KiB per page), %ld KiB after print\n", before,
           afterPreview, pages ? double(afterPreview - before) / pages : 0.0, afterPrint);
    printf("a bitmap per page would hold %.0f KiB per page\n", 1190.0 * 1683 * 4 / 1024);
    printf("print to the test queue: %.0f ms\n", printMs);
    return 0;
}
