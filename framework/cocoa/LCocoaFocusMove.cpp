/*
 * Reads the toplevel's active and keyboard-focus state; a widget outside any GtkWindow counts as a
 * move within.
 */
#include "framework/cocoa/LCocoaFocusMove.h"

#include <gtk/gtk.h>

bool LCocoaIsFocusMoveWithinWindow(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (!GTK_IS_WINDOW(top)) return true;
    return gtk_window_is_active(GTK_WINDOW(top)) && gtk_window_has_toplevel_focus(GTK_WINDOW(top));
}
