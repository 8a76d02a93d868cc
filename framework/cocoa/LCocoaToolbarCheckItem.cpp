/*
 * Keeps a check item's on state as data on the GTK widget itself and paints the highlight from
 * that widget's draw signal. Attach has to come first, since SetOn ignores a widget without its
 * mark; the draw handler then asks IsOn at each redraw.
 */
#include "framework/cocoa/LCocoaToolbarCheckItem.h"

#include <gtk/gtk.h>

namespace {
const char kOnKey[] = "orvanta-check-item-on";
const char kCheckKey[] = "orvanta-check-item";

gboolean OnDraw(GtkWidget* view, cairo_t* cr, gpointer) {
    if (!LCocoaToolbarCheckItem::IsOn(view)) return FALSE;
    const double* c = LCocoaToolbarCheckItem::kBackground;
    cairo_set_source_rgb(cr, c[0], c[1], c[2]);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view));
    cairo_fill(cr);
    return FALSE;  // the children draw over it
}
}  // namespace

void LCocoaToolbarCheckItem::Attach(GtkWidget* view) {
    g_object_set_data(G_OBJECT(view), kCheckKey, GINT_TO_POINTER(1));
    // The class handler of "draw" runs last, so this one paints before the box draws its children.
    g_signal_connect(view, "draw", G_CALLBACK(OnDraw), nullptr);
}

void LCocoaToolbarCheckItem::SetOn(GtkWidget* view, bool on) {
    // Lets a caller pass whatever item view it has, null included.
    if (!view || !g_object_get_data(G_OBJECT(view), kCheckKey)) return;
    g_object_set_data(G_OBJECT(view), kOnKey, GINT_TO_POINTER(on ? 1 : 0));
    gtk_widget_queue_draw(view);
}

bool LCocoaToolbarCheckItem::IsOn(GtkWidget* view) {
    return view && GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), kOnKey)) != 0;
}
