#pragma once
// A painted control that lives in a scroll view: the scroll part keeps the document as
// large as the content the control measures, and the painted origin follows the
// visible area, so the control paints in visible coordinates and hit-tests with its
// origin added. Main thread.
#include "framework/gui/LPaintControl.h"
#include "framework/gui/LScrollView.h"

class LScrolledPaintControl : public LScrollView, public LPaintControl {
public:
    // Moves the scroll view (pixels), takes the size and measures the content: the
    // document becomes the larger of content and frame per axis.
    void SetFrame(int x, int y, int width, int height) override;
    // The painted origin becomes the visible origin in pixels; redrawn.
    void OnScrolled() override;
    // Binds to the window's scroll view with id whose document is a painted-control
    // view (LWindow::AddPaintControlView with scrollers); false otherwise.
    virtual bool AttachToWindow(LWindow* window, int id);
    // The content's size in pixels, measured with a context of the control's view.
    virtual void MeasureContent(LPaintContext& context, int* width, int* height) = 0;
    // Draws the content in visible coordinates (pixels); the visible area is passed as
    // height, then width, the width already less a shown vertical scroller.
    virtual void DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int flags) = 0;

    void Paint(LPaintContext& context) override;
    // Measures again and sets the document size when both measures are non-zero.
    void UpdateContentSize();
    void FitToContent() override;
    // Clamps y to the scrollable range and scrolls there.
    void SetScrollY(int y);
    // The control's width less a shown vertical scroller.
    int GetWidthWithoutScroller() const;
    // The painted width (height) less the vertical (horizontal) scroller while needed.
    int GetViewWidth() const override;
    int GetViewHeight() const override;

private:
    bool Measure(int* width, int* height);
};
