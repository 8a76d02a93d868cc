#pragma once
// Message boxes answered in the order a test expects them, each by the text it shows.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LCocoaMessageBox.h"
#include "support/window/WindowTestSupport.h"

namespace windowtest {

// Message boxes answered in order: each step waits for a box whose heading or text is
// match, then clicks the button titled button and records the box's text.
struct BoxStep {
    std::string match, button;
};
inline std::vector<BoxStep> g_script;
inline std::vector<std::string> g_seen;
inline std::vector<std::string> g_seenTitles;  // the window title of each box answered
inline GtkWindow* g_lastBox = nullptr;

inline GtkWindow* ScriptedBox() {
    GtkWindow* box = LCocoaCurrentMessageBox();
    if (!box || box == g_lastBox || g_script.empty() || !gtk_widget_get_visible(GTK_WIDGET(box))) return nullptr;
    const std::string& match = g_script.front().match;
    if (StringProperty(box, "text") != match && StringProperty(box, "secondary-text") != match) return nullptr;
    return box;
}

inline void ClickButtonTitled(GtkWindow* box, const std::string& title) {
    for (int response = -12; response <= 8; response++) {
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
        if (button && GTK_IS_BUTTON(button) && title == (gtk_button_get_label(GTK_BUTTON(button)) ?: "")) {
            ClickWidget(button);
            return;
        }
    }
    ADD_FAILURE() << "no button " << title;
}

inline void AnswerNextBox(GtkWindow* box) {
    g_lastBox = box;
    g_seen.push_back(g_script.front().match);
    g_seenTitles.push_back(gtk_window_get_title(box) ?: "");
    std::string button = g_script.front().button;
    g_script.erase(g_script.begin());
    if (!g_script.empty()) AnswerWhenShown(ScriptedBox, AnswerNextBox);
    ClickButtonTitled(box, button);
}

inline void AnswerBoxes(std::vector<BoxStep> steps) {
    g_script = std::move(steps);
    g_seen.clear();
    g_seenTitles.clear();
    g_lastBox = nullptr;
    AnswerWhenShown(ScriptedBox, AnswerNextBox);
}

}  // namespace windowtest
