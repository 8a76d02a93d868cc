#pragma once
// The back-end's scroll view as the window layer drives it: a frame in the window, a
// document view inside, and the visible part of the document (all in points). The
// scroll view tells its LScrollView when the visible part moved. Main thread.
class LEventView;
class LScrollView;

class LNativeScrollView {
public:
    virtual ~LNativeScrollView() = default;
    virtual int GetControlId() const = 0;
    virtual double GetBackingScale() const = 0;
    // The scroll view's frame in the window's client area.
    virtual void GetFramePoints(double* x, double* y, double* width, double* height) const = 0;
    // The size of the visible part of the document (the scroll view less its scrollers).
    virtual void GetVisibleSizePoints(double* width, double* height) const = 0;
    // The document point shown at the top left.
    virtual void GetScrollOriginPoints(double* x, double* y) const = 0;
    virtual void ScrollToPoints(double x, double y) = 0;
    virtual void GetDocumentSizePoints(double* width, double* height) const = 0;
    virtual void SetDocumentSizePoints(double width, double height) = 0;
    virtual bool IsVerticalScrollerShown() const = 0;
    virtual bool IsHorizontalScrollerShown() const = 0;
    // The width of a vertical scroller (the height of a horizontal one).
    virtual double GetScrollerWidthPoints() const = 0;
    // The document view's event part (a painted control's view), or null.
    virtual LEventView* GetDocumentEventView() const = 0;
    // Receives the scrolled notifications (null: nobody).
    virtual void SetScrollListener(LScrollView* listener) = 0;
    virtual void Redraw() = 0;
};
