// A status bar part's tip as the user meets it: the pointer, moved by the X server over
// the part, brings up the toolkit's tip window with the part's text; moved off the bar,
// the tip goes.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "framework/gui/LStatusBar.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// The text of the tip window the toolkit shows, "" while none shows.
std::string ShownTip() {
    std::string text;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* window = GTK_WIDGET(l->data);
        if (strcmp(G_OBJECT_TYPE_NAME(window), "GtkTooltipWindow") != 0 || !gtk_widget_get_mapped(window)) continue;
        GtkWidget* label = FindDescendant(window, [](GtkWidget* w) {
            return GTK_IS_LABEL(w) && gtk_widget_get_visible(w) && *gtk_label_get_text(GTK_LABEL(w));
        });
        if (label) text = gtk_label_get_text(GTK_LABEL(label));
    }
    g_list_free(windows);
    return text;
}

TEST(StatusBarTip, ThePointerOverAPartShowsItsTipAndOffTheBarTheTipGoes) {
    ReadyDialog dialog;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        LStatusBar bar;
        ASSERT_TRUE(bar.Create(d));
        const float scale = d->GetBackingScale();
        const int edges[] = {int(160 * scale), -1};
        bar.SetPartWidths(2, edges);
        bar.SetPartText("Orvanta 12.17", 0);
        bar.SetPartText("山田商店", 1);
        strcpy(bar.Part(0).tip, "製品名とバージョン");
        PumpUntilIdle();
        int x, y, w, h;
        ASSERT_TRUE(d->GetControlRect(LStatusBar::kControlId, &x, &y, &w, &h));
        const int middlePt = int((y + h / 2) / scale);
        // Into the bar, then along the first part as a user's hand moves.
        ASSERT_TRUE(MovePointer(d, 30, middlePt));
        ASSERT_TRUE(MovePointer(d, 40, middlePt));
        ASSERT_TRUE(MovePointer(d, 50, middlePt));
        EXPECT_TRUE(PumpUntil([] { return ShownTip() == "製品名とバージョン"; }, kUserWaitMs)) << ShownTip();
        ASSERT_TRUE(MovePointer(d, 50, middlePt - 40));
        EXPECT_TRUE(PumpUntil([] { return ShownTip().empty(); }, kUserWaitMs)) << ShownTip();
    };
    RunReadyDialog(dialog, 360, 100);
    EXPECT_TRUE(inspected);
}
}  // namespace
