// The scroll part's conversions and the scrolled control's content rules, on a scroll
// view of our own.
#include <gtest/gtest.h>

#include "framework/gui/LNativeScrollView.h"
#include "framework/gui/LScrolledPaintControl.h"
#include "framework/gui/LWindow.h"

namespace {

// Works in points, while the controls under test work in pixels; at scale 2 one point is two
// pixels. The fields are public so that a test can set the native state directly.
class FakeScrollView : public LNativeScrollView {
public:
    double scale = 2, visibleWidth = 400, visibleHeight = 300, originX = 0, originY = 0;
    double documentWidth = 0, documentHeight = 0;
    bool vertical = false;
    LScrollView* listener = nullptr;
    int GetControlId() const override { return 60; }
    double GetBackingScale() const override { return scale; }
    void GetFramePoints(double* x, double* y, double* w, double* h) const override {
        *x = 10, *y = 20.25, *w = visibleWidth, *h = visibleHeight;
    }
    void GetVisibleSizePoints(double* w, double* h) const override { *w = visibleWidth, *h = visibleHeight; }
    void GetScrollOriginPoints(double* x, double* y) const override { *x = originX, *y = originY; }
    // Takes the position without clamping, so a limit seen in a test comes from the control. The
    // listener is told before the call returns; setting originX directly tells nobody.
    void ScrollToPoints(double x, double y) override {
        originX = x, originY = y;
        if (listener) listener->OnScrolled();
    }
    void GetDocumentSizePoints(double* w, double* h) const override { *w = documentWidth, *h = documentHeight; }
    void SetDocumentSizePoints(double w, double h) override { documentWidth = w, documentHeight = h; }
    bool IsVerticalScrollerShown() const override { return vertical; }
    bool IsHorizontalScrollerShown() const override { return false; }
    double GetScrollerWidthPoints() const override { return 15; }
    LEventView* GetDocumentEventView() const override { return nullptr; }
    void SetScrollListener(LScrollView* l) override { listener = l; }
    void Redraw() override {}
};

// Reports whatever size the test has set, so a new size counts only once the control measures
// again.
class Panel : public LScrolledPaintControl {
public:
    int contentWidth = 0, contentHeight = 0;
    void MeasureContent(LPaintContext&, int* w, int* h) override { *w = contentWidth, *h = contentHeight; }
    void DrawContent(LPaintContext&, int&, int&, int) override {}
};

TEST(ScrollView, PixelsAndPointsAtScaleTwo) {
    LWindow window;
    FakeScrollView native;
    LScrollView scroll;
    EXPECT_EQ(scroll.GetVisibleHeight(), 0);  // not attached
    ASSERT_TRUE(scroll.AttachExisting(&window, &native));
    // A part that is already attached refuses a second attach.
    EXPECT_FALSE(scroll.AttachExisting(&window, &native));
    scroll.SetContentSize(300, 200);
    // 300 x 200 pixels are 150 x 100 points, less than the visible 400 x 300, so the document
    // fills the visible area instead.
    EXPECT_EQ(native.documentWidth, 400);
    EXPECT_EQ(native.documentHeight, 300);
    scroll.SetContentSize(1000, 2000);
    EXPECT_EQ(native.documentWidth, 500);
    EXPECT_EQ(native.documentHeight, 1000);
    native.visibleHeight = 150.5;
    // 150.5 points times 2 is 301 pixels: the half point is not lost before scaling.
    EXPECT_EQ(scroll.GetVisibleHeight(), 301);
    int x, y, w, h;
    scroll.GetFrame(&x, &y, &w, &h);
    // 20.25 points are 40.5 pixels, which round up to 41.
    EXPECT_EQ(y, 41);
    native.originX = 3;
    // 50 pixels become 25 points; the horizontal origin, changed behind the control's back, must
    // be kept.
    scroll.ScrollToY(50);
    EXPECT_EQ(native.originY, 25);
    EXPECT_EQ(native.originX, 3);
    EXPECT_FALSE(scroll.IsVerticalScrollNeeded());
    native.vertical = true;
    EXPECT_TRUE(scroll.IsVerticalScrollNeeded());
    EXPECT_EQ(scroll.GetScrollX(), 6);
    EXPECT_EQ(scroll.GetScrollY(), 50);
}

TEST(ScrollView, ScrolledControlFollowsTheVisibleOriginAndKeepsItsSizeForEmptyContent) {
    LWindow window;
    FakeScrollView native;
    Panel panel;
    ASSERT_TRUE(panel.AttachExisting(&window, &native));
    panel.contentWidth = 1200;
    panel.contentHeight = 1600;
    panel.UpdateContentSize();
    // 1600 pixels of content at scale 2, above the visible 600 pixels.
    EXPECT_EQ(native.documentHeight, 800);
    // Content measured 0 high keeps the old document.
    panel.contentHeight = 0;
    panel.UpdateContentSize();
    EXPECT_EQ(native.documentHeight, 800);
    EXPECT_EQ(native.documentWidth, 600);
    native.ScrollToPoints(0, 10);
    // The listener call carries the new origin over: 10 points are 20 pixels.
    EXPECT_EQ(panel.GetOriginY(), 20);
    panel.SetScrollY(5000);  // clamped to content less the visible height
    // The limit still uses the height 1600 measured earlier, so the empty measurement replaced
    // neither the document nor the content size.
    EXPECT_EQ(panel.GetOriginY(), 1600 - 600);
    // A frame larger than the content: the document is exactly the frame.
    panel.contentWidth = 100;
    panel.contentHeight = 100;
    native.visibleWidth = 50, native.visibleHeight = 50;
    // No UpdateContentSize here: setting the frame alone resizes the document, to 700 x 500 pixels
    // or 350 x 250 points, although the visible area is only 50 points wide.
    panel.SetFrame(0, 0, 700, 500);
    EXPECT_EQ(native.documentWidth, 350);
    EXPECT_EQ(native.documentHeight, 250);
    native.vertical = true;
    panel.SetSize(700, 500);
    // The scroller's 15 points are 30 pixels, taken from the width of 700.
    EXPECT_EQ(panel.GetWidthWithoutScroller(), 670);
}

}  // namespace
