/*
 * Binds a self-painting control to a view of its window and translates between the view's points
 * and the control's device pixels. Attach registers the control with the view for painting and its
 * embedded handler for the mouse; from then on size, scale and paint calls come in through
 * ViewSizeChanged, BackingScaleChanged and DispatchPaint, which call the virtual hooks. Mouse
 * events pass through LPaintControlMouseHandler, whose address also identifies the control as
 * holder of the capture. Detach undoes the binding and must run before the control goes away.
 */
#include "framework/gui/LPaintControl.h"

#include <cairo.h>

#include <cmath>

#include "framework/gui/LEventView.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LPaintContext.h"

// The view holds a plain pointer to this control and to its handler, so both are taken back while
// the members still exist.
LPaintControl::~LPaintControl() { Detach(); }

bool LPaintControl::Attach(LWindow* window, int id) {
    Detach();
    LEventView* view = window ? window->GetControlEventView(id) : nullptr;
    if (!view) return false;
    m_window = window;
    m_view = view;
    m_controlId = id;
    view->SetPaintControl(this);
    if (!m_ignoresMouse) m_mouseHandler.AttachToView(window, view);
    m_backingScale = std::max(1.0, view->GetBackingScale());
    // Sets the size without calling OnSize; a control that lays itself out there must do its first
    // layout separately.
    UpdateSize();
    return true;
}

void LPaintControl::Detach() {
    if (LMouseCaptureGet(this)) LMouseCaptureRelease();
    m_mouseHandler.Detach();
    // The view is cleared only while it still names this control, so a control attached to it
    // later keeps its place.
    if (m_view && m_view->GetPaintControl() == this) m_view->SetPaintControl(nullptr);
    m_view = nullptr;
    m_window = nullptr;
}

void LPaintControl::UpdateSize() {
    if (!m_view) {
        m_width = m_height = 0;
        return;
    }
    double w = 0, h = 0;
    m_view->GetPaintSizePoints(&w, &h);
    double scale = m_view->GetBackingScale();
    m_width = int(w * scale);
    m_height = int(h * scale);
}

void LPaintControl::ViewSizeChanged(double widthPt, double heightPt, double scale) {
    // Rounds to the nearest pixel: 100.5 points at scale 1.25 are 125.625, so 126. Changes that
    // leave both pixel sizes the same end at the next test without OnSize.
    int width = int(widthPt * scale + 0.5);
    int height = int(heightPt * scale + 0.5);
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    OnSize();
}

void LPaintControl::BackingScaleChanged(double oldScale, double newScale) {
    if (!m_view) return;
    // Compares whole scales: 1 to 1.25 gives 1 and 1 and returns, 1.25 to 1.5 gives 1 and 2 and
    // goes on.
    if (int(oldScale + 0.5) == int(newScale + 0.5)) return;
    double scale = std::max(newScale, 1.0);
    // The hook runs before m_backingScale is stored: an override gets the new scale as its
    // argument, while GetBackingScale still answers the old one.
    OnBackingScaleChanged(scale);
    m_view->SetNeedsDisplay();
    m_backingScale = scale;
}

void LPaintControl::Invalidate() {
    if (m_view) m_view->SetNeedsDisplay();
}

void LPaintControl::InvalidateRect(int x, int y, int width, int height) {
    if (!m_view || !m_window) return;
    LEventView* content = m_window->GetContentEventView();
    double scale = std::max(1.0, content ? content->GetBackingScale() : m_view->GetBackingScale());
    // The drawing surface of a scrolled control is its document: the rectangle is seen
    // through the origin.
    double left = double(x + (m_inScrollView ? m_originX : 0)) / scale;
    double top = double(y + (m_inScrollView ? m_originY : 0)) / scale;
    // The view takes points: at scale 2, outside a scroll view, the pixel rectangle 10, 20, 40 x
    // 60 becomes 5, 10, 20 x 30.
    m_view->SetNeedsDisplayInRect(left, top, width / scale, height / scale);
}

bool LPaintControl::IsViewEnabled() const { return m_view && m_view->IsViewEnabled(); }

void LPaintControl::DispatchPaint(cairo_t* cr, double scale, double x, double y, double width, double height) {
    if (!cr || !m_view || !m_window || !m_window->IsAlive()) return;
    cairo_save(cr);
    // Shrinking cr by the scale makes one unit one device pixel, so the dirty rectangle has to
    // grow by the same factor: at scale 2, 10 points become 20 units.
    if (scale > 1) {
        cairo_scale(cr, 1 / scale, 1 / scale);
        x *= scale, y *= scale, width *= scale, height *= scale;
    }
    bool dim = m_dimWhenDisabled && !m_view->IsViewEnabled();
    // Everything the control paints is composed at half alpha, whatever it draws with.
    if (dim) cairo_push_group(cr);
    if (int r = m_cornerRadius) {
        double pw = 0, ph = 0;
        m_view->GetPaintSizePoints(&pw, &ph);
        // The outline runs from 1 to W and H, one pixel inside the view: 50 points at scale 2 give
        // W = 99. The arcs run clockwise from the top right, and the clip then holds for all that
        // Paint draws.
        double W = pw * scale - 1, H = ph * scale - 1;
        cairo_new_path(cr);
        cairo_move_to(cr, r + 1, 1);
        cairo_line_to(cr, W - r, 1);
        cairo_arc(cr, W - r, r + 1, r, -M_PI / 2, 0);
        cairo_line_to(cr, W, H - r);
        cairo_arc(cr, W - r, H - r, r, 0, M_PI / 2);
        cairo_line_to(cr, r + 1, H);
        cairo_arc(cr, r + 1, H - r, r, M_PI / 2, M_PI);
        cairo_line_to(cr, 1, r + 1);
        cairo_arc(cr, r + 1, r + 1, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    {
        // The inner block ends the context before the group is popped and cr restored, while the
        // state it was given still holds.
        LPaintContext context;
        // The origin comes from the virtual getters, so a subclass that computes its own is
        // painted at that one.
        context.SetTarget(cr, float(x - GetOriginX()), float(y - GetOriginY()), float(width), float(height));
        if (dim) context.alpha = 0.5f;
        Paint(context);
    }
    if (dim) {
        // Popped before cairo_restore, because the group was pushed after cairo_save and the two
        // must nest. The pop also drops a corner clip set inside the group.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.5);
    }
    cairo_restore(cr);
}

void LPaintControl::CaptureMouse() {
    // Setting the capture again would release and grab the pointer once more.
    if (LMouseCaptureGet(this)) return;
    LMouseCaptureSet(&m_mouseHandler, m_view);
}

bool LPaintControl::HasMouseCapture() const { return LMouseCaptureGet(this); }

bool LMouseCaptureGet(const LPaintControl* control) {
    // The holder is a handler, not a control, so the test compares addresses with the embedded
    // one; the cast is needed only because GetMouseHandler is not const.
    return control && LMouseCaptureHolder() == &const_cast<LPaintControl*>(control)->GetMouseHandler();
}

// These events are passed on unfiltered, also with positions outside the control; only moves are
// tested against its size.
void LPaintControlMouseHandler::OnMouseEnter() { m_control->OnMouseEnter(); }
void LPaintControlMouseHandler::OnMouseLeave() { m_control->OnMouseLeave(); }
void LPaintControlMouseHandler::OnLButtonDown(int x, int y) { m_control->OnLButtonDown(x, y); }
void LPaintControlMouseHandler::OnLButtonDoubleClick(int x, int y) { m_control->OnLButtonDoubleClick(x, y); }
void LPaintControlMouseHandler::OnLButtonUp(int x, int y) { m_control->OnLButtonUp(x, y); }
void LPaintControlMouseHandler::OnRButtonUp(int x, int y) { m_control->OnRButtonUp(x, y); }
void LPaintControlMouseHandler::OnRButtonDown(int x, int y) { m_control->OnRButtonDown(x, y); }
void LPaintControlMouseHandler::OnMouseOther(int x, int y) { m_control->OnMouseOther(x, y); }
void LPaintControlMouseHandler::OnMouseWheelY(int x, int y, int delta) { m_control->OnMouseWheelY(x, y, delta); }
void LPaintControlMouseHandler::OnMouseWheelX(int x, int y, int delta) { m_control->OnMouseWheelX(x, y, delta); }

void LPaintControlMouseHandler::OnMouseMove(int x, int y) {
    // Without the capture a move counts only inside the control: at width 100, x = 99 is passed on
    // and x = 100 is dropped. With it, a drag keeps reporting positions beyond the edges, negative
    // ones included.
    if (LMouseCaptureHolder() == this ||
        (x >= 0 && x < m_control->GetWidth() && y >= 0 && y < m_control->GetHeight()))
        m_control->OnMouseMove(x, y);
}
