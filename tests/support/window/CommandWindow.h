#pragma once
// A plain test window that records the commands it receives.
#include <vector>

#include "framework/gui/LWindow.h"
#include "support/window/WindowTestSupport.h"

namespace windowtest {
struct CommandWindow : LWindow {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        commands.push_back(id);
        LWindow::OnCommand(id, extra);
    }
    // Titled and closable, centred on the screen, shown; the window-ready command is
    // not recorded.
    bool Open(int widthPt = 360, int heightPt = 120) {
        float s = GetBackingScale();
        if (!CreateCocoaWindow(int(widthPt * s), int(heightPt * s), kWindowStyleTitled | kWindowStyleClosable, false,
                               0))
            return false;
        CompleteCreation(kPlacementCentreOnScreen, true);
        PumpUntilIdle();
        commands.clear();
        return true;
    }
};
}  // namespace windowtest
