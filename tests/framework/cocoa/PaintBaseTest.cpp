// The painted-control base in real windows: binding only to painted views, scale
// changes from the X server, scrolled documents, control anchors and the cached
// window background.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "framework/gui/LButtonOptions.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LLinkMouseHandler.h"
#include "framework/gui/LNativeScrollView.h"
#include "framework/gui/LPaintControl.h"
#include "framework/gui/LScrolledPaintControl.h"
#include "framework/gui/LWindowBackgroundPainter.h"
#include "framework/platform/LPaintContext.h"
#include "support/window/WindowTestSupport.h"
// X11 names (None, Bool...) clash with the test framework's: last.
#include <gdk/gdkx.h>

namespace {

// Runs painted controls, control anchors and a background painter inside dialogs that open as real
// windows. Each test sets up in the dialog's init callback and does its checks in inspect, both
// run by RunReadyDialog. Plain records the scales it is told of and Content reports a fixed
// document size, so results can be compared with known numbers. Scale changes, paints and posted
// commands arrive through the main loop, so the tests pump it before they read a result.
class Plain : public LPaintControl {
public:
    std::vector<double> scales;
    void OnBackingScaleChanged(double scale) override { scales.push_back(scale); }
    void Paint(LPaintContext&) override {}
};

class Content : public LScrolledPaintControl {
public:
    void MeasureContent(LPaintContext&, int* w, int* h) override { *w = 300, *h = 900; }
    void DrawContent(LPaintContext&, int&, int&, int) override {}
};

TEST(PaintBase, BindsOnlyToPaintedViewsAndFollowsTheScreenScaleUntilDetached) {
    windowtest::ReadyDialog dialog;
    Plain plain, onButton;
    dialog.init = [&](windowtest::ReadyDialog* d) {
        d->CreateButtonPlain(10, "OK", LButtonOptions(), 10, 10, 80, 24);
        ASSERT_TRUE(d->CreatePaintControl(20, 10, 50, 100, 50, {}));
        // Control 10 is a push button, not a painted view, so the attach is refused and onButton
        // must stay without a view.
        EXPECT_FALSE(onButton.Attach(d, 10));
        ASSERT_TRUE(plain.Attach(d, 20));
    };
    dialog.inspect = [&](windowtest::ReadyDialog* d) {
        windowtest::PumpUntilIdle();
        EXPECT_EQ(onButton.GetView(), nullptr);
        EXPECT_FALSE(onButton.IsViewEnabled());
        EXPECT_TRUE(plain.IsViewEnabled());
        GdkDisplay* display = gdk_display_get_default();
        ASSERT_TRUE(GDK_IS_X11_DISPLAY(display));
        gdk_x11_display_set_window_scale(display, 2);
        windowtest::PumpUntil([&] { return !plain.scales.empty(); }, windowtest::kUserWaitMs);
        EXPECT_EQ(plain.scales, std::vector<double>{2.0});
        // Setting the scale it already has must not report again. An event that should not come
        // cannot be waited for, so the loop runs for a fixed time before the count is read.
        gdk_x11_display_set_window_scale(display, 2);
        windowtest::PumpFor(50);
        EXPECT_EQ(plain.scales.size(), 1u);
        // Detached before the scale goes back to 1, so the count must stay at one although the
        // display's scale really changes.
        plain.Detach();
        gdk_x11_display_set_window_scale(display, 1);
        windowtest::PumpFor(50);
        EXPECT_EQ(plain.scales.size(), 1u);
    };
    windowtest::RunReadyDialog(dialog, 300, 200);
}

TEST(PaintBase, AScrolledControlsDocumentCoversItsContentAndFrame) {
    windowtest::ReadyDialog dialog;
    Content content;
    dialog.init = [&](windowtest::ReadyDialog* d) {
        ASSERT_TRUE(d->CreatePaintControlAt(30, {true, true}));
        ASSERT_TRUE(content.AttachToWindow(d, 30));
    };
    dialog.inspect = [&](windowtest::ReadyDialog* d) {
        windowtest::PumpUntilIdle();
        content.SetFrame(0, 0, 400, 200);
        windowtest::PumpUntilIdle();
        int w, h;
        content.GetContentSize(&w, &h);
        // The document takes the larger of content and frame in each direction: max(300, 400) wide
        // and max(900, 200) high.
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 900);
        EXPECT_TRUE(content.IsVerticalScrollNeeded());
        EXPECT_LT(content.GetViewWidth(), content.GetWidth());
        // 5000 lies past the end, so the origin stops at 900 less the visible height, which would
        // be 700 if 200 were visible.
        content.SetScrollY(5000);
        windowtest::PumpUntilIdle();
        EXPECT_EQ(content.GetOriginY(), 900 - content.GetVisibleHeight());
        int x, y;
        EXPECT_TRUE(LWindowScrollToChild(&content, &x, &y));
        EXPECT_EQ(x, 0);
    };
    windowtest::RunReadyDialog(dialog, 500, 300);
}

TEST(PaintBase, ControlAnchorsPostTheirClickAndOneHoverCommand) {
    struct AnchorDialog : windowtest::ReadyDialog {
        std::vector<int> commands;
        void OnCommand(int id, int extra) override {
            // Only ids 700 to 799 are recorded; the rest go on to ReadyDialog, so its own command
            // handling stays in force.
            if (id >= 700 && id < 800) commands.push_back(id);
            else windowtest::ReadyDialog::OnCommand(id, extra);
        }
    } dialog;
    dialog.init = [](windowtest::ReadyDialog* d) { d->CreateStaticTextAtRect(40, "リンク", LStaticTextStyle{}, 20, 20, 80, 20); };
    dialog.inspect = [](windowtest::ReadyDialog* d) {
        auto* self = static_cast<AnchorDialog*>(d);
        windowtest::PumpUntilIdle();
        LControlAnchors anchors(d);
        ASSERT_TRUE(anchors.AddControl(40, 701, 702));
        EXPECT_FALSE(anchors.AddControl(41, 1, 2));
        int x, y, w, h;
        ASSERT_TRUE(d->GetControlRect(40, &x, &y, &w, &h));
        anchors.OnMouseMove(x + 1, y + 1);
        anchors.OnMouseMove(x + 2, y + 2);
        anchors.OnLButtonDown(x + 2, y + 2);
        anchors.OnLButtonDown(x + w, y + h);  // just outside
        // The commands are posted, so the loop must run before they can be read. 702 comes from
        // the first move and 701 from the click inside; the second move stays on the same anchor
        // and adds nothing.
        windowtest::PumpUntilIdle();
        EXPECT_EQ(self->commands, (std::vector<int>{702, 701}));
        anchors.Detach();
    };
    windowtest::RunReadyDialog(dialog, 200, 100);
}

TEST(PaintBase, AGradientBackgroundRendersOncePerSizeThenDrawsFromItsCache) {
    windowtest::ReadyDialog dialog;
    LWindowBackgroundPainter painter;
    dialog.init = [&](windowtest::ReadyDialog* d) {
        painter.SetMode(LWindowBackgroundPainter::kModeHorizontalGradient);
        painter.SetGradient(LRGBColor::FromBytes(255, 0, 0), LRGBColor::FromBytes(0, 0, 255));
        painter.Attach(d);
    };
    dialog.inspect = [&](windowtest::ReadyDialog* d) {
        windowtest::PumpUntil([&] { return painter.GetRenderCount() > 0; }, windowtest::kUserWaitMs);
        EXPECT_EQ(painter.GetRenderCount(), 1);
        int s = int(d->GetBackingScale());
        // The cache is measured in device pixels: a dialog 240 points wide at scale 2 has a cache
        // 480 wide.
        EXPECT_EQ(painter.GetCacheWidth(), 240 * s);
        for (int i = 0; i < 3; i++) {
            d->Invalidate();
            windowtest::PumpFor(30);
        }
        EXPECT_EQ(painter.GetRenderCount(), 1);
        painter.MarkDirty();
        windowtest::PumpUntil([&] { return painter.GetRenderCount() > 1; }, windowtest::kUserWaitMs);
        EXPECT_EQ(painter.GetRenderCount(), 2);
        // SetWindowRect takes pixels, hence the factor s. The new size no longer matches the
        // cache, which forces the third render.
        d->SetWindowRect(0, 0, 300 * s, 100 * s);
        windowtest::PumpUntil([&] { return painter.GetRenderCount() > 2; }, windowtest::kUserWaitMs);
        EXPECT_EQ(painter.GetRenderCount(), 3);
        EXPECT_EQ(painter.GetCacheWidth(), 300 * s);
        painter.DetachPainter();
        EXPECT_EQ(d->GetContentEventView()->GetBackgroundPainter(), nullptr);
    };
    windowtest::RunReadyDialog(dialog, 240, 100);
}

}  // namespace
