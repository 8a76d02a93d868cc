/*
 * Turns a list of monitor frames into the rectangle the window is sized from, either one screen or
 * the union of all. The installed lister fills a fixed local array, and the pure function
 * GetScreenFrameFrom then picks from it, so the choice can be run on any array without a display.
 */
#include "app/shell/ScreenFrame.h"

#include <algorithm>

namespace {

LScreenLister g_lister = nullptr;
constexpr size_t kMaxScreens = 16;

bool SameFrame(const LRectangle& a, const LRectangle& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

LRectangle GetScreenFrameFrom(const LScreenInfo* screens, size_t count, int index) {
    LRectangle none;
    // Index 0 is the union and screens count from 1, so index equal to count is still valid: with
    // two screens, index 2 reads screens[1].
    if (index < 0 || !screens || count == 0 || size_t(index) > count) return none;
    if (index > 0) return screens[index - 1].frame;
    LRectangle all = screens[0].frame;
    for (size_t i = 1; i < count; i++) {
        bool mirror = false;
        for (size_t j = 0; j < i && !mirror; j++) mirror = SameFrame(screens[i].frame, screens[j].frame);
        if (mirror) continue;
        const LRectangle& f = screens[i].frame;
        all.left = std::min(all.left, f.left);
        all.top = std::min(all.top, f.top);
        all.right = std::max(all.right, f.right);
        all.bottom = std::max(all.bottom, f.bottom);
    }
    return all;
}

void ScreenFrameSetLister(LScreenLister lister) { g_lister = lister; }

bool GetScreenFrame(int index, LRectangle& rect) {
    LScreenInfo screens[kMaxScreens];
    size_t count = g_lister ? g_lister(screens, kMaxScreens) : 0;
    // The count is cut to the array's capacity in case a lister reports more screens than it was
    // given room for.
    rect = GetScreenFrameFrom(screens, std::min(count, kMaxScreens), index);
    return rect.Width() > 0 && rect.Height() > 0;
}
