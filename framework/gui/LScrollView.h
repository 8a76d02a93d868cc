#pragma once
// Drives a scroll view of a window in the framework's pixels: remembers the scroll
// view, its document view and the content size, and converts between pixels and the
// back-end's points (points x the window's backing scale; points to pixels add 0.5
// and truncate unless said). Every operation does nothing (or answers 0) before the
// object is attached. Main thread.
class LEventView;
class LNativeScrollView;
class LScrolledPaintControl;
class LWindow;

class LScrollView {
public:
    LScrollView() = default;
    virtual ~LScrollView();
    LScrollView(const LScrollView&) = delete;
    LScrollView& operator=(const LScrollView&) = delete;

    // Moves the scroll view (pixels); the document covers at least the frame.
    virtual void SetFrame(int x, int y, int width, int height);
    // The visible part moved.
    virtual void OnScrolled() {}

    // Adopts the window's scroll view with id (one made by LWindow::AddPaintControlView
    // with scrollers); nothing when already attached or there is none.
    bool Attach(LWindow* window, int id);
    // Adopts a given scroll view (tests and embedded pages).
    bool AttachExisting(LWindow* window, LNativeScrollView* scrollView);
    void Detach();
    bool IsAttached() const { return m_scrollView != nullptr; }

    void GetFrame(int* x, int* y, int* width, int* height) const;
    // The frame of a painted control built on a scroll view, its document as large as
    // its measured content or the frame, whichever is larger.
    static void SetFrameWithContent(LScrolledPaintControl* control, int x, int y, int width, int height);
    // The document becomes the larger of the size and the visible area, per axis.
    void SetContentSize(int width, int height);
    void GetContentSize(int* width, int* height) const { *width = m_contentWidth, *height = m_contentHeight; }
    // Scrolls so that y is at the top; the horizontal position stays.
    void ScrollToY(int y);
    // Visible size x scale, truncated.
    int GetVisibleWidth() const;
    int GetVisibleHeight() const;
    // The drawn width (height): the visible size here, the painted part less a shown
    // scroller in a scrolled painted control.
    virtual int GetViewWidth() const { return GetVisibleWidth(); }
    virtual int GetViewHeight() const { return GetVisibleHeight(); }
    bool IsVerticalScrollNeeded() const;
    bool IsHorizontalScrollNeeded() const;
    // The visible origin x scale, truncated; 0 without a window.
    int GetScrollX() const;
    int GetScrollY() const;
    double GetScale() const;

    LWindow* GetScrollWindow() const { return m_window; }
    LNativeScrollView* GetNativeScrollView() const { return m_scrollView; }

    bool m_flags[3] = {true, true, true};

protected:
    int m_contentWidth = 0;
    int m_contentHeight = 0;

private:
    LWindow* m_window = nullptr;
    LNativeScrollView* m_scrollView = nullptr;
};
