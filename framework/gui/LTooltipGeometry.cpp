/*
 * Works out tip frames in screen points with y up, and turns global pixel rectangles into such
 * points. A place gives an arrow side, the side gives the full size, and the size gives the offset
 * from the anchor; the fit test compares that frame with some bounds. The choosers try places in a
 * fixed order, first inside the visible part of the window, then on the main screen. Nothing is
 * kept between calls.
 */
#include "framework/gui/LTooltipGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
bool Contains(const LTipRect& outer, const LTipRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

float IntersectionArea(const LTipRect& a, const LTipRect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Without the sign checks, rectangles that are apart in both directions would multiply two
    // negative overlaps into a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

LTipRect FromBacking(LTipRect r, float scale) {
    if (scale <= 0) scale = 1;
    return {r.x / scale, r.y / scale, r.width / scale, r.height / scale};
}

// Inward to whole device pixels of the screen.
LTipRect AlignInward(LTipRect r, float scale) {
    if (scale <= 0) scale = 1;
    // At scale 2, x 10.3 and width 5 give left ceil(20.6) / 2 = 10.5 and right floor(30.6) / 2 =
    // 15, so the width shrinks to 4.5.
    float left = std::ceil(r.x * scale) / scale, bottom = std::ceil(r.y * scale) / scale;
    float right = std::floor((r.x + r.width) * scale) / scale, top = std::floor((r.y + r.height) * scale) / scale;
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}
}  // namespace

int LTooltipArrowSideFor(int place) {
    // Must stay in step with LTooltipPlaceOffset: place 0 hangs under the anchor with its left
    // edge there, so its arrow is 3, top left.
    static const int kSides[] = {3, 1, 2, 6, 4, 5, 7, 8};
    return place >= 0 && place <= 7 ? kSides[place] : 0;
}

void LTooltipPlaceOffset(int place, float w, float h, float* dx, float* dy) {
    float x = 0, y = 0;
    switch (place) {
    case 0: y = -h; break;
    case 1: x = -w / 2; y = -h; break;
    case 2: x = -w; y = -h; break;
    case 3: break;
    case 4: x = -w / 2; break;
    case 5: x = -w; break;
    case 6: y = -h / 2; break;
    case 7: x = -w; y = -h / 2; break;
    default: break;
    }
    *dx = x;
    *dy = y;
}

void LTooltipSizeWithArrow(int side, float w, float h, float arrow, float* outW, float* outH) {
    switch (side) {
    case 1: case 4: *outW = w; *outH = h + arrow; break;
    case 2: case 3: case 5: case 6: *outW = w + arrow; *outH = h + arrow; break;
    case 7: case 8: *outW = w + arrow; *outH = h; break;
    default: *outW = w; *outH = h; break;
    }
}

// The arrow is added before the offset is taken, so the tip's outer edge with the arrow meets the
// anchor. A 100 x 20 shape with arrow 8 in place 1 at (200, 300) grows to 100 x 28, moves by (-50,
// -28) and spans (150, 272) to (250, 300).
LTipRect LTooltipFrameAt(const LTooltipShape& shape, float anchorX, float anchorY, int place) {
    LTipRect r;
    LTooltipSizeWithArrow(LTooltipArrowSideFor(place), shape.width, shape.height, shape.arrow, &r.width, &r.height);
    float dx, dy;
    LTooltipPlaceOffset(place, r.width, r.height, &dx, &dy);
    r.x = anchorX + dx;
    r.y = anchorY + dy;
    return r;
}

bool LTooltipFits(const LTooltipShape& shape, float anchorX, float anchorY, int place, const LTipRect& mainScreen) {
    return Contains(mainScreen, LTooltipFrameAt(shape, anchorX, anchorY, place));
}

namespace {
// The first of places (current first, when it is one) that fits in bounds at the anchor,
// or -1.
int FirstPlaceFitting(const LTooltipShape& shape, float anchorX, float anchorY, int currentPlace,
                      const LTipRect& bounds) {
    if (currentPlace >= 0 && currentPlace <= 7 && LTooltipFits(shape, anchorX, anchorY, currentPlace, bounds))
        return currentPlace;
    // Places 6 and 7 can be returned only as the current place; the search itself stops at 5.
    for (int place = 0; place <= 5; ++place)
        if (LTooltipFits(shape, anchorX, anchorY, place, bounds)) return place;
    return -1;
}

// The part of the window on the main screen; false when none of it is.
bool WindowOnScreen(const LTipRect* window, const LTipRect& mainScreen, LTipRect* out) {
    if (!window) return false;
    float left = std::max(window->x, mainScreen.x), bottom = std::max(window->y, mainScreen.y);
    float right = std::min(window->x + window->width, mainScreen.x + mainScreen.width);
    float top = std::min(window->y + window->height, mainScreen.y + mainScreen.height);
    if (right <= left || top <= bottom) return false;
    *out = {left, bottom, right - left, top - bottom};
    return true;
}
}  // namespace

int LTooltipChoosePlaceAtPoint(const LTooltipShape& shape, float anchorX, float anchorY, int currentPlace,
                               const LTipRect& mainScreen, const LTipRect* window) {
    LTipRect inside;
    if (WindowOnScreen(window, mainScreen, &inside)) {
        int place = FirstPlaceFitting(shape, anchorX, anchorY, currentPlace, inside);
        if (place >= 0) return place;
    }
    int place = FirstPlaceFitting(shape, anchorX, anchorY, currentPlace, mainScreen);
    // Place 0 is also the answer when nothing fits, so a result of 0 does not prove that the tip
    // fits.
    return place >= 0 ? place : 0;
}

LTooltipPlacement LTooltipChoosePlaceAtControl(const LTooltipShape& shape, const LTipRect& q,
                                               const LTipRect& mainScreen, const LTipRect* window) {
    const float midX = q.x + q.width * 0.5f, midY = q.y + q.height * 0.5f;
    const LTooltipPlacement candidates[] = {
        {midX, q.y, 1},              // under the control (y up: its bottom edge is q.y)
        {midX, q.y + q.height, 4},   // over it
        {q.x, midY, 7},              // to its left
        {q.x + q.width, midY, 6},    // to its right
    };
    // In its window a tip that the centred places would push past the window's side
    // still stands under or over the control, leaning away from that side.
    const LTooltipPlacement leaning[] = {
        {midX, q.y, 1}, {midX, q.y, 0}, {midX, q.y, 2},
        {midX, q.y + q.height, 4}, {midX, q.y + q.height, 3}, {midX, q.y + q.height, 5},
        {q.x, midY, 7}, {q.x + q.width, midY, 6},
    };
    LTipRect inside;
    // The first fit wins, so the order of the table is the preference. A window wholly off the
    // main screen skips this pass.
    if (WindowOnScreen(window, mainScreen, &inside))
        for (const LTooltipPlacement& c : leaning)
            if (LTooltipFits(shape, c.anchorX, c.anchorY, c.place, inside)) return c;
    for (const LTooltipPlacement& c : candidates)
        if (LTooltipFits(shape, c.anchorX, c.anchorY, c.place, mainScreen)) return c;
    // The centre: the previous place (6 after the last try) is kept when it fits there.
    LTooltipPlacement centre{midX, midY, 6};
    centre.place = LTooltipChoosePlaceAtPoint(shape, midX, midY, 6, mainScreen);
    return centre;
}

LTipRect LCocoaPixelRectToScreenRect(const LTipRect& pixels, const LTipScreen* screens, int count,
                                     int* screenIndex) {
    if (screenIndex) *screenIndex = -1;
    if (!screens || count <= 0) return {};
    const LTipScreen& main = screens[0];
    const float mainHeight = main.frame.height, mainWidth = main.frame.width;
    LTipRect first = FromBacking(pixels, main.scale);
    // The flip turns the lower pixel edge into the y origin: on a main screen 900 points high at
    // scale 2, pixel y 200 and height 400 become 100 and 200, and y is 900 - 300 = 600.
    first.y = mainHeight - (first.y + first.height);
    if (count == 1 || Contains(main.frame, first)) {
        if (screenIndex) *screenIndex = 0;
        return first;
    }
    LTipRect best = first;
    int bestIndex = 0;
    float bestArea = IntersectionArea(first, main.frame);
    for (int i = 1; i < count; ++i) {
        const LTipScreen& s = screens[i];
        const LTipRect& f = s.frame;
        LTipRect r = pixels;
        // A screen to the right: only the pixels past the main screen use this screen's scale.
        // With a main screen 1440 points wide at scale 2 and this one at scale 1, pixel x 2980
        // becomes 2980 - 2880 = 100, then 1540.
        if (f.x >= mainWidth) {
            r.x -= mainWidth * main.scale;
            r = FromBacking(r, s.scale);
            r.x += mainWidth;
            r.y = mainHeight - (r.y + r.height);
        } else if (f.y + f.height <= 0) {
            // A screen below has negative y. With the main screen 900 points high at scale 2 and
            // this one at scale 1, pixel y 1850 and height 50 give 50, then -(50 + 50) = -100.
            r.y -= mainHeight * main.scale;
            r = FromBacking(r, s.scale);
            r.y = -(r.y + r.height);
        } else {
            r = FromBacking(r, s.scale);
            r.y = mainHeight - (r.y + r.height);
            r = AlignInward(r, s.scale);
        }
        if (Contains(f, r)) {
            if (screenIndex) *screenIndex = i;
            return r;
        }
        float area = IntersectionArea(r, f);
        // When no screen holds the whole rectangle, the largest overlap wins; on a tie the earlier
        // screen stays, the main one first.
        if (area > bestArea) {
            best = r;
            bestIndex = i;
            bestArea = area;
        }
    }
    if (bestArea <= 0) {
        if (screenIndex) *screenIndex = 0;
        return first;
    }
    if (screenIndex) *screenIndex = bestIndex;
    return best;
}
