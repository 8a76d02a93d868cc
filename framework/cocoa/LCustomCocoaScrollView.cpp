#include "framework/cocoa/LCustomCocoaScrollView.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "framework/cocoa/LCocoaPaintControlImpl.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/gui/LPaintControl.h"
#include "framework/gui/LScrollView.h"

namespace {
GtkScrolledWindow* Scrolled(GtkWidget* widget) { return GTK_SCROLLED_WINDOW(widget); }
}  // namespace

LCustomCocoaScrollView::LCustomCocoaScrollView(int id) : LCocoaView(LCocoaViewKind::ScrollView, gtk_scrolled_window_new(nullptr, nullptr)) {
    SetTag(id);
    GtkScrolledWindow* scrolled = Scrolled(Widget());
    gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    // Scroll bars beside the content, so the visible area is what the control paints.
    gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
    gtk_scrolled_window_set_kinetic_scrolling(scrolled, FALSE);
    m_hadjustment = GTK_ADJUSTMENT(g_object_ref(gtk_scrolled_window_get_hadjustment(scrolled)));
    m_vadjustment = GTK_ADJUSTMENT(g_object_ref(gtk_scrolled_window_get_vadjustment(scrolled)));
    g_signal_connect(m_hadjustment, "value-changed", G_CALLBACK(OnScrolled), this);
    g_signal_connect(m_vadjustment, "value-changed", G_CALLBACK(OnScrolled), this);
    g_signal_connect(Widget(), "size-allocate", G_CALLBACK(OnAllocated), this);
}

LCustomCocoaScrollView::~LCustomCocoaScrollView() {
    g_signal_handlers_disconnect_by_data(m_hadjustment, this);
    g_signal_handlers_disconnect_by_data(m_vadjustment, this);
    g_object_unref(m_hadjustment);
    g_object_unref(m_vadjustment);
    g_signal_handlers_disconnect_by_data(Widget(), this);
    if (m_listener) m_listener->Detach();
}

void LCustomCocoaScrollView::SetSubView(LCocoaView* document) {
    AddSubview(document);
    // A click focuses the document; GTK would then scroll to show the focused child
    // from its top, moving the content away under the pointer mid-click.
    for (GtkWidget* w = gtk_widget_get_parent(document->Widget()); w && w != gtk_widget_get_parent(Widget());
         w = gtk_widget_get_parent(w)) {
        gtk_container_set_focus_hadjustment(GTK_CONTAINER(w), nullptr);
        gtk_container_set_focus_vadjustment(GTK_CONTAINER(w), nullptr);
    }
    gtk_widget_show(document->Widget());
}

double LCustomCocoaScrollView::GetBackingScale() const { return std::max(1, gtk_widget_get_scale_factor(Widget())); }

void LCustomCocoaScrollView::GetFramePoints(double* x, double* y, double* width, double* height) const {
    *x = Frame().x, *y = Frame().y, *width = Frame().width, *height = Frame().height;
}

void LCustomCocoaScrollView::GetVisibleSizePoints(double* width, double* height) const {
    double w = gtk_adjustment_get_page_size(m_hadjustment);
    double h = gtk_adjustment_get_page_size(m_vadjustment);
    // Before GTK has allocated the view, the frame less the scrollers shown.
    if (w <= 0 || h <= 0) {
        double scroller = GetScrollerWidthPoints();
        w = Frame().width - (IsVerticalScrollerShown() ? scroller : 0);
        h = Frame().height - (IsHorizontalScrollerShown() ? scroller : 0);
    }
    *width = std::max(0.0, w);
    *height = std::max(0.0, h);
}

void LCustomCocoaScrollView::GetScrollOriginPoints(double* x, double* y) const {
    *x = gtk_adjustment_get_value(m_hadjustment);
    *y = gtk_adjustment_get_value(m_vadjustment);
}

void LCustomCocoaScrollView::ScrollToPoints(double x, double y) {
    gtk_adjustment_set_value(m_hadjustment, x);
    gtk_adjustment_set_value(m_vadjustment, y);
}

void LCustomCocoaScrollView::GetDocumentSizePoints(double* width, double* height) const {
    *width = m_documentWidth, *height = m_documentHeight;
}

void LCustomCocoaScrollView::SetDocumentSizePoints(double width, double height) {
    // Frames are allocated in whole points, cut down; at a backing scale of 2 an odd
    // count of pixels ends half a point past one. The document rounds such a half down
    // as well, or content exactly as large as its frame would ask for both scrollers.
    m_documentWidth = std::ceil(width - 0.5);
    m_documentHeight = std::ceil(height - 0.5);
    if (LCocoaView* document = DocumentView())
        gtk_widget_set_size_request(document->Widget(), int(m_documentWidth), int(m_documentHeight));
}

bool LCustomCocoaScrollView::IsVerticalScrollerShown() const {
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(Scrolled(Widget()));
    return bar && gtk_widget_get_visible(bar) && gtk_widget_get_child_visible(bar);
}

bool LCustomCocoaScrollView::IsHorizontalScrollerShown() const {
    GtkWidget* bar = gtk_scrolled_window_get_hscrollbar(Scrolled(Widget()));
    return bar && gtk_widget_get_visible(bar) && gtk_widget_get_child_visible(bar);
}

double LCustomCocoaScrollView::GetScrollerWidthPoints() const {
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(Scrolled(Widget()));
    int minimum = 0, natural = 0;
    if (bar) gtk_widget_get_preferred_width(bar, &minimum, &natural);
    return natural;
}

LEventView* LCustomCocoaScrollView::GetDocumentEventView() const {
    LCocoaView* document = DocumentView();
    if (!document) return nullptr;
    if (document->Kind() == LCocoaViewKind::PaintControl) return static_cast<LCocoaPaintControlImpl*>(document);
    if (document->Kind() == LCocoaViewKind::WindowContent) return static_cast<LCocoaWindowContentView*>(document);
    return nullptr;
}

void LCustomCocoaScrollView::Redraw() {
    gtk_widget_queue_draw(Widget());
    if (LCocoaView* document = DocumentView()) gtk_widget_queue_draw(document->Widget());
}

void LCustomCocoaScrollView::OnScrolled(void*, void* self) {
    LCustomCocoaScrollView* view = static_cast<LCustomCocoaScrollView*>(self);
    if (view->m_listener && (view->IsVerticalScrollerShown() || view->IsHorizontalScrollerShown()))
        view->m_listener->OnScrolled();
}

void LCustomCocoaScrollView::OnAllocated(void*, void*, void* self) {
    // The control painted in the document measures the visible area.
    LCustomCocoaScrollView* view = static_cast<LCustomCocoaScrollView*>(self);
    LEventView* document = view->GetDocumentEventView();
    LPaintControl* control = document ? document->GetPaintControl() : nullptr;
    if (!control) return;
    double w, h;
    view->GetVisibleSizePoints(&w, &h);
    control->ViewSizeChanged(w, h, view->GetBackingScale());
}

void LCocoaFitScrollersTo(GtkWidget* widget, int width, int height) {
    GtkScrolledWindow* scrolled = Scrolled(widget);
    GtkWidget* vbar = gtk_scrolled_window_get_vscrollbar(scrolled);
    GtkWidget* hbar = gtk_scrolled_window_get_hscrollbar(scrolled);
    if (!vbar || !hbar) return;
    // The policy the view was given, kept while a side is squeezed.
    static const char* const kWanted = "lcocoa-wanted-policy";
    GtkPolicyType nowH, nowV;
    gtk_scrolled_window_get_policy(scrolled, &nowH, &nowV);
    // A policy without a squeezed side is the one the view wants now (its owner may
    // change it, as the edit views do with wrapping).
    if (nowH != GTK_POLICY_EXTERNAL && nowV != GTK_POLICY_EXTERNAL)
        g_object_set_data(G_OBJECT(widget), kWanted, GINT_TO_POINTER(1 + int(nowH) * 8 + int(nowV)));
    if (!g_object_get_data(G_OBJECT(widget), kWanted)) return;
    int wanted = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kWanted)) - 1;
    GtkPolicyType wantedH = GtkPolicyType(wanted / 8), wantedV = GtkPolicyType(wanted % 8);
    int vLength = 0, hLength = 0, vThickness = 0, hThickness = 0, natural = 0;
    gtk_widget_get_preferred_height(vbar, &vLength, &natural);
    gtk_widget_get_preferred_width(hbar, &hLength, &natural);
    gtk_widget_get_preferred_width(vbar, &vThickness, &natural);
    gtk_widget_get_preferred_height(hbar, &hThickness, &natural);
    // Each scroller must fit beside the other one.
    bool vFits = height >= vLength + hThickness, hFits = width >= hLength + vThickness;
    GtkPolicyType vertical = vFits || wantedV == GTK_POLICY_NEVER ? wantedV : GTK_POLICY_EXTERNAL;
    GtkPolicyType horizontal = hFits || wantedH == GTK_POLICY_NEVER ? wantedH : GTK_POLICY_EXTERNAL;
    if (nowH != horizontal || nowV != vertical) gtk_scrolled_window_set_policy(scrolled, horizontal, vertical);
}
