#pragma once
// The display's monitors for the window layer's screen frames. Main thread, after
// LCocoaInitialize.
#include <cstddef>

#include "framework/platform/LRectangle.h"

// Each monitor's frame in device pixels (its geometry times its scale) with a top-left
// origin, the primary monitor first; the count written (0 without a display).
size_t LCocoaGetMonitorFrames(LRectangle* out, size_t capacity);
