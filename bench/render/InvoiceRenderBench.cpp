// Time to render a one-page and a ten-page invoice from a data folder to PDF, beside
// headless Chromium printing an HTML page of the same content.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "support/TempDir.h"
#include "app/render/SampleBusiness.h"

extern char** environ;

namespace {

struct Business {
    Business() {
        testsupport::OpenBusinessFolder(profile, folder.Path());
        testsupport::WriteCompany(profile, "オルバンタ商事株式会社", "東京都千代田区丸の内1-1");
        Write("1", 3);
        Write("10", 250);
    }
    void Write(const char* id, int lines) {
        LRecord r;
        profile.recordedInvoices->BindRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Address", "大阪府大阪市北区梅田2-2");
        r.SetInt("PaymentTerms", 1);
        testsupport::SetNumberedItemLines(r, lines);
        r.SetInt64("Total", lines * 1000);
        profile.recordedInvoices->WriteRecord(r);
        // The same content as an HTML page for the browser.
        std::string html = "<html><head><meta charset='utf-8'></head><body><h1>請求書</h1><p>オルバンタ商事株式会社<br>"
                           "山田商店</p><table border=1><tr><th>数量</th><th>品名</th><th>単価</th><th>合計</th></tr>";
        for (int n = 1; n <= lines; n++)
            html += "<tr><td>1</td><td>商品その" + std::to_string(n) + "</td><td>¥1,000</td><td>¥1,000</td></tr>";
        html += "</table><p>合計 ¥" + std::to_string(lines * 1000) + "</p></body></html>";
        FILE* f = fopen(folder.Sub(std::string(id) + ".html").c_str(), "w");
        if (f) {
            fputs(html.c_str(), f);
            fclose(f);
        }
    }
    testsupport::ScopedUserHome home;
    testsupport::TempDir folder;
    LProfile profile;
};

Business& Fixture() {
    static Business business;
    return business;
}

void BM_InvoiceRenderPdf(benchmark::State& state) {
    Business& b = Fixture();
    const char* id = state.range(0) == 1 ? "1" : "10";
    std::string path = b.folder.Sub("out.pdf");
    for (auto _ : state) {
        LPdfPageCanvas canvas(path.c_str(), 5, 0, 72);
        DocumentRef ref;
        ref.business = &b.profile;
        ref.id = id;
        InvoiceRenderPdf(&canvas, &ref);
        benchmark::DoNotOptimize(canvas.Close());
    }
}
BENCHMARK(BM_InvoiceRenderPdf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChromiumPrintToPdf(benchmark::State& state) {
    Business& b = Fixture();
    std::string html = "file://" + b.folder.Sub(state.range(0) == 1 ? "1.html" : "10.html");
    std::string out = "--print-to-pdf=" + b.folder.Sub("chromium.pdf");
    for (auto _ : state) {
        const char* argv[] = {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                              out.c_str(), html.c_str(), nullptr};
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "chromium", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("chromium not found");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_ChromiumPrintToPdf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
