#pragma once
// The screens' frames the main window sizes itself from. Main thread.
#include <cstddef>

#include "framework/platform/LRectangle.h"

// One monitor as the display reports it: its frame in pixels with a top-left origin
// (the first monitor is the main one).
struct LScreenInfo {
    LRectangle frame;
};

// index 0: the union of all screens that do not mirror another (a screen whose frame
// equals an earlier screen's shows the same picture); index k in 1..count: screen k.
// An empty rectangle for a negative index, one above count, or no screens.
LRectangle GetScreenFrameFrom(const LScreenInfo* screens, size_t count, int index);

// The display's screens (the window back-end installs the lister; without one there
// are none).
using LScreenLister = size_t (*)(LScreenInfo* out, size_t capacity);
void ScreenFrameSetLister(LScreenLister lister);
bool GetScreenFrame(int index, LRectangle& rect);
