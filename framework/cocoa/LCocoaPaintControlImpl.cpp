/*
 * Joins a GTK drawing area to the painted control it draws for. The widget's draw, size, scale and
 * map signals arrive in static handlers, which get the view back from the user-data pointer and
 * pass the event on to the control. The control may be null at any time, so the handlers check it
 * before forwarding. When the view is the document of a scroll view, its paint size, visible
 * origin and window rectangle come from the part the scroll view shows, not from the widget's
 * whole frame.
 */
#include "framework/cocoa/LCocoaPaintControlImpl.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LPaintControl.h"
#include "framework/gui/LWindow.h"

LCocoaPaintControlImpl::LCocoaPaintControlImpl(int id, LWindow* window)
    : LCocoaViewBase(LCocoaViewKind::PaintControl, gtk_drawing_area_new(), window) {
    SetTag(id);
    gtk_widget_set_can_focus(Widget(), TRUE);
    m_scale = std::max(1, gtk_widget_get_scale_factor(Widget()));
    g_signal_connect(Widget(), "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(Widget(), "size-allocate", G_CALLBACK(OnSizeAllocate), this);
    g_signal_connect(Widget(), "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
    g_signal_connect(Widget(), "map", G_CALLBACK(OnMapChanged), this);
    g_signal_connect(Widget(), "unmap", G_CALLBACK(OnMapChanged), this);
}

LCocoaPaintControlImpl::~LCocoaPaintControlImpl() {
    // A control that is still set must let go of the view before the view is gone.
    if (m_control) m_control->Detach();
}

void LCocoaPaintControlImpl::SetPaintControl(LPaintControl* control) {
    m_control = control;
    // The scale is read afresh without a call to the new control, so the next BackingScaleChanged
    // reports its old value from here.
    m_scale = std::max(1, gtk_widget_get_scale_factor(Widget()));
    SetNeedsDisplay();
}

LCustomCocoaScrollView* LCocoaPaintControlImpl::EnclosingScrollView() const {
    // The kind check is what makes the cast below valid.
    if (!Superview() || Superview()->Kind() != LCocoaViewKind::ScrollView) return nullptr;
    return static_cast<LCustomCocoaScrollView*>(Superview());
}

void LCocoaPaintControlImpl::GetPaintSizePoints(double* width, double* height) const {
    // A document view paints what its scroll view shows.
    if (LCustomCocoaScrollView* scroll = EnclosingScrollView()) {
        scroll->GetVisibleSizePoints(width, height);
        return;
    }
    *width = Frame().width;
    *height = Frame().height;
}

void LCocoaPaintControlImpl::GetVisibleOriginPoints(double* x, double* y) const {
    *x = *y = 0;
    if (LCustomCocoaScrollView* scroll = EnclosingScrollView()) scroll->GetScrollOriginPoints(x, y);
}

bool LCocoaPaintControlImpl::GetRectInWindowPoints(double* x, double* y, double* width, double* height) const {
    // On false the outputs are whatever the base class left in them.
    if (!LCocoaViewBase::GetRectInWindowPoints(x, y, width, height)) return false;
    LCustomCocoaScrollView* scroll = EnclosingScrollView();
    if (!scroll) return true;
    double left = 0, top = 0;
    // Adding the scroll origin undoes the shift of a scrolled document: with a base y of -260 and
    // a top of 300 the result is 40, the top of the shown part.
    scroll->GetScrollOriginPoints(&left, &top);
    *x += left;
    *y += top;
    scroll->GetVisibleSizePoints(width, height);
    return true;
}

int LCocoaPaintControlImpl::OnDraw(GtkWidget* widget, cairo_t* cr, void* self) {
    LCocoaPaintControlImpl* view = static_cast<LCocoaPaintControlImpl*>(self);
    LWindow* window = view->GetLWindow();
    if (!view->m_control || !window || !window->IsAlive() || !window->IsCreated()) return FALSE;
    GdkRectangle dirty;
    // An empty clip means nothing needs painting. The rectangle is in the widget's own points, so
    // the backing scale is passed along with it.
    if (!gdk_cairo_get_clip_rectangle(cr, &dirty)) return FALSE;
    view->m_control->DispatchPaint(cr, view->GetBackingScale(), dirty.x, dirty.y, dirty.width, dirty.height);
    return TRUE;
}

void LCocoaPaintControlImpl::OnSizeAllocate(GtkWidget*, void*, void* self) {
    LCocoaPaintControlImpl* view = static_cast<LCocoaPaintControlImpl*>(self);
    if (!view->m_control || !view->GetLWindow()) return;
    double w = 0, h = 0;
    view->GetPaintSizePoints(&w, &h);
    view->m_control->ViewSizeChanged(w, h, view->GetBackingScale());
}

void LCocoaPaintControlImpl::OnScaleChanged(void*, void*, void* self) {
    LCocoaPaintControlImpl* view = static_cast<LCocoaPaintControlImpl*>(self);
    int scale = std::max(1, gtk_widget_get_scale_factor(view->Widget()));
    // The old scale is kept before it is overwritten, so a move from 1 to 2 reaches the control as
    // (1, 2). m_scale follows the widget even while no control is set.
    int old = view->m_scale;
    view->m_scale = scale;
    if (view->m_control) view->m_control->BackingScaleChanged(old, scale);
}

void LCocoaPaintControlImpl::OnMapChanged(GtkWidget* widget, void* self) {
    LCocoaPaintControlImpl* view = static_cast<LCocoaPaintControlImpl*>(self);
    // GTK updates the mapped flag before connected handlers run, so one handler serves both
    // signals: 1 after map, 0 after unmap.
    if (view->m_control) view->m_control->OnShow(gtk_widget_get_mapped(widget) ? 1 : 0);
}

LPaintControl* LPaintControlFromView(LCocoaView* view) {
    if (view && view->Kind() == LCocoaViewKind::ScrollView)
        view = static_cast<LCustomCocoaScrollView*>(view)->DocumentView();
    // A scroll view without a document leaves view null here, hence the second null check.
    if (!view || view->Kind() != LCocoaViewKind::PaintControl) return nullptr;
    return static_cast<LCocoaPaintControlImpl*>(view)->GetPaintControl();
}
