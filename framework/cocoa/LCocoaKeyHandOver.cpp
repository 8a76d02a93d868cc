#include "framework/cocoa/LCocoaKeyHandOver.h"

#include <gtk/gtk.h>
// After GTK: X11 defines plain names (None, Status) as macros.
#include <gdk/gdkx.h>

#include "framework/cocoa/LMacWindowManager.h"

namespace {

bool HoldsFocusItself(GtkWindow* window) {
    if (!gtk_window_is_active(window)) return false;
    GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
    GdkDisplay* display = own ? gdk_window_get_display(own) : nullptr;
    if (!display || !GDK_IS_X11_DISPLAY(display)) return own != nullptr;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focus, &revert);
    return focus == GDK_WINDOW_XID(own);
}

}  // namespace

void LCocoaHandKeysToOwner(GtkWindow* leaving, GtkWindow* owner) {
    if (!owner) owner = gtk_window_get_transient_for(leaving);
    if (!owner || owner == leaving || !gtk_widget_get_visible(GTK_WIDGET(owner)) || !HoldsFocusItself(leaving)) return;
    // A window a modal run keeps from input gets no keys either: they belong to the run's
    // window, which a window manager focuses as it appears (without one it stays unfocused).
    if (!LMacWindowManager::TakesInputDuringModalRun(owner)) return;
    // Asked while the leaving window is still mapped, so the focus goes from one window
    // straight to the other: the X server meets the request before the unmap.
    gtk_window_present(owner);
}
