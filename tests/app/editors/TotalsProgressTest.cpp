// The progress window over a customer's figures: shown over its parent while the work
// runs, and the work done all the same when no window can be made.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "app/editors/TotalsProgress.h"
#include "support/window/CommandWindow.h"

using namespace windowtest;

namespace {

bool ShownWindowTitled(const char* title) {
    bool found = false;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
        const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
        if (t && strcmp(t, title) == 0 && gtk_widget_get_visible(GTK_WIDGET(l->data))) found = true;
    }
    g_list_free(all);
    return found;
}

}  // namespace

TEST(TotalsProgress, TheWorkRunsUnderItsWindowOrWithoutOne) {
    CommandWindow parent;
    ASSERT_TRUE(parent.Open());
    bool shown = false;
    EXPECT_EQ(RunWithTotalsProgress(parent.GetViewHandle(), [&](LTaskMonitor& monitor) {
                  PumpUntilIdle();
                  shown = ShownWindowTitled("合計を計算しています");
                  return monitor.IsStopRequested() ? 0 : 7;
              }),
              7);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(ShownWindowTitled("合計を計算しています")) << "the window goes with the work";
    parent.Destroy();
    PumpUntilIdle();
    // No parent and no modal window to show it over: the work is not dropped.
    int runs = 0;
    EXPECT_EQ(RunWithTotalsProgress(0, [&](LTaskMonitor&) { return ++runs; }), 1);
    EXPECT_EQ(runs, 1);
}
