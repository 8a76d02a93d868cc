#pragma once
// Sees a window's key events before its focused control does. The back-end passes on,
// without asking, every event while a modal window runs and plain keys (no Ctrl, Alt or
// Super) typed into a text field. Main thread.
#include "framework/core/LKey.h"

class LKeyEventMonitor {
public:
    // down: a press (repeat: an auto-repeat of it), else a release. True swallows it.
    virtual bool OnMonitoredKey(const LKey& key, bool down, bool repeat) = 0;

protected:
    ~LKeyEventMonitor() = default;
};
