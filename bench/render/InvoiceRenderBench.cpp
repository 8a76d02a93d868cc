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
#include "InvoiceFixture.h"

// Handed to posix_spawnp so that Chromium starts with this process's own environment.
extern char** environ;

namespace {

// Built on the first call, ahead of the timed loops, and then shared by both benchmarks, so each
// reads and writes in the same folder.
Business& Fixture() {
    static Business business;
    return business;
}

void BM_InvoiceRenderPdf(benchmark::State& state) {
    Business& b = Fixture();
    const char* id = state.range(0) == 1 ? "1" : "10";
    std::string path = b.folder.Sub("out.pdf");
    for (auto _ : state) {
        // The canvas is made and closed inside the loop, so every pass pays for the whole PDF,
        // from opening it to Close, and writes the same path again.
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
        // Descriptors 1 and 2 are output and errors; sending both to /dev/null keeps Chromium's
        // messages out of the benchmark's table.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawnp searches PATH and returns an error number, 0 meaning that the child was
        // started.
        if (posix_spawnp(&pid, "chromium", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("chromium not found");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // Waiting here makes a pass last as long as the whole browser process.
        waitpid(pid, &status, 0);
    }
}
// The work happens in a child, which this process's own processor time leaves out, so real time is
// what counts; five passes are fixed because each starts a browser.
BENCHMARK(BM_ChromiumPrintToPdf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
