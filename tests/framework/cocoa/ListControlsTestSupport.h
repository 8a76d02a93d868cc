#pragma once
// Shared pieces of the pull-down, combo-box and up/down tests: a dialog that records its
// commands (and may act on one as it arrives), texts of controls and of the bubble tip,
// and typing into a focused control.
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "support/window/WindowTestSupport.h"

namespace listtest {

struct Recorder : windowtest::ReadyDialog {
    std::vector<int> commands;
    std::function<void(int)> onCommand;
    void OnCommand(int id, int extra) override {
        if (id != kCommandWindowReady && id != kCommandOK) {
            commands.push_back(id);
            if (onCommand) onCommand(id);
        }
        ReadyDialog::OnCommand(id, extra);
    }
    int Count(int id) const {
        int n = 0;
        for (int c : commands) n += c == id;
        return n;
    }
};

inline LCocoaView* ViewOf(LWindow* window, int id) {
    return LCocoaFindControlView(windowtest::ContentViewOf(window), id);
}

inline std::string TipText(LWindow* window) {
    const char* text = static_cast<LMacWindowManager*>(window->GetWindowManager())->BubbleTip()->GetView().GetText();
    return text ? text : "";
}

// Presses each key at the focused control of window.
inline void TypeKeys(LWindow* window, const std::vector<unsigned>& keys) {
    for (unsigned key : keys) windowtest::SendKey(window, key);
    windowtest::PumpUntilIdle();
}

}  // namespace listtest
