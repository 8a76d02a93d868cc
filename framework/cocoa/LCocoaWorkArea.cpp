#include "framework/cocoa/LCocoaWorkArea.h"

#include <algorithm>

namespace {

// The sides of the frame the window manager draws around a decorated window, in
// points, as last seen: every decorated window of the program gets the same frame, and
// a window is placed before the manager has framed it.
struct FrameSides {
    int left = 0, top = 0, right = 0, bottom = 0;
};
FrameSides g_sides;

// The frame of a shown, decorated window and its sides; false while the window is not
// framed on the screen.
bool MeasureFrame(GtkWindow* window, GdkRectangle& frame, FrameSides& sides) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdkWindow || !gtk_widget_get_mapped(GTK_WIDGET(window)) || !gtk_window_get_decorated(window)) return false;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    int width = gdk_window_get_width(gdkWindow), height = gdk_window_get_height(gdkWindow);
    sides = {x - frame.x, y - frame.y, frame.x + frame.width - x - width, frame.y + frame.height - y - height};
    return sides.left >= 0 && sides.top >= 0 && sides.right >= 0 && sides.bottom >= 0;
}

}  // namespace

GdkMonitor* LCocoaMonitorOf(GtkWindow* window) {
    GdkDisplay* display = window ? gtk_widget_get_display(GTK_WIDGET(window)) : gdk_display_get_default();
    if (!display) return nullptr;
    GtkWindow* placed = window;
    while (placed && !gtk_widget_get_window(GTK_WIDGET(placed))) placed = gtk_window_get_transient_for(placed);
    GdkWindow* gdkWindow = placed ? gtk_widget_get_window(GTK_WIDGET(placed)) : nullptr;
    GdkMonitor* monitor = gdkWindow ? gdk_display_get_monitor_at_window(display, gdkWindow) : nullptr;
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

GdkRectangle LCocoaWorkArea(GtkWindow* window) {
    GdkRectangle area = {0, 0, 0, 0};
    if (GdkMonitor* monitor = LCocoaMonitorOf(window)) gdk_monitor_get_workarea(monitor, &area);
    return area;
}

GdkRectangle LCocoaContentWorkArea(GtkWindow* window) {
    GdkRectangle area = LCocoaWorkArea(window);
    if (window && !gtk_window_get_decorated(window)) return area;
    area.width = std::max(1, area.width - g_sides.left - g_sides.right);
    area.height = std::max(1, area.height - g_sides.top - g_sides.bottom);
    return area;
}

void LCocoaKeepFrameInWorkArea(GtkWindow* window, bool mayShrink) {
    GdkRectangle frame;
    FrameSides sides;
    if (!window || !MeasureFrame(window, frame, sides)) return;
    g_sides = sides;
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    // A zoomed or full-screen window is the manager's to place.
    if (gdk_window_get_state(gdkWindow) &
        (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_ICONIFIED))
        return;
    GdkRectangle area = LCocoaWorkArea(window);
    if (area.width <= 0 || area.height <= 0) return;
    int fitWidth = mayShrink ? std::min(frame.width, area.width) : frame.width;
    int fitHeight = mayShrink ? std::min(frame.height, area.height) : frame.height;
    if (fitWidth != frame.width || fitHeight != frame.height) {
        int width = 0, height = 0;
        gtk_window_get_size(window, &width, &height);
        gtk_window_resize(window, std::max(1, width - (frame.width - fitWidth)),
                          std::max(1, height - (frame.height - fitHeight)));
    }
    // A window larger than the area that may not shrink stays where it was placed on
    // that axis (centred, both its ends are in reach of the same distance).
    int x = fitWidth > area.width ? frame.x : std::clamp(frame.x, area.x, area.x + area.width - fitWidth);
    int y = fitHeight > area.height ? frame.y : std::clamp(frame.y, area.y, area.y + area.height - fitHeight);
    if (x != frame.x || y != frame.y) gtk_window_move(window, x, y);
}
