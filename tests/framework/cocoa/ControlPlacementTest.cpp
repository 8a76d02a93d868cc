// A control placed at a rectangle of pixels fills that rectangle: the toolkit draws no
// margin inside a control's frame that the placement would have to make up for.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LButtonOptions.h"
#include "framework/gui/LWindow.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
GtkWidget* WidgetOf(LWindow* window, int id) {
    LCocoaView* control = LCocoaFindControlView(ContentViewOf(window), id);
    return control ? control->Widget() : nullptr;
}
}  // namespace

TEST(ControlPlacement, ACheckBoxButtonPullDownAndTabViewFillTheirRectangles) {
    ReadyDialog dialog;
    dialog.inspect = [](ReadyDialog* d) {
        float s = d->GetBackingScale();
        auto px = [s](int points) { return int(points * s); };
        d->CreateCheckBox(1, "確認する", 0, -300, 100, 20);
        d->CreateButtonUnplaced(2, "実行", LButtonOptions());
        d->CreatePullDownListAtRect(3, 0, -300, 100, 21);
        d->AddPullDownItem(3, "日本");
        d->CreateTabViewAtRect(4, 0, -300, 100, 100);
        const struct {
            int id;
            int x, y, w, h;
        } cases[] = {{1, 10, 10, 180, 24}, {2, 10, 44, 120, 32}, {3, 10, 90, 200, 30}, {4, 220, 10, 160, 150}};
        for (const auto& c : cases) d->MoveControl(c.id, px(c.x), px(c.y), px(c.w), px(c.h));
        PumpUntilIdle();
        for (const auto& c : cases) {
            GtkWidget* widget = WidgetOf(d, c.id);
            ASSERT_NE(widget, nullptr) << c.id;
            GtkAllocation a;
            gtk_widget_get_allocation(widget, &a);
            EXPECT_NEAR(a.width * gtk_widget_get_scale_factor(widget), px(c.w), 1) << c.id;
            EXPECT_NEAR(a.height * gtk_widget_get_scale_factor(widget), px(c.h), 1) << c.id;
        }
        // A missing control moves nothing and says so.
        EXPECT_FALSE(d->MoveControl(99, 0, 0, 10, 10));
    };
    RunReadyDialog(dialog, 420, 260);
}
