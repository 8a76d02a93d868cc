/*
 * Joins the scrolling and the painted side of a control: the content is measured in an off-screen
 * context, the result sets the document size, and scrolling moves the painted origin.
 * AttachToWindow binds both sides. SetFrame, UpdateContentSize and FitToContent each measure again
 * and differ in the least size they ask for the document. A measurement that is not positive on
 * both axes is dropped.
 */
#include "framework/gui/LScrolledPaintControl.h"

#include <cairo.h>

#include <algorithm>

#include "framework/gui/LEventView.h"
#include "framework/gui/LNativeScrollView.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LPaintContext.h"

bool LScrolledPaintControl::Measure(int* width, int* height) {
    *width = *height = 0;
    // Measuring draws nothing: a one-pixel surface carries the text machinery.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    {
        // The inner block ends the context's life before cairo_destroy gives up the cr it was
        // handed.
        LPaintContext context;
        context.SetTarget(cr, 0, 0, float(GetWidth()), float(GetHeight()));
        MeasureContent(context, width, height);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return *width > 0 && *height > 0;
}

bool LScrolledPaintControl::AttachToWindow(LWindow* window, int id) {
    LNativeScrollView* scrollView = window ? window->GetNativeScrollView(id) : nullptr;
    // Both the scroll view and its document's event view must exist before anything is bound, so a
    // refusal here changes nothing.
    if (!scrollView || !scrollView->GetDocumentEventView()) return false;
    if (!AttachExisting(window, scrollView)) return false;
    SetInScrollView(true);
    GetMouseHandler().Detach();
    if (!LPaintControl::Attach(window, id)) return false;
    int w, h;
    if (Measure(&w, &h)) SetContentSize(w, h);
    return true;
}

void LScrolledPaintControl::SetFrame(int x, int y, int width, int height) {
    LScrollView::SetFrame(x, y, width, height);
    // Measure reads GetWidth and GetHeight, so the new size has to be in place before it runs.
    SetSize(width, height);
    int w, h;
    if (Measure(&w, &h)) SetContentSize(std::max(w, width), std::max(h, height));
}

void LScrollView::SetFrameWithContent(LScrolledPaintControl* control, int x, int y, int width, int height) {
    // The qualified call bypasses virtual dispatch, so a SetFrame overridden further down the
    // hierarchy does not run.
    if (control) control->LScrolledPaintControl::SetFrame(x, y, width, height);
}

void LScrolledPaintControl::UpdateContentSize() {
    int w, h;
    if (!Measure(&w, &h)) return;
    SetContentSize(w, h);
    if (GetWindow()) Invalidate();
}

void LScrolledPaintControl::FitToContent() {
    // The document covers the area the scrollers leave, and no more: a scroller shows
    // only where the content is larger than that area.
    int w, h;
    if (Measure(&w, &h)) {
        LNativeScrollView* scrollView = GetNativeScrollView();
        int scroller = scrollView ? int(scrollView->GetScrollerWidthPoints() * GetScale()) : 0;
        // One scroller can force the other. In a 200 x 100 control with 15-pixel scrollers,
        // content of 190 x 120 needs the vertical one, which leaves a width of 185; 190 exceeds
        // that, so the horizontal one is needed too.
        bool vertical = h > GetHeight();
        int areaWidth = GetWidth() - (vertical ? scroller : 0);
        bool horizontal = w > areaWidth;
        int areaHeight = GetHeight() - (horizontal ? scroller : 0);
        // The reverse case: content of 250 x 90 in the same control fits in height until the
        // horizontal scroller leaves only 85, so the width must give up a scroller after all.
        if (!vertical && h > areaHeight) areaWidth = GetWidth() - scroller;
        SetContentSize(std::max(w, areaWidth), std::max(h, areaHeight));
    }
    if (GetWindow()) Invalidate();
}

void LScrolledPaintControl::OnScrolled() {
    SetOrigin(GetScrollX(), GetScrollY());
    if (GetView()) Invalidate();
}

void LScrolledPaintControl::SetScrollY(int y) {
    // Content 900 high with 300 visible scrolls to 600 at most, so 700 becomes 600; content that
    // fits gives a maximum of 0.
    int maximum = std::max(m_contentHeight - GetVisibleHeight(), 0);
    y = std::clamp(y, 0, maximum);
    m_originY = y;
    ScrollToY(y);
}

int LScrolledPaintControl::GetWidthWithoutScroller() const {
    LNativeScrollView* scrollView = GetNativeScrollView();
    if (!scrollView || !scrollView->IsVerticalScrollerShown()) return GetWidth();
    return GetWidth() - int(scrollView->GetScrollerWidthPoints() * GetScale());
}

void LScrolledPaintControl::Paint(LPaintContext& context) {
    LNativeScrollView* scrollView = GetNativeScrollView();
    double scale = GetScale();
    int visibleWidth = int(context.rectWidth);
    int visibleHeight = int(context.rectHeight);
    if (scrollView && IsVerticalScrollNeeded()) visibleWidth -= int(scale * scrollView->GetScrollerWidthPoints());
    if (scrollView && IsHorizontalScrollNeeded()) visibleHeight -= int(scale * scrollView->GetScrollerWidthPoints());
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    // Moves DrawContent's 0, 0 to the visible corner: scrolled down by 120 pixels, its row 0 lands
    // on row 120 of the document.
    if (GetScrollWindow()) cairo_translate(cr, GetScrollX(), GetScrollY());
    DrawContent(context, visibleHeight, visibleWidth, 0);
    cairo_restore(cr);
}

// Takes off the scroller only while the document is wider or higher than the view needs, whereas
// GetWidthWithoutScroller does so whenever the vertical one is shown.
int LScrolledPaintControl::GetViewWidth() const {
    LNativeScrollView* scrollView = GetNativeScrollView();
    if (!scrollView || !IsVerticalScrollNeeded()) return GetWidth();
    return GetWidth() - int(scrollView->GetScrollerWidthPoints() * GetScale());
}

int LScrolledPaintControl::GetViewHeight() const {
    LNativeScrollView* scrollView = GetNativeScrollView();
    if (!scrollView || !IsHorizontalScrollNeeded()) return GetHeight();
    return GetHeight() - int(scrollView->GetScrollerWidthPoints() * GetScale());
}
