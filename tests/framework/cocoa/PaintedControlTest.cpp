// Painted controls in real windows: clicks, wheel and capture through the X server,
// the paint dispatch in device pixels, dimming, scale changes and window disabling.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaPaintControlImpl.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LLinkMouseHandler.h"
#include "framework/gui/LMouseHandler.h"
#include "framework/gui/LNativeScrollView.h"
#include "framework/gui/LPaintControl.h"
#include "framework/gui/LScrolledPaintControl.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/platform/LPaintContext.h"
#include "support/window/WindowTestSupport.h"

namespace {

// Puts painted controls that log their callbacks into real windows, feeds them pointer events or
// direct calls, and compares the logs. PaintDialog and ScrollDialog create and attach their
// control in init; the checks run in inspect, after the loop has gone idle. Dialog sizes and
// pointer positions are in points while the controls are called in device pixels, so expected
// values are multiplied by the backing scale s. The logs keep growing, so a test clears them
// before each step it wants to see alone.
constexpr int kControlId = 50;

class Recorder : public LPaintControl {
public:
    std::vector<std::string> log;
    std::vector<std::vector<float>> paints;  // x, y, width, height of each paint rectangle
    std::vector<double> scales;
    void Add(std::string what) { log.push_back(std::move(what)); }
    void OnLButtonDown(int, int) override { Add("down"); }
    void OnLButtonDoubleClick(int, int) override { Add("double"); }
    void OnLButtonUp(int, int) override { Add("up"); }
    void OnRButtonDown(int, int) override { Add("rdown"); }
    void OnRButtonUp(int, int) override { Add("rup"); }
    void OnMouseMove(int x, int y) override { Add("move " + std::to_string(x) + "," + std::to_string(y)); }
    void OnMouseWheelY(int, int, int delta) override { Add("wheel " + std::to_string(delta)); }
    void OnBackingScaleChanged(double scale) override { scales.push_back(scale); }
    // Filling with opaque red makes the alpha of the target tell what the dispatch did: 255 for a
    // plain paint, about half of that for a dimmed one.
    void Paint(LPaintContext& context) override {
        paints.push_back({context.rectX, context.rectY, context.rectWidth, context.rectHeight});
        cairo_t* cr = context.GetCairo();
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
    }
};

// A dialog with one painted control at (20, 20) points, 100 x 60 points.
struct PaintDialog : windowtest::ReadyDialog {
    Recorder control;
    PaintDialog() {
        // The order matters: the view has to exist before it can be moved, and Attach looks it up
        // by its id. The cast holds because this init is set on a PaintDialog only.
        init = [](ReadyDialog* d) {
            auto* self = static_cast<PaintDialog*>(d);
            ASSERT_TRUE(d->AddPaintControlView(kControlId));
            float s = d->GetBackingScale();
            // MoveControl takes pixels, so the point values are scaled first: at scale 2 the
            // control lands at 40, 40 with a size of 200 x 120.
            d->MoveControl(kControlId, int(20 * s), int(20 * s), int(100 * s), int(60 * s));
            ASSERT_TRUE(self->control.Attach(d, kControlId));
        };
    }
};

// The log without pointer moves.
std::vector<std::string> Presses(const Recorder& c) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start of the entry, so this is a prefix test.
    for (const std::string& entry : c.log)
        if (entry.rfind("move", 0) != 0) out.push_back(entry);
    return out;
}

// Sets inspect and leaves init alone, so a test can extend init beforehand. The callback holds
// body by reference, which is valid only while RunWith is running; the dialog must not be run
// again with it afterwards.
void RunWith(PaintDialog& dialog, const std::function<void(PaintDialog*)>& body) {
    dialog.inspect = [&](windowtest::ReadyDialog* d) {
        windowtest::PumpUntilIdle();
        body(static_cast<PaintDialog*>(d));
    };
    windowtest::RunReadyDialog(dialog, 300, 200);
}

TEST(PaintedControl, ClicksCountAsUsersMeanThem) {
    PaintDialog dialog;
    RunWith(dialog, [](PaintDialog* d) {
        Recorder& c = d->control;
        // Three quick clicks make a single, a double and then a new single: the second press
        // arrives as a double click in place of a down, and the third starts the count over.
        ASSERT_TRUE(windowtest::ClickAt(d, 60, 50, 1, 3));
        EXPECT_EQ(Presses(c), (std::vector<std::string>{"down", "up", "double", "up", "down", "up"}));
        windowtest::PumpFor(600);  // past the double-click time
        c.log.clear();
        ASSERT_TRUE(windowtest::ClickAt(d, 60, 50, 1, 2));
        EXPECT_EQ(Presses(c), (std::vector<std::string>{"down", "up", "double", "up"}));
        // Without this pause the next press could still count as part of the double click before
        // it.
        windowtest::PumpFor(600);
        c.log.clear();
        // A left click with Super held reaches the control as a right click, with no left-button
        // callbacks beside it.
        ASSERT_TRUE(windowtest::ClickAt(d, 60, 50, 1, 1, GDK_SUPER_MASK));
        EXPECT_EQ(Presses(c), (std::vector<std::string>{"rdown", "rup"}));
        c.log.clear();
        // X reports wheel steps as buttons 4 (up) and 5 (down), so these two clicks must come out
        // as wheel deltas of opposite sign and not as presses.
        ASSERT_TRUE(windowtest::ClickAt(d, 60, 50, 4));
        ASSERT_TRUE(windowtest::ClickAt(d, 60, 50, 5));
        EXPECT_EQ(Presses(c), (std::vector<std::string>{"wheel 8", "wheel -8"}));
    });
}

TEST(PaintedControl, OnlyACapturedControlSeesMovesOutsideItsBounds) {
    PaintDialog dialog;
    RunWith(dialog, [](PaintDialog* d) {
        Recorder& c = d->control;
        int s = int(d->GetBackingScale());
        ASSERT_TRUE(windowtest::MovePointer(d, 30, 30));
        ASSERT_TRUE(windowtest::MovePointer(d, 200, 150));
        // The control spans 20 to 120 by 20 to 80 points. The move to 30, 30 is 10 points inside
        // it in both directions, and the one to 200, 150 falls outside and leaves no entry.
        ASSERT_EQ(c.log, (std::vector<std::string>{"move " + std::to_string(10 * s) + "," + std::to_string(10 * s)}));
        c.log.clear();
        c.CaptureMouse();
        EXPECT_TRUE(LMouseCaptureGet(&c));
        ASSERT_TRUE(windowtest::MovePointer(d, 200, 150));
        ASSERT_FALSE(c.log.empty());
        // Captured moves stay relative to the control's corner even beyond its bounds: 200 - 20 =
        // 180 and 150 - 20 = 130 points. Only the last entry is compared, since more than one may
        // arrive.
        EXPECT_EQ(c.log.back(), "move " + std::to_string(180 * s) + "," + std::to_string(130 * s));
        LMouseCaptureRelease();
        c.log.clear();
        // With the capture released, a move between two points outside the control is no longer
        // delivered.
        ASSERT_TRUE(windowtest::MovePointer(d, 210, 160));
        EXPECT_TRUE(c.log.empty());
    });
}

TEST(PaintedControl, DirtyRectanglesReachPaintInDevicePixelsLessTheOrigin) {
    PaintDialog dialog;
    RunWith(dialog, [](PaintDialog* d) {
        Recorder& c = d->control;
        int s = int(d->GetBackingScale());
        EXPECT_EQ(c.GetWidth(), 100 * s);
        EXPECT_EQ(c.GetHeight(), 60 * s);
        int vx, vy, vw, vh;
        ASSERT_TRUE(d->GetViewRectInWindow(c.GetView(), &vx, &vy, &vw, &vh));
        EXPECT_EQ((std::vector<int>{vx, vy, vw, vh}), (std::vector<int>{20 * s, 20 * s, 100 * s, 60 * s}));
        EXPECT_EQ(LPaintControlFromView(static_cast<LCocoaPaintControlImpl*>(c.GetView())), &c);
        // A nonzero origin with different x and y shows that it is subtracted from the paint
        // rectangle, and that the two are not swapped.
        c.SetOrigin(3, 4);
        c.paints.clear();


        LEventView* view = d->GetControlEventView(kControlId);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetPaintControl(), &c);
        // Draw the view's dirty area into a surface of the window's scale, as GTK does.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100 * s, 60 * s);
        // With this device scale cairo's user units are points while the buffer holds pixels, so
        // 100 x 60 points cover the whole surface.
        cairo_surface_set_device_scale(surface, s, s);
        cairo_t* cr = cairo_create(surface);
        c.DispatchPaint(cr, s, 5, 5, 10, 10);
        ASSERT_EQ(c.paints.size(), 1u);
        // The dirty rectangle goes in as points and reaches Paint in pixels less the origin. At
        // scale 2, 5, 5, 10, 10 becomes 10 - 3 = 7, 10 - 4 = 6, 20, 20.
        EXPECT_EQ(c.paints[0], (std::vector<float>{float(5 * s - 3), float(5 * s - 4), float(10 * s), float(10 * s)}));
        // Cairo may hold back drawing, so the surface is flushed before its memory is read
        // directly, here and after each later paint.
        cairo_surface_flush(surface);
        const unsigned char* px = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        // Byte 3 is the alpha of the top left pixel on a little-endian machine. That pixel lies
        // outside the dirty rectangle, so a value of 255 also shows that the paint was not clipped
        // to it.
        EXPECT_EQ(px[0 * stride + 3], 255);  // the control filled everything it was given, opaque

        // Disabled and dimming: half alpha.
        d->EnableControl(kControlId, false);
        // The surface still holds opaque red, and half-transparent paint over it would read 255
        // again. It is emptied first, and the operator is then set back to OVER so that the next
        // paint adds and does not erase.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        c.DispatchPaint(cr, s, 0, 0, 100, 60);
        cairo_surface_flush(surface);
        // Half of 255 is 127.5, so a small tolerance allows for rounding.
        EXPECT_NEAR(px[3], 128, 2);
        c.SetDimWhenDisabled(false);
        // No clearing is needed here: opaque paint over the half-transparent pixel brings its
        // alpha to 255, while a dimmed paint would stay below it.
        c.DispatchPaint(cr, s, 0, 0, 100, 60);
        cairo_surface_flush(surface);
        EXPECT_EQ(px[3], 255);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);

        // A real redraw of the area goes the same way.
        d->EnableControl(kControlId, true);
        c.paints.clear();
        d->Invalidate();
        windowtest::PumpUntil([&] { return !c.paints.empty(); }, windowtest::kUserWaitMs);
        ASSERT_FALSE(c.paints.empty());
        // Only the width is compared: the whole control is redrawn, so it is 100 points in pixels,
        // while x and y still carry the origin set above.
        EXPECT_EQ(c.paints.back()[2], float(100 * s));
    });
}

TEST(PaintedControl, ScaleChangesAndWindowDisablingKeepWhatWasThere) {
    PaintDialog dialog;
    // The capture copies the constructor's init before the assignment replaces it. Calling the
    // copy first keeps the painted control, and the check boxes are then added below it.
    dialog.init = [base = dialog.init](windowtest::ReadyDialog* d) {
        base(d);
        d->CreateCheckBox(60, "A", 20, 100, 80, 20);
        d->CreateCheckBox(61, "B", 20, 130, 80, 20);
    };
    RunWith(dialog, [](PaintDialog* d) {
        Recorder& c = d->control;
        // The arguments are the old and the new scale. Equal values must not reach
        // OnBackingScaleChanged; a change from 1 to 2 reports the new value once and becomes the
        // control's scale.
        c.BackingScaleChanged(2.0, 2.0);
        EXPECT_TRUE(c.scales.empty());
        c.BackingScaleChanged(1.0, 2.0);
        EXPECT_EQ(c.scales, std::vector<double>{2.0});
        EXPECT_EQ(c.GetBackingScale(), 2.0);

        // B is disabled by itself before the window is. Enabling the window again must give each
        // box back its own state, so A returns and B stays disabled.
        d->EnableControl(61, false);
        d->GetWindowManager()->SetEnabled(false);
        EXPECT_FALSE(d->IsControlEnabled(60));
        d->GetWindowManager()->SetEnabled(true);
        EXPECT_TRUE(d->IsControlEnabled(60));
        EXPECT_FALSE(d->IsControlEnabled(61));
    });
}

}  // namespace

namespace {

class ScrolledPanel : public LScrolledPaintControl {
public:
    // In pixels, and read only when MeasureContent is called, so a test sets both before it calls
    // UpdateContentSize.
    int contentWidth = 0, contentHeight = 0;
    std::vector<std::vector<int>> draws;  // paint rectangle x, y and the visible height, width
    // Pointer events as the control hit-tests them: the content point, origin added.
    std::vector<std::string> mouse;
    void Add(const char* what, int x, int y) {
        mouse.push_back(std::string(what) + " " + std::to_string(x + GetOriginX()) + "," + std::to_string(y + GetOriginY()));
    }
    void OnMouseMove(int x, int y) override { Add("move", x, y); }
    void OnLButtonDown(int x, int y) override { Add("down", x, y); }
    void OnLButtonUp(int x, int y) override { Add("up", x, y); }
    void MeasureContent(LPaintContext&, int* w, int* h) override { *w = contentWidth, *h = contentHeight; }
    // The height comes before the width in this signature, so in a draws entry index 2 is the
    // height and index 3 the width.
    void DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int) override {
        draws.push_back({int(context.rectX), int(context.rectY), visibleHeight, visibleWidth});
    }
};

// A dialog filled by one scrolled panel. body has to be set before the dialog runs, because
// inspect calls it without a check and an empty std::function throws.
struct ScrollDialog : windowtest::ReadyDialog {
    ScrolledPanel panel;
    std::function<void(ScrollDialog*)> body;
    ScrollDialog() {
        init = [](ReadyDialog* d) {
            auto* self = static_cast<ScrollDialog*>(d);
            ASSERT_TRUE(d->AddPaintControlView(kControlId, true));
            float s = d->GetBackingScale();
            d->MoveControl(kControlId, 0, 0, int(400 * s), int(300 * s));
            ASSERT_TRUE(self->panel.AttachToWindow(d, kControlId));
        };
        inspect = [](ReadyDialog* d) {
            windowtest::PumpUntilIdle();
            auto* self = static_cast<ScrollDialog*>(d);
            self->body(self);
        };
    }
};

TEST(PaintedControl, ScrollViewKeepsTheDocumentAtLeastVisibleAndTheOriginInPixels) {
    ScrollDialog dialog;
    dialog.body = [](ScrollDialog* d) {
        ScrolledPanel& p = d->panel;
        int s = int(d->GetBackingScale());
        LNativeScrollView* native = d->GetNativeScrollView(kControlId);
        ASSERT_NE(native, nullptr);
        // Smaller than the 400 x 300 point frame in both directions, so the document is stretched
        // to the frame and no scroller takes any of the visible width.
        p.SetContentSize(300, 200);
        double w = 0, h = 0;
        native->GetDocumentSizePoints(&w, &h);
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 300);
        EXPECT_EQ(p.GetVisibleWidth(), 400 * s);
        EXPECT_EQ(p.GetWidth(), 400 * s);

        p.contentWidth = 300 * s;
        p.contentHeight = 2000 * s;
        p.UpdateContentSize();
        windowtest::PumpUntilIdle();
        EXPECT_TRUE(p.IsVerticalScrollNeeded());
        // The position is in pixels; 10 * s scrolls the document by 10 points at either scale.
        p.ScrollToY(10 * s);
        windowtest::PumpUntilIdle();
        EXPECT_EQ(p.GetOriginY(), 10 * s);
        p.draws.clear();
        // A dirty strip 15 points down the document, 5 points below the visible top.
        auto* document = static_cast<LCocoaPaintControlImpl*>(native->GetDocumentEventView());
        // The area is given in document points. With 10 points scrolled away, the strip at 15
        // shows 5 below the top; at scale 2 that is 30 - 20 = 10 pixels.
        gtk_widget_queue_draw_area(document->Widget(), 0, 15, 50, 20);
        ASSERT_TRUE(windowtest::PumpUntil([&] { return !p.draws.empty(); }, windowtest::kUserWaitMs));
        // It reaches the control in visible coordinates.
        EXPECT_EQ(p.draws.back()[1], 5 * s);
        EXPECT_LT(p.draws.back()[3], 400 * s);  // less the vertical scroller

        // The wheel over the control scrolls the view; the control follows.
        int before = p.GetOriginY();
        ASSERT_TRUE(windowtest::ClickAt(d, 100, 100, 5));
        // The distance of one wheel step is not fixed here, so the origin only has to grow.
        EXPECT_TRUE(windowtest::PumpUntil([&] { return p.GetOriginY() > before; }, windowtest::kUserWaitMs));
    };
    windowtest::RunReadyDialog(dialog, 400, 300);
}

TEST(PaintedControl, ContentAsLargeAsAFrameOfAnOddPixelCountShowsNoScroller) {
    // At a backing scale of 2 an odd pixel count ends half a point past a whole one;
    // frames are laid out in whole points, and so must the document be, or content as
    // large as its frame (as an editor's totals sets it) brings both scrollers.
    struct OddFrameDialog : windowtest::ReadyDialog {
        ScrolledPanel panel;
        OddFrameDialog() {
            init = [](ReadyDialog* d) {
                auto* self = static_cast<OddFrameDialog*>(d);
                ASSERT_TRUE(d->AddPaintControlView(kControlId, true));
                float s = d->GetBackingScale();
                self->panel.contentWidth = int(100 * s);
                self->panel.contentHeight = int(40 * s);
                ASSERT_TRUE(self->panel.AttachToWindow(d, kControlId));
                // At scale 2 the frame is 301 x 177 pixels, or 150.5 x 88.5 points. At scale 1 the
                // extra pixel gives whole points, 151 x 89, so the half-point case arises only on
                // a scaled display.
                LScrollView::SetFrameWithContent(&self->panel, int(10 * s), int(10 * s), int(150 * s) + 1,
                                                 int(88 * s) + 1);
            };
        }
    } dialog;
    dialog.inspect = [](windowtest::ReadyDialog* d) {
        windowtest::PumpUntilIdle();
        LNativeScrollView* native = d->GetNativeScrollView(kControlId);
        ASSERT_NE(native, nullptr);
        EXPECT_FALSE(native->IsVerticalScrollerShown());
        EXPECT_FALSE(native->IsHorizontalScrollerShown());
    };
    windowtest::RunReadyDialog(dialog, 400, 300);
}

TEST(PaintedControl, AScrolledControlGetsTheContentPointUnderThePointer) {
    ScrollDialog dialog;
    dialog.body = [](ScrollDialog* d) {
        ScrolledPanel& p = d->panel;
        int s = int(d->GetBackingScale());
        p.contentWidth = 300 * s;
        p.contentHeight = 2000 * s;
        p.UpdateContentSize();
        windowtest::PumpUntilIdle();
        // Where the view puts a window point while nothing is scrolled.
        ASSERT_TRUE(windowtest::MovePointer(d, 100, 60));
        ASSERT_TRUE(windowtest::PumpUntil([&] { return !p.mouse.empty(); }, windowtest::kUserWaitMs));
        int x0 = 0, y0 = 0;
        // The first move gives the base point, so the later expectation needs no assumption about
        // where the view sits in the window. A result of 2 means both numbers were read.
        ASSERT_EQ(sscanf(p.mouse.back().c_str(), "move %d,%d", &x0, &y0), 2);
        int vx = 0, vy = 0, vw = 0, vh = 0;
        ASSERT_TRUE(d->GetViewRectInWindow(p.GetView(), &vx, &vy, &vw, &vh));

        p.SetScrollY(150 * s);
        windowtest::PumpUntilIdle();
        ASSERT_EQ(p.GetScrollY(), 150 * s);
        ASSERT_EQ(p.GetOriginY(), 150 * s);
        // Low in the visible area, where the document point lies below the visible height.
        p.mouse.clear();
        ASSERT_TRUE(windowtest::MovePointer(d, 100, 250));
        ASSERT_TRUE(windowtest::PumpUntil([&] { return !p.mouse.empty(); }, windowtest::kUserWaitMs));
        // The pointer is 250 - 60 = 190 points lower than for the base point and the document is
        // scrolled by 150, so y grows by 340 points, or 680 pixels at scale 2. x is unchanged.
        std::string at = std::to_string(x0) + "," + std::to_string(y0 + (190 + 150) * s);
        EXPECT_EQ(p.mouse.back(), "move " + at);
        p.mouse.clear();
        ASSERT_TRUE(windowtest::ClickAt(d, 100, 250, 1));
        // Filters the log anew on every call, so it can serve as the condition of the wait below
        // while events are still coming in.
        auto presses = [&] {
            std::vector<std::string> out;
            for (const std::string& m : p.mouse)
                if (m.rfind("move", 0) != 0) out.push_back(m);
            return out;
        };
        ASSERT_TRUE(windowtest::PumpUntil([&] { return presses().size() >= 2; }, windowtest::kUserWaitMs));
        EXPECT_EQ(presses(), (std::vector<std::string>{"down " + at, "up " + at}));
        // Focused by the click, the document is not scrolled back to its top.
        EXPECT_EQ(p.GetScrollY(), 150 * s);

        // The view's rectangle is the visible area, where tips are placed from.
        int sx = 0, sy = 0, sw = 0, sh = 0;
        ASSERT_TRUE(d->GetViewRectInWindow(p.GetView(), &sx, &sy, &sw, &sh));
        // vx and vy were taken before scrolling. Equal values show that the rectangle stays with
        // the visible area and does not move up with the document.
        EXPECT_EQ(sx, vx);
        EXPECT_EQ(sy, vy);
        EXPECT_EQ(sh, p.GetVisibleHeight());
    };
    windowtest::RunReadyDialog(dialog, 400, 300);
}

}  // namespace

namespace {

TEST(PaintedControl, LinkAreasPostClickAndHoverCommandsOnce) {
    struct LinkDialog : windowtest::ReadyDialog {
        std::vector<int> commands;
        void OnCommand(int id, int extra) override {
            if (id >= 700 && id < 800) commands.push_back(id);
            else windowtest::ReadyDialog::OnCommand(id, extra);
        }
    } dialog;
    dialog.inspect = [](windowtest::ReadyDialog* d) {
        auto* self = static_cast<LinkDialog*>(d);
        // The handler's callbacks are called directly below, so the result does not depend on
        // where the real pointer is.
        LLinkMouseHandler links;
        links.Attach(d);
        ASSERT_EQ(links.GetView(), d->GetContentEventView());
        // The fields are the link's id, its x, y, width and height, then the click command and the
        // hover command. A hover command of 0 posts nothing, as for link 2.
        links.AddLink({1, 10, 10, 50, 20, 701, 711});
        links.AddLink({2, 10, 40, 50, 20, 702, 0});
        links.OnMouseMove(20, 15);
        links.OnMouseMove(25, 16);  // still the same link: no second hover
        EXPECT_EQ(links.GetLinkUnderPointer(), 1u);
        links.OnMouseMove(20, 45);  // a link without hover command
        EXPECT_EQ(links.GetLinkUnderPointer(), 2u);
        links.OnMouseMove(200, 200);
        // 0 means that no link is under the pointer, so a link needs an id other than 0 to be told
        // apart.
        EXPECT_EQ(links.GetLinkUnderPointer(), 0u);
        // The last point inside link 2, which ends before 10 + 50 = 60 and 40 + 20 = 60. The press
        // finds its link from its own position, since the last move was outside both.
        links.OnLButtonDown(59, 59);
        links.OnLButtonDown(60, 59);  // just outside
        windowtest::PumpUntilIdle();
        // 711 is the hover on link 1 and 702 the click on link 2. 701 is absent because link 1 is
        // not clicked.
        EXPECT_EQ(self->commands, (std::vector<int>{711, 702}));
    };
    windowtest::RunReadyDialog(dialog, 200, 150);
}

}  // namespace

namespace {

class ContentMouse : public LMouseHandler {
public:
    std::vector<std::string> log;
    void OnLButtonDown(int x, int y) override { log.push_back("down " + std::to_string(x) + "," + std::to_string(y)); }
    void OnLButtonUp(int, int) override { log.push_back("up"); }
};

TEST(PaintedControl, AMouseHandlerOnTheContentViewSeesClicksBesideTheControls) {
    PaintDialog dialog;
    ContentMouse mouse;
    RunWith(dialog, [&](PaintDialog* d) {
        int s = int(d->GetBackingScale());
        mouse.Attach(d);
        // This point is right of and below the painted control, so the click goes to the content
        // view and is logged in pixels.
        ASSERT_TRUE(windowtest::ClickAt(d, 200, 150, 1));
        // A click on the painted control is the control's.
        ASSERT_TRUE(windowtest::ClickAt(d, 30, 30, 1));
        // Just one pair, although two clicks were made: the one at 30, 30 must not reach the
        // content view's handler as well.
        EXPECT_EQ(mouse.log, (std::vector<std::string>{"down " + std::to_string(200 * s) + "," + std::to_string(150 * s),
                                                       "up"}));
        EXPECT_EQ(Presses(d->control), (std::vector<std::string>{"down", "up"}));
        mouse.Detach();
    });
}

}  // namespace
