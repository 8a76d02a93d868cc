// Placement of tip panels and the pixel-to-screen conversion over faked screens.
#include <gtest/gtest.h>

#include "framework/gui/LTooltipGeometry.h"

namespace {
const LTipRect kMain{0, 0, 1440, 900};
const LTooltipShape kBubble{120, 30, 7};

TEST(TooltipGeometry, PlacesMoveTheTipAroundTheAnchorWithTheirArrow) {
    struct Case { int place; float dx, dy; int side; };
    // Tip of 100 x 40 with its arrow already included (offsets only).
    const Case cases[] = {
        {0, 0, -40, 3}, {1, -50, -40, 1}, {2, -100, -40, 2}, {3, 0, 0, 6},
        {4, -50, 0, 4}, {5, -100, 0, 5}, {6, 0, -20, 7}, {7, -100, -20, 8}, {8, 0, 0, 0}, {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float dx = 1, dy = 1;
        LTooltipPlaceOffset(c.place, 100, 40, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.place;
        EXPECT_EQ(dy, c.dy) << c.place;
        EXPECT_EQ(LTooltipArrowSideFor(c.place), c.side) << c.place;
    }
    float w, h;
    LTooltipSizeWithArrow(1, 100, 40, 7, &w, &h);
    EXPECT_EQ(w, 100); EXPECT_EQ(h, 47);
    LTooltipSizeWithArrow(5, 100, 40, 7, &w, &h);
    EXPECT_EQ(w, 107); EXPECT_EQ(h, 47);
    LTooltipSizeWithArrow(8, 100, 40, 7, &w, &h);
    EXPECT_EQ(w, 107); EXPECT_EQ(h, 40);
    LTooltipSizeWithArrow(0, 100, 40, 7, &w, &h);
    EXPECT_EQ(w, 100); EXPECT_EQ(h, 40);
}

TEST(TooltipGeometry, AControlTipStaysOnTheScreen) {
    // y grows upwards: a control at the screen's bottom has no room under it.
    struct Case { const char* what; LTipRect control; int place; int side; };
    const Case cases[] = {
        {"middle of the screen", {600, 400, 100, 20}, 1, 1},
        {"bottom of the screen", {600, 5, 100, 20}, 4, 4},
        {"bottom right corner, wide neighbourhood", {1400, 5, 40, 20}, 7, 8},
        {"left edge, a tall control", {0, 5, 20, 890}, 6, 7},
    };
    for (const Case& c : cases) {
        LTooltipPlacement p = LTooltipChoosePlaceAtControl(kBubble, c.control, kMain);
        EXPECT_EQ(p.place, c.place) << c.what;
        EXPECT_EQ(LTooltipArrowSideFor(p.place), c.side) << c.what;
        EXPECT_TRUE(LTooltipFits(kBubble, p.anchorX, p.anchorY, p.place, kMain)) << c.what;
    }
    // Under the control, the anchor is the middle of its bottom edge.
    LTooltipPlacement under = LTooltipChoosePlaceAtControl(kBubble, {600, 400, 100, 20}, kMain);
    EXPECT_EQ(under.anchorX, 650);
    EXPECT_EQ(under.anchorY, 400);
    // Nowhere fits: a screen smaller than the tip falls back to place 0.
    LTooltipPlacement none = LTooltipChoosePlaceAtControl(kBubble, {10, 10, 20, 20}, {0, 0, 50, 50});
    EXPECT_EQ(none.place, 0);
}

TEST(TooltipGeometry, APointTipKeepsAFittingPlaceElseTriesTheFirstSix) {
    EXPECT_EQ(LTooltipChoosePlaceAtPoint(kBubble, 700, 450, 5, kMain), 5);
    // At the top left corner only the places below and to the right fit.
    EXPECT_EQ(LTooltipChoosePlaceAtPoint(kBubble, 0, 900, 4, kMain), 0);
    // At the bottom right only above and to the left fits.
    EXPECT_EQ(LTooltipChoosePlaceAtPoint(kBubble, 1440, 0, 0, kMain), 5);
    // 6 and 7 are never chosen at a point unless current.
    EXPECT_EQ(LTooltipChoosePlaceAtPoint(kBubble, 1440, 450, 7, kMain), 7);
}

bool Inside(const LTipRect& outer, const LTipRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(TooltipGeometry, ATipStaysInsideItsWindowWhereItFits) {
    // A window of 400 x 300 points at (100, 100) of the main screen (y up).
    const LTipRect window{100, 100, 400, 300};
    struct Case { const char* what; LTipRect control; int place; };
    const Case controls[] = {
        {"the middle of the window", {250, 250, 100, 20}, 1},
        {"a narrow field at its left edge", {105, 250, 30, 20}, 0},
        {"a narrow field at its right edge", {465, 250, 30, 20}, 2},
        {"a field at its left edge and bottom", {105, 105, 30, 20}, 3},
    };
    for (const Case& c : controls) {
        LTooltipPlacement p = LTooltipChoosePlaceAtControl(kBubble, c.control, kMain, &window);
        EXPECT_EQ(p.place, c.place) << c.what;
        EXPECT_TRUE(Inside(window, LTooltipFrameAt(kBubble, p.anchorX, p.anchorY, p.place))) << c.what;
        // Without its window the tip is centred on the control, past the window's side.
        if (c.place != 1) EXPECT_EQ(LTooltipChoosePlaceAtControl(kBubble, c.control, kMain).place % 3, 1) << c.what;
    }
    // A point near the window's left edge: a place kept from an earlier tip that would
    // stand past the edge gives way to one inside.
    for (int current : {1, 2, 7}) {
        int place = LTooltipChoosePlaceAtPoint(kBubble, 150, 250, current, kMain, &window);
        EXPECT_TRUE(Inside(window, LTooltipFrameAt(kBubble, 150, 250, place))) << current << " gave " << place;
        EXPECT_EQ(LTooltipChoosePlaceAtPoint(kBubble, 150, 250, current, kMain), current);
    }
    // A window smaller than the tip: on the screen, as without it.
    const LTipRect small{600, 400, 60, 30};
    EXPECT_EQ(LTooltipChoosePlaceAtControl(kBubble, {610, 410, 20, 10}, kMain, &small).place, 1);
    EXPECT_EQ(LTooltipChoosePlaceAtPoint(kBubble, 620, 415, 5, kMain, &small), 5);
    // Only the part of the window on the screen counts.
    const LTipRect pastTheEdge{-200, 300, 400, 300};
    LTooltipPlacement p = LTooltipChoosePlaceAtControl(kBubble, {5, 450, 30, 20}, kMain, &pastTheEdge);
    EXPECT_TRUE(Inside(kMain, LTooltipFrameAt(kBubble, p.anchorX, p.anchorY, p.place)));
}

TEST(TooltipGeometry, PixelsMapOntoTheScreenThatHoldsThem) {
    // Main screen at scale 2, 2880 pixels wide; a second one to its right at scale 1.
    const LTipScreen screens[] = {{{0, 0, 1440, 900}, 2}, {{1440, 0, 1920, 1080}, 1}};
    int screen = -1;
    LTipRect r = LCocoaPixelRectToScreenRect({3000, 100, 1, 1}, screens, 2, &screen);
    EXPECT_EQ(screen, 1);
    EXPECT_EQ(r.x, 1560);
    EXPECT_EQ(r.y, 900 - 101);
    EXPECT_EQ(r.width, 1);

    r = LCocoaPixelRectToScreenRect({200, 100, 20, 10}, screens, 2, &screen);
    EXPECT_EQ(screen, 0);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 900 - 55);
    EXPECT_EQ(r.width, 10);

    // A screen below the main one.
    const LTipScreen below[] = {{{0, 0, 1000, 800}, 1}, {{0, -600, 1000, 600}, 1}};
    r = LCocoaPixelRectToScreenRect({10, 900, 1, 1}, below, 2, &screen);
    EXPECT_EQ(screen, 1);
    EXPECT_EQ(r.y, -101);

    // Off every screen: the main screen's conversion.
    r = LCocoaPixelRectToScreenRect({-5000, -5000, 1, 1}, screens, 2, &screen);
    EXPECT_EQ(screen, 0);
    EXPECT_EQ(r.x, -2500);

    r = LCocoaPixelRectToScreenRect({1, 1, 1, 1}, nullptr, 0, &screen);
    EXPECT_EQ(screen, -1);
    EXPECT_EQ(r.width, 0);
}
}  // namespace
