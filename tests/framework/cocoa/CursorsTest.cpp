// Cursors made from resource images, with their hot spots, over real windows.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/cocoa/LCursor.h"
#include "framework/core/LDesktopServices.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> Png(int side) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    std::vector<uint8_t> png;
    cairo_surface_write_to_png_stream(surface, Append, &png);
    cairo_surface_destroy(surface);
    return png;
}

// An icon (type 1) or cursor (type 2) file whose one image is a PNG.
std::vector<uint8_t> CursorFile(int type, int side, int hotX, int hotY) {
    std::vector<uint8_t> png = Png(side), f = {0, 0, uint8_t(type), 0, 1, 0, uint8_t(side), uint8_t(side), 0, 0};
    for (int v : {hotX, hotY}) f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)});
    uint32_t size = uint32_t(png.size());
    f.insert(f.end(), {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24), 22, 0, 0, 0});
    f.insert(f.end(), png.begin(), png.end());
    return f;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

GdkCursor* CursorOf(LWindow* window) { return gdk_window_get_cursor(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(window)))); }

// The hot spot of the cursor the X server shows (the pointer is over the window).
void HotSpot(double& x, double& y) {
    x = y = -1;
    PumpUntilIdle();
    XFixesCursorImage* image = XFixesGetCursorImage(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
    ASSERT_NE(image, nullptr);
    x = image->xhot;
    y = image->yhot;
    XFree(image);
}

TEST(Cursors, HotSpotsComeFromTheCursorFileTheCallerOrTheImageCentreAndCursorsAreCached) {
    testsupport::TempDir bundle;
    ASSERT_EQ(system(("mkdir -p '" + bundle.Sub("resources/cur") + "' '" + bundle.Sub("resources/png") + "'").c_str()), 0);
    Write(bundle.Sub("resources/cur/501.cur"), CursorFile(2, 32, 3, 4));
    Write(bundle.Sub("resources/cur/502.cur"), CursorFile(1, 32, 3, 4));  // an icon: no hot spot
    Write(bundle.Sub("resources/png/503.png"), Png(20));
    Write(bundle.Sub("resources/cur/504.cur"), CursorFile(2, 16, 40, 40));  // hot spot off the image
    LBundleSetResourcesPathOverride(bundle.Path().c_str());
    ReadyDialog dialog;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        ASSERT_TRUE(MovePointer(d, 30, 30));
        struct Case {
            int id, x, y;
            double hotX, hotY;
        } cases[] = {
            {501, -1, -1, 3, 4},    // the cursor file's own hot spot
            {502, -1, 0, 15, 15},   // centre of a 32 x 32 image
            {503, 5, 6, 5, 6},      // given, with a png only
            {504, -1, -1, 15, 15},  // kept on the 16 x 16 image
        };
        for (const Case& c : cases) {
            LCursorSetById(c.id, c.x, c.y);
            double x, y;
            HotSpot(x, y);
            EXPECT_EQ(x, c.hotX) << c.id;
            EXPECT_EQ(y, c.hotY) << c.id;
        }
        LCursorSetById(501, -1, -1);
        GdkCursor* first = CursorOf(d);
        LCursorSetById(503, 1, 1);
        LCursorSetById(501, 9, 9);  // cached: other hot spots change nothing
        EXPECT_EQ(CursorOf(d), first);

        // A missing image sets nothing and is not remembered.
        LCursorSetById(505, -1, -1);
        EXPECT_EQ(CursorOf(d), first);
        Write(bundle.Sub("resources/png/505.png"), Png(10));
        LCursorSetById(505, -1, -1);
        double x, y;
        HotSpot(x, y);
        EXPECT_EQ(x, 4);

        LCursorShowArrow();
        EXPECT_EQ(CursorOf(d), nullptr);
    };
    RunReadyDialog(dialog, 120, 60);
    EXPECT_TRUE(inspected);
    LBundleSetResourcesPathOverride(nullptr);
}

TEST(Cursors, TheProgramsBusyCursorComesFromItsCursorFile) {
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    ReadyDialog dialog;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        ASSERT_TRUE(MovePointer(d, 30, 30));
        LCursorSetById(346, -1, -1);
        double x, y;
        HotSpot(x, y);
        EXPECT_EQ(x, 2);
        EXPECT_EQ(y, 29);
        LCursorShowArrow();
    };
    RunReadyDialog(dialog, 120, 60);
    EXPECT_TRUE(inspected);
    LBundleSetResourcesPathOverride(nullptr);
}
}  // namespace
