#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "RunTool.h"
#include "TestPages.h"
#include "framework/platform/LBitmapPageCanvas.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "support/TempDir.h"

namespace {

// Fewer pages under the sanitizers keeps the run short; the sharing is the same.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kPagesPerThread = 20;
#else
constexpr int kPagesPerThread = 200;
#endif
constexpr int kThreads = 8;

bool Render(const std::string& path) {
    LPdfPageCanvas canvas(path.c_str(), 0);
    canvas.SetCreationDate("2024-04-01T09:30:00");
    for (int p = 1; p <= kPagesPerThread; p++) {
        if (!canvas.BeginPage()) return false;
        testsupport::DrawInvoicePage(canvas.GetPaintContext(), p, 20);
        canvas.EndPage();
    }
    // A bitmap page too: both kinds of target draw side by side on every thread.
    LBitmapPageCanvas bitmap;
    if (!bitmap.CreateBitmap(620, 877)) return false;
    testsupport::DrawInvoicePage(bitmap.GetPaintContext(), 1, 20);
    return canvas.Close();
}

}  // namespace

// Each thread writes two documents, the second with the layouts the first left; a
// second round of threads takes the font maps and layouts the first round left.
TEST(ThreadedRender, EightThreadsWriteWhatOneThreadWrites) {
    testsupport::TempDir dir;
    std::string reference = dir.Sub("reference.pdf");
    ASSERT_TRUE(Render(reference));
    std::string expected = testsupport::ReadFile(reference);
    ASSERT_FALSE(expected.empty());
    auto name = [&](int round, int t, int document) {
        return dir.Sub("thread" + std::to_string(round) + "-" + std::to_string(t) + "-" + std::to_string(document) +
                       ".pdf");
    };
    for (int round = 0; round < 2; round++) {
        std::vector<std::thread> threads;
        bool ok[kThreads] = {};
        for (int t = 0; t < kThreads; t++)
            threads.emplace_back([&, t] { ok[t] = Render(name(round, t, 0)) && Render(name(round, t, 1)); });
        for (std::thread& t : threads) t.join();
        for (int t = 0; t < kThreads; t++) {
            EXPECT_TRUE(ok[t]);
            for (int document = 0; document < 2; document++)
                EXPECT_TRUE(testsupport::ReadFile(name(round, t, document)) == expected) << round << " " << t;
        }
    }
}

TEST(ThreadedRender, DrawingLibraryDoesNotLinkGtk) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    std::string deps;
    ASSERT_TRUE(testsupport::RunTool({"ldd", self}, &deps));
    EXPECT_NE(deps.find("libcairo"), std::string::npos);
    // The image loader (gdk-pixbuf, reached through the banner library) is no toolkit.
    EXPECT_EQ(deps.find("libgtk"), std::string::npos);
    EXPECT_EQ(deps.find("libgdk-3"), std::string::npos);
}
