#pragma once
// The live windows by view handle. Posted commands and messages carry a handle, never
// a window pointer, and find their window here on delivery: a window that has gone
// meanwhile is simply not found. Main thread only.
#include "framework/gui/LWindow.h"

namespace LWindowRegistry {
LViewHandle Add(LWindow* window);
void Remove(LViewHandle view);
LWindow* Find(LViewHandle view);
}  // namespace LWindowRegistry
