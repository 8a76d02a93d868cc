// Images from the program's resources in image controls and buttons, on real widgets.
#include <cairo.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LDesktopServices.h"
#include "framework/platform/LGuiIcon.h"
#include "support/SourceDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// Each test builds one dialog on real widgets, gives its controls pictures from the source tree's
// resources and measures what came out. init creates the controls and sets their images; inspect
// then reads sizes from the dialog, alpha from a widget's own drawing and picture sizes from the
// GTK button. The fixture sets the resource path around both steps, because inspect also asks for
// a resource that is missing. The inspected flag fails a run in which the measuring code was not
// reached.
enum { kZeroSize = 10, kFixed = 11, kFromResource = 12, kSmallButton = 20, kLargeButton = 21, kMissing = 22 };

class ImageControls : public ::testing::Test {
protected:
    void SetUp() override { LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str()); }
    // Runs after a failed assertion too, so the source tree's path does not stay set for the next
    // test.
    void TearDown() override { LBundleSetResourcesPathOverride(nullptr); }
};

// Null when the content view has no control with this id. The helpers and tests below ask only for
// ids that init has created.
GtkWidget* WidgetOf(LWindow* window, int id) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), id);
    return view ? view->Widget() : nullptr;
}

// Width and height in points of the picture a button shows; 0 x 0 without one.
void ButtonPictureSize(LWindow* window, int id, int& width, int& height) {
    width = height = 0;
    GtkWidget* picture = gtk_button_get_image(GTK_BUTTON(WidgetOf(window, id)));
    // Only a picture held as a cairo surface is measured; one stored in another form reads as 0 x
    // 0, the same as no picture.
    if (!picture || gtk_image_get_storage_type(GTK_IMAGE(picture)) != GTK_IMAGE_SURFACE) return;
    cairo_surface_t* surface = nullptr;
    // g_object_get hands over a reference of its own, which the destroy at the end releases.
    g_object_get(picture, "surface", &surface, nullptr);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface, &sx, &sy);
    // Pixels divided by the device scale give points: a 64-pixel surface at scale 2 is 32 points
    // wide. Adding 0.5 before the cut to int rounds to the nearest point.
    width = int(cairo_image_surface_get_width(surface) / sx + 0.5);
    height = int(cairo_image_surface_get_height(surface) / sy + 0.5);
    cairo_surface_destroy(surface);
}

// The alpha of a widget's own drawing at a point (points).
int DrawnAlphaAt(GtkWidget* widget, int x, int y) {
    int stride = 0;
    std::vector<unsigned char> pixels = DrawnPixels(widget, &stride);
    // Four bytes to a pixel with alpha in the fourth. With a stride of 192, the point (16, 16) is
    // at 16 x 192 + 16 x 4 + 3 = 3139.
    return pixels[size_t(y) * size_t(stride) + size_t(x) * 4 + 3];
}

TEST_F(ImageControls, AZeroSizeControlTakesItsImagesSizeAndASizedOneKeepsItsOwn) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        // Created with no size and no picture, so its size can come only from the image set on it
        // further down.
        d->CreateImageAtRect(kZeroSize, 10, 10, 0, 0);
        d->CreateImageAtRect(kFixed, 60, 10, 48, 48);
        d->CreateResourceImageControl(kFromResource, 357, 120, 10, 0, 0);
        d->SetImageResource(kZeroSize, 357);
        LGuiIcon icon;
        icon.LoadById(347);
        d->SetControlImage(kFixed, icon.image);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        const float s = d->GetBackingScale();
        int x, y, w, h;
        ASSERT_TRUE(d->GetControlRect(kZeroSize, &x, &y, &w, &h));
        // Control rectangles are in pixels, so the 32-point picture measures 64 at scale 2, while
        // the control created with 48 keeps 48 at either scale.
        EXPECT_EQ(w, int(32 * s));
        EXPECT_EQ(h, int(32 * s));
        ASSERT_TRUE(d->GetControlRect(kFromResource, &x, &y, &w, &h));
        EXPECT_EQ(w, int(32 * s));
        ASSERT_TRUE(d->GetControlRect(kFixed, &x, &y, &w, &h));
        EXPECT_EQ(w, 48);
        EXPECT_EQ(h, 48);
        // The 16-point icon is scaled up to fill the 48-pixel control (centred).
        GtkWidget* fixed = WidgetOf(d, kFixed);
        // The allocation is in points. At scale 1 the side is 48 and the point tested is 24 - 16 =
        // 8 across; a 16-point icon left at its own size would cover only 16 to 32, so paint at 8
        // shows that it was enlarged.
        int side = gtk_widget_get_allocated_width(fixed);
        EXPECT_GT(DrawnAlphaAt(fixed, side / 2 - side / 3, side / 2), 0);
        // The information icon's blue circle covers the control's middle.
        EXPECT_EQ(DrawnAlphaAt(WidgetOf(d, kZeroSize), 16, 16), 255);
        // A missing resource empties the control.
        d->SetImageResource(kZeroSize, 999);
        // The same point was opaque just above, so zero means the old picture is gone.
        EXPECT_EQ(DrawnAlphaAt(WidgetOf(d, kZeroSize), 16, 16), 0);
    };
    RunReadyDialog(dialog, 220, 100);
    EXPECT_TRUE(inspected);
}

TEST_F(ImageControls, AButtonImageShrinksToFitAndAMissingIconRemovesIt) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        LButtonOptions imageOnly;
        imageOnly.imageMode = 1;
        d->CreateButtonEx(kSmallButton, "", imageOnly, 10, 10, 20, 16, false);
        d->CreateButtonEx(kLargeButton, "新規", imageOnly, 40, 10, 120, 48, false);
        d->CreatePushButton(kMissing, "なし", 10, 70, 96, 24);
        d->SetButtonIcon(kSmallButton, 378);
        d->SetButtonIcon(kLargeButton, 378);
        // Starts with an icon that exists, so that the missing one set later has a picture to
        // remove.
        d->SetButtonIcon(kMissing, 378);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        const float s = d->GetBackingScale();
        // The 32-point square shrinks to the shorter side of a smaller button.
        for (int id : {kSmallButton, kLargeButton, kMissing}) {
            int x, y, bw, bh, w = 0, h = 0;
            ASSERT_TRUE(d->GetControlRect(id, &x, &y, &bw, &bh));
            ButtonPictureSize(d, id, w, h);
            // The button's rectangle is read back and turned into points first. At scale 1 a 20 x
            // 16 button gives 16, a 96 x 24 one gives 24, and a 120 x 48 one stops at the
            // picture's own 32.
            int side = std::min(32, int(std::min(bw, bh) / s));
            EXPECT_EQ(w, side) << id;
            EXPECT_EQ(h, side) << id;
        }
        int w = 0, h = 0;
        d->SetButtonIcon(kMissing, 999);
        ButtonPictureSize(d, kMissing, w, h);
        EXPECT_EQ(w, 0);
    };
    RunReadyDialog(dialog, 200, 110);
    EXPECT_TRUE(inspected);
}
}  // namespace
