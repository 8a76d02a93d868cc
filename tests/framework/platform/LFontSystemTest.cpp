// Font maps across threads: a thread that starts after another ended takes over its font
// map, already set up, while threads running at once never share one.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <atomic>
#include <thread>

#include "framework/platform/LFontSystem.h"

namespace {

// The font map behind the calling thread's contexts, after measuring a text with it.
PangoFontMap* MapOfThisThread() {
    PangoContext* context = LFontSystemCreateContext();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, "請求書 Invoice", -1);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    EXPECT_GT(width, 0);
    PangoFontMap* map = pango_context_get_font_map(context);
    g_object_unref(layout);
    g_object_unref(context);
    return map;
}

}  // namespace

TEST(LFontSystem, ALaterThreadTakesOverAnEndedThreadsFontMapButRunningThreadsKeepTheirOwn) {
    PangoFontMap* first = nullptr;
    // Held, so that a map freed with its thread cannot come back at the same address.
    std::thread([&] { first = PANGO_FONT_MAP(g_object_ref(MapOfThisThread())); }).join();
    PangoFontMap* second = nullptr;
    std::thread([&] { second = MapOfThisThread(); }).join();
    EXPECT_EQ(first, second) << "the second thread set up a font map of its own";
    g_object_unref(first);

    // Two threads that hold their maps at the same time.
    std::atomic<int> ready{0};
    PangoFontMap* maps[2] = {};
    auto run = [&](int i) {
        maps[i] = MapOfThisThread();
        ready++;
        while (ready.load() < 2) std::this_thread::yield();
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_NE(maps[0], maps[1]);
}
