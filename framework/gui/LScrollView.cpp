/*
 * Ties one native scroll view to a window and passes sizes and positions between them, dividing by
 * the scale on the way in and multiplying on the way out. Attach or AttachExisting has to succeed
 * first and registers this object as the scroll listener; Detach undoes that, and the destructor
 * calls it. SetContentSize stores the size that a later SetFrame reads to decide which scroller
 * will take room. Positions and visible sizes are asked of the native view each time, not cached.
 */
#include "framework/gui/LScrollView.h"

#include <algorithm>

#include "framework/gui/LNativeScrollView.h"
#include "framework/gui/LWindow.h"

namespace {
int ToPixels(double points, double scale) { return int(points * scale + 0.5); }
}  // namespace

LScrollView::~LScrollView() { Detach(); }

bool LScrollView::Attach(LWindow* window, int id) {
    if (m_scrollView || !window) return false;
    LNativeScrollView* scrollView = window->GetNativeScrollView(id);
    return scrollView && AttachExisting(window, scrollView);
}

bool LScrollView::AttachExisting(LWindow* window, LNativeScrollView* scrollView) {
    if (m_scrollView || !scrollView) return false;
    m_window = window;
    m_scrollView = scrollView;
    scrollView->SetScrollListener(this);
    return true;
}

void LScrollView::Detach() {
    // The listener goes first, so the native view does not keep a pointer to an object that may be
    // in its destructor.
    if (m_scrollView) m_scrollView->SetScrollListener(nullptr);
    m_scrollView = nullptr;
    m_window = nullptr;
}

// The floor of 1.0 also keeps the divisions by the scale away from zero.
double LScrollView::GetScale() const { return m_scrollView ? std::max(1.0, m_scrollView->GetBackingScale()) : 1.0; }

void LScrollView::GetFrame(int* x, int* y, int* width, int* height) const {
    if (!m_scrollView || !m_window) return;
    double fx, fy, fw, fh, s = GetScale();
    // For a top-level window the content's top inset is added to y after scaling; the other three
    // values are only scaled.
    m_scrollView->GetFramePoints(&fx, &fy, &fw, &fh);
    *x = ToPixels(fx, s);
    *y = ToPixels(fy, s) + (m_window->IsTopLevel() ? LWindowGetContentTopInset(m_window->GetViewHandle()) : 0);
    *width = ToPixels(fw, s);
    *height = ToPixels(fh, s);
}

void LScrollView::SetContentSize(int width, int height) {
    m_contentWidth = width;
    m_contentHeight = height;
    if (!m_scrollView) return;
    double s = GetScale(), vw, vh;
    m_scrollView->GetVisibleSizePoints(&vw, &vh);
    // At scale 2, content 500 pixels wide is 250 points; in a visible width of 300 points the
    // document becomes 300 wide.
    m_scrollView->SetDocumentSizePoints(std::max(width / s, vw), std::max(height / s, vh));
    m_scrollView->Redraw();
}

void LScrollView::SetFrame(int x, int y, int width, int height) {
    if (!m_window || !m_scrollView) return;
    m_window->MoveControl(m_scrollView->GetControlId(), x, y, width, height);
    double s = GetScale();
    // The document fills what stays visible: a scroller shown for one direction takes
    // its width from the other, so content that only scrolls up and down does not also
    // scroll sideways by the scroller's width (and the same the other way round).
    int bar = int(m_scrollView->GetScrollerWidthPoints() * s);
    int documentWidth = std::max(m_contentWidth, width), documentHeight = std::max(m_contentHeight, height);
    bool tall = m_contentHeight > height, wide = m_contentWidth > width;
    // Content of 300 x 900 in a frame of 400 x 300 with a 15-pixel bar is only tall: the width
    // drops from 400 to max(300, 385) = 385 and the height stays 900. When both flags are set, the
    // content decides both sizes and no bar is deducted.
    if (tall && !wide) documentWidth = std::max(m_contentWidth, width - bar);
    if (wide && !tall) documentHeight = std::max(m_contentHeight, height - bar);
    m_scrollView->SetDocumentSizePoints(documentWidth / s, documentHeight / s);
    m_scrollView->Redraw();
}

void LScrollView::ScrollToY(int y) {
    if (!m_scrollView) return;
    double ox, oy;
    m_scrollView->GetScrollOriginPoints(&ox, &oy);
    m_scrollView->ScrollToPoints(ox, y / GetScale());
}

int LScrollView::GetVisibleWidth() const {
    if (!m_scrollView || !m_window) return 0;
    double w, h;
    m_scrollView->GetVisibleSizePoints(&w, &h);
    return int(w * GetScale());
}

int LScrollView::GetVisibleHeight() const {
    if (!m_scrollView || !m_window) return 0;
    double w, h;
    m_scrollView->GetVisibleSizePoints(&w, &h);
    return int(h * GetScale());
}

bool LScrollView::IsVerticalScrollNeeded() const {
    if (!m_scrollView || !m_scrollView->IsVerticalScrollerShown()) return false;
    double dw, dh, vw, vh;
    m_scrollView->GetDocumentSizePoints(&dw, &dh);
    m_scrollView->GetVisibleSizePoints(&vw, &vh);
    // A scroller can be shown without being needed, so the sizes decide: the document must be
    // strictly higher than the visible part.
    return dh > vh;
}

bool LScrollView::IsHorizontalScrollNeeded() const {
    if (!m_scrollView || !m_scrollView->IsHorizontalScrollerShown()) return false;
    double dw, dh, vw, vh;
    m_scrollView->GetDocumentSizePoints(&dw, &dh);
    m_scrollView->GetVisibleSizePoints(&vw, &vh);
    return dw > vw;
}

int LScrollView::GetScrollX() const {
    if (!m_scrollView || !m_window) return 0;
    double x, y;
    m_scrollView->GetScrollOriginPoints(&x, &y);
    return int(x * GetScale());
}

int LScrollView::GetScrollY() const {
    if (!m_scrollView || !m_window) return 0;
    double x, y;
    m_scrollView->GetScrollOriginPoints(&x, &y);
    return int(y * GetScale());
}
