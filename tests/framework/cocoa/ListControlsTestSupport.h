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

// The popup window showing the dropped-down list of a combo box (null when it is up).
inline GtkWidget* OpenListWindowOf(GtkWidget* combo) {
    GtkWidget* found = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !found; t = t->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(t->data));
        if (gtk_widget_get_mapped(GTK_WIDGET(t->data)) && child && GTK_IS_MENU(child) &&
            gtk_menu_get_attach_widget(GTK_MENU(child)) == combo)
            found = GTK_WIDGET(t->data);
    }
    g_list_free(tops);
    return found;
}

// Presses each key at the focused control of window.
inline void TypeKeys(LWindow* window, const std::vector<unsigned>& keys) {
    for (unsigned key : keys) windowtest::SendKey(window, key);
    windowtest::PumpUntilIdle();
}

}  // namespace listtest
