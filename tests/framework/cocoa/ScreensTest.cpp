// The display's monitors as the main window sizes itself from them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaScreens.h"

// Checks the monitor list against GDK's own figures. GDK reports geometry in logical units, so
// width and height are multiplied by the scale factor before they are compared with the pixel
// frames.
TEST(Screens, PrimaryMonitorFirstInDevicePixels) {
    LRectangle frames[4];
    ASSERT_EQ(LCocoaGetMonitorFrames(frames, 4), 1u) << "the test server has one screen";
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    int scale = gdk_monitor_get_scale_factor(monitor);
    EXPECT_EQ(frames[0].left, 0);
    EXPECT_EQ(frames[0].top, 0);
    EXPECT_EQ(frames[0].Width(), g.width * scale);
    EXPECT_EQ(frames[0].Height(), g.height * scale);
    EXPECT_EQ(frames[0].Width(), 1600) << "Xvfb's screen, whatever GDK's scale";
    // A capacity of 0 yields 0, so the count is bounded by the array size given.
    EXPECT_EQ(LCocoaGetMonitorFrames(frames, 0), 0u);
}
