// The layouts kept across paint contexts and threads: what drops them, which slot a
// new layout takes, and who may use a thread's set.
#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <functional>
#include <thread>

#include "framework/platform/LFontSystem.h"
#include "framework/platform/LKeptLayouts.h"

namespace {

cairo_status_t Discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// A cairo context on a PDF page (or an image) scaled as a canvas of that many units
// per inch is.
struct Target {
    cairo_surface_t* surface;
    cairo_t* cr;
    explicit Target(double unitsPerInch, bool image = false) {
        surface = image ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8)
                        : cairo_pdf_surface_create_for_stream(Discard, nullptr, 595, 842);
        cr = cairo_create(surface);
        cairo_scale(cr, 72 / unitsPerInch, 72 / unitsPerInch);
        cairo_translate(cr, 30, 40);  // a translation changes nothing
    }
    ~Target() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// A set that follows a 150-unit PDF page and holds one layout.
struct OneKept {
    LKeptLayouts kept{LFontSystemCreateContext(), 4};
    LKeptLayouts::Slot* slot;
    OneKept() {
        Target page(150);
        kept.Follow(page.cr);
        slot = kept.Victim(kept.SetFor(7));
        slot->hash = 7;
        slot->layout = pango_layout_new(kept.Context());
        slot->valid = true;
    }
};

TEST(KeptLayouts, WhatChangesShapingDropsEveryKeptLayout) {
    struct Case {
        const char* what;
        std::function<void(LKeptLayouts&)> change;
        bool dropped;
    } cases[] = {
        {"another page of the same kind", [](LKeptLayouts& k) { Target t(150); k.Follow(t.cr); }, false},
        {"another transform", [](LKeptLayouts& k) { Target t(72); k.Follow(t.cr); }, true},
        {"another kind of target", [](LKeptLayouts& k) { Target t(150, true); k.Follow(t.cr); }, true},
        {"resolution", [](LKeptLayouts& k) { pango_cairo_context_set_resolution(k.Context(), 96); }, true},
        {"language",
         [](LKeptLayouts& k) { pango_context_set_language(k.Context(), pango_language_from_string("en")); }, true},
        {"font options",
         [](LKeptLayouts& k) {
             cairo_font_options_t* options = cairo_font_options_create();
             cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
             pango_cairo_context_set_font_options(k.Context(), options);
             cairo_font_options_destroy(options);
         },
         true},
        {"the font map's fonts",
         [](LKeptLayouts& k) {
             pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_context_get_font_map(k.Context())));
         },
         true},
    };
    for (const Case& c : cases) {
        OneKept one;
        c.change(one.kept);
        LKeptLayouts::Slot* set = one.kept.SetFor(7);
        EXPECT_EQ(one.slot->valid, !c.dropped) << c.what;
        EXPECT_EQ(one.kept.Victim(set), c.dropped ? one.slot : one.slot + 1) << c.what;
    }
}

TEST(KeptLayouts, ANewLayoutTakesAnEmptySlotThenTheLeastRecentlyUsed) {
    LKeptLayouts kept(LFontSystemCreateContext(), 2);
    LKeptLayouts::Slot* set = kept.SetFor(3);
    EXPECT_EQ(kept.SetFor(5), set);  // 3 and 5 share the second set
    for (int i = 0; i < LKeptLayouts::kWays; i++) {
        LKeptLayouts::Slot* slot = kept.Victim(set);
        EXPECT_EQ(slot, set + i);
        slot->valid = true;
        kept.Touch(slot);
    }
    kept.Touch(set + 0);
    EXPECT_EQ(kept.Victim(set), set + 1);
    kept.Touch(set + 1);
    EXPECT_EQ(kept.Victim(set), set + 2);
    EXPECT_NE(kept.SetFor(4), set);
}

// One paint context at a time uses a thread's set; when the thread ends the set goes,
// with the thread's font map, to the next thread.
TEST(KeptLayouts, LentToOneAtATimeAndHandedToTheNextThread) {
    LKeptLayouts* first = nullptr;
    std::thread([&] {
        first = LFontSystemLendLayouts();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(LFontSystemLendLayouts(), nullptr);
        LFontSystemGiveBackLayouts(first);
        LKeptLayouts* again = LFontSystemLendLayouts();
        EXPECT_EQ(again, first);
        LFontSystemGiveBackLayouts(again);
    }).join();
    std::thread([&] {
        LKeptLayouts* next = LFontSystemLendLayouts();
        EXPECT_EQ(next, first);
        LFontSystemGiveBackLayouts(next);
    }).join();

    // A set still lent when its thread ends is freed by its borrower, and the thread's
    // font map, which it holds, goes to no other thread.
    LKeptLayouts* stray = nullptr;
    PangoFontMap* strayMap = nullptr;
    std::thread([&] {
        stray = LFontSystemLendLayouts();
        strayMap = PANGO_FONT_MAP(g_object_ref(pango_context_get_font_map(stray->Context())));
    }).join();
    LFontSystemGiveBackLayouts(stray);
    std::thread([&] {
        LKeptLayouts* later = LFontSystemLendLayouts();
        ASSERT_NE(later, nullptr);
        EXPECT_NE(pango_context_get_font_map(later->Context()), strayMap);
        LFontSystemGiveBackLayouts(later);
    }).join();
    g_object_unref(strayMap);
}

}  // namespace
