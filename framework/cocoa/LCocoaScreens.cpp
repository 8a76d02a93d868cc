/*
 * Lists the monitors of the default GDK display, primary first, writing at most capacity frames
 * into the caller's array.
 */
#include "framework/cocoa/LCocoaScreens.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaApplication.h"

namespace {

// The origin is scaled as well as the size: x 1920 and width 1920 at scale 2 give left 3840 and
// right 7680.
LRectangle FrameOf(GdkMonitor* monitor) {
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    int scale = gdk_monitor_get_scale_factor(monitor);
    LRectangle r;
    r.left = g.x * scale;
    r.top = g.y * scale;
    r.right = (g.x + g.width) * scale;
    r.bottom = (g.y + g.height) * scale;
    return r;
}

}  // namespace

size_t LCocoaGetMonitorFrames(LRectangle* out, size_t capacity) {
    if (!LCocoaIsInitialized() || !out || capacity == 0) return 0;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return 0;
    int n = gdk_display_get_n_monitors(display);
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // A display may name no primary; its first monitor then stands in, and the loop below skips
    // whichever was written first.
    if (!primary && n > 0) primary = gdk_display_get_monitor(display, 0);
    size_t count = 0;
    if (primary) out[count++] = FrameOf(primary);
    for (int i = 0; i < n && count < capacity; i++) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor && monitor != primary) out[count++] = FrameOf(monitor);
    }
    return count;
}
