#pragma once
// Where a window may stand: the work area of its screen, and the room a window's own
// content has in it once the window manager's frame (title bar, borders) is counted. A
// window's position is its frame's corner, its size its content's, so a content as tall
// as the work area ran past the bottom by the title bar. Main thread; points.
#include <gtk/gtk.h>

// The monitor that window is on; a window not yet on the screen goes where its owner is,
// else (and for null) to the primary monitor. Null without a monitor.
GdkMonitor* LCocoaMonitorOf(GtkWindow* window);
// The work area of the monitor that window is on (the primary one when it is on none,
// or for null); all zero without a monitor.
GdkRectangle LCocoaWorkArea(GtkWindow* window);
// The same less the frame a window manager puts around a decorated window: a content
// of that size, placed by its frame anywhere from the area's corner, stands whole in
// the work area. The frame is the one last seen around a window of the program.
GdkRectangle LCocoaContentWorkArea(GtkWindow* window);
// A decorated window that is on the screen: its frame is noted, and when the frame runs
// past the work area the window moves into it, and shrinks to it when it may.
void LCocoaKeepFrameInWorkArea(GtkWindow* window, bool mayShrink);
