/*
 * Hands out view handles from a rising counter and maps each to its window until it is removed.
 * Removal does not turn the counter back, so a late message does not reach a newer window.
 */
#include "framework/gui/LWindowRegistry.h"

#include <unordered_map>

namespace {
// Built on first use, so it is ready even for a call made during static initialization.
std::unordered_map<LViewHandle, LWindow*>& Windows() {
    static std::unordered_map<LViewHandle, LWindow*> windows;
    return windows;
}
LViewHandle g_lastHandle = 0;
}  // namespace

LViewHandle LWindowRegistry::Add(LWindow* window) {
    // Counted up before use: the first handle is 1, which leaves 0 free.
    LViewHandle view = ++g_lastHandle;
    Windows()[view] = window;
    return view;
}

void LWindowRegistry::Remove(LViewHandle view) { Windows().erase(view); }

LWindow* LWindowRegistry::Find(LViewHandle view) {
    auto it = Windows().find(view);
    return it == Windows().end() ? nullptr : it->second;
}
