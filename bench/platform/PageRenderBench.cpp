// Pages per second for a one-page invoice-like page (header, 20 rows of Japanese
// text, totals, a logo) to PDF and to a 150 dpi bitmap.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "framework/platform/LBitmapPageCanvas.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "TestPages.h"

static void BM_InvoicePageToPdf(benchmark::State& state) {
    std::string path = "/tmp/orvanta-bench-" + std::to_string(getpid()) + "-" + std::to_string(state.thread_index()) +
                       ".pdf";
    for (auto _ : state) {
        LPdfPageCanvas canvas(path.c_str(), 0);
        canvas.BeginPage();
        testsupport::DrawInvoicePage(canvas.GetPaintContext(), 1, 20);
        canvas.EndPage();
        benchmark::DoNotOptimize(canvas.Close());
    }
    unlink(path.c_str());
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InvoicePageToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InvoicePageToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(8);

static void BM_InvoicePageToBitmap150(benchmark::State& state) {
    // A4 at 150 dpi, drawn in points scaled to pixels.
    for (auto _ : state) {
        LBitmapPageCanvas canvas;
        canvas.CreateBitmap(1240, 1754);
        LPaintContext* ctx = canvas.GetPaintContext();
        ctx->Scale(150.0f / 72.0f, 150.0f / 72.0f);
        testsupport::DrawInvoicePage(ctx, 1, 20);
        benchmark::DoNotOptimize(canvas.GetPixels());
    }
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InvoicePageToBitmap150)->Unit(benchmark::kMillisecond)->UseRealTime();
