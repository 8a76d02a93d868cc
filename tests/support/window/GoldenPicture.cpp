// Golden pictures: a window's pixels from the X server against a PNG under
// tests/framework/cocoa/golden, judged as a whole and region by region. A changed word
// moves a few dozen pixels of a window of a hundred thousand, well inside any tolerance
// that absorbs a focus ring or a caret; in the region of its own text it cannot hide.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/SourceDir.h"
#include "support/window/WindowTestSupport.h"

namespace windowtest {

namespace {

// Goldens that differ from today's windows in a text region, a difference the whole
// picture's tolerance used to absorb: a date of the day they were written, a command's
// state, a renamed option, a tooltip left by the pointer. Each waits for its test's owner
// to judge the difference and write it again (ORVANTA_UPDATE_GOLDEN=1); until then it is
// judged whole only. Add no name here.
const char* const kTextNotYetJudged[] = {
    "sales_person_list",       "customer_list",           "item_list_from_menu",
    "InvoiceShipTo_x1",        "InvoiceShipTo_x2",        "InvoiceBillTo_x1",
    "InvoiceBillTo_x2",        "InvoiceRecordMenu_x1",    "InvoiceRecordMenu_x2",
    "preview_invoice_x1",      "preview_invoice_x2",      "csv_import_mapping_page",
    "csv_import_mapping_page_x2", "csv_import_result_page",
};

// Names are compared whole, so an _x2 picture needs an entry of its own. A name that is not listed
// has its text judged.
bool TextJudged(const std::string& name) {
    for (const char* stale : kTextNotYetJudged)
        if (name == stale) return false;
    return true;
}

// Walks the widget tree depth first and adds one region for each drawable label with text, in
// device pixels measured from top's corner.
void AddLabelRegions(GtkWidget* widget, GtkWidget* top, int scale, std::vector<GoldenRegion>* regions) {
    // A widget that is hidden or not mapped ends the walk here, children included, since none of
    // its text is in the picture.
    if (!gtk_widget_is_drawable(widget)) return;
    if (GTK_IS_LABEL(widget)) {
        const char* text = gtk_label_get_text(GTK_LABEL(widget));
        int x = 0, y = 0;
        if (text && *text && gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y)) {
            GoldenRegion r;
            r.name = std::string("label \"") + text + "\"";
            // Widget coordinates are logical, the picture's are device pixels: at scale 2 a label
            // at 10,20 of 80x16 becomes a region at 20,40 of 160x32.
            r.x = x * scale;
            r.y = y * scale;
            r.width = gtk_widget_get_allocated_width(widget) * scale;
            r.height = gtk_widget_get_allocated_height(widget) * scale;
            regions->push_back(r);
        }
        return;
    }
    if (GTK_IS_CONTAINER(widget)) {
        // GTK takes a plain function pointer, so the lambda cannot capture and its state goes
        // through this struct. It may live on the stack because gtk_container_forall returns only
        // after the last child.
        struct Walk {
            GtkWidget* top;
            int scale;
            std::vector<GoldenRegion>* regions;
        } walk{top, scale, regions};
        // forall also visits a container's internal children, which gtk_container_foreach leaves
        // out, so labels inside composite widgets are found too.
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                auto* w = static_cast<Walk*>(data);
                AddLabelRegions(child, w->top, w->scale, w->regions);
            },
            &walk);
    }
}

// The GTK window whose own picture gdkWindow is, when it is one of this process's.
GtkWindow* GtkWindowShownIn(GdkWindow* gdkWindow) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(gdkWindow, &owner);
    // GDK windows of inner widgets have owners too, and a GTK window may own more than one. Only
    // the owner's main window passes, because label positions are measured from it.
    if (!owner || !GTK_IS_WINDOW(owner) || gtk_widget_get_window(GTK_WIDGET(owner)) != gdkWindow) return nullptr;
    return GTK_WINDOW(owner);
}

// Moves regions measured from the window's corner to a picture that starts somewhere else, such as
// at the window manager's frame.
void Shift(std::vector<GoldenRegion>* regions, int dx, int dy) {
    for (GoldenRegion& r : *regions) {
        r.x += dx;
        r.y += dy;
    }
}

// Takes actual over. A region may differ in fewer pixels than the thinnest stroke of one
// glyph of its height crosses (a quarter of its height, at least 2); the whole picture in
// at most maxDifferentFraction of its pixels.
testing::AssertionResult CompareWithGolden(GdkPixbuf* actual, const std::string& name,
                                           const std::vector<GoldenRegion>& regions, int channelTolerance,
                                           double maxDifferentFraction) {
    // Ownership of actual ends here on each path, so callers must not touch it after the call.
    std::string golden = testsupport::SourceDir() + "/tests/framework/cocoa/golden/" + name + ".png";
    const char* update = getenv("ORVANTA_UPDATE_GOLDEN");
    // Update mode returns before any comparison, so such a run says nothing about whether the
    // picture matched. Any value that begins with 1 turns it on.
    if (update && *update == '1') {
        gdk_pixbuf_save(actual, golden.c_str(), "png", nullptr, "compression", "9", nullptr);
        g_object_unref(actual);
        return testing::AssertionSuccess() << "golden written";
    }
    GdkPixbuf* expected = gdk_pixbuf_new_from_file(golden.c_str(), nullptr);
    std::string actualPath = name + "-actual.png";
    std::string diffPath = name + "-diff.png";
    // The kept files have relative names and land in the working directory. diff is null when the
    // comparison stopped before there was one.
    auto keep = [&](GdkPixbuf* diff) {
        gdk_pixbuf_save(actual, actualPath.c_str(), "png", nullptr, nullptr);
        if (diff) gdk_pixbuf_save(diff, diffPath.c_str(), "png", nullptr, nullptr);
    };
    if (!expected) {
        keep(nullptr);
        g_object_unref(actual);
        return testing::AssertionFailure() << "no golden " << golden << "; actual kept in " << actualPath;
    }
    int w = gdk_pixbuf_get_width(actual), h = gdk_pixbuf_get_height(actual);
    // Sizes are settled before the pixel loop, which walks both pictures with the same w and h.
    if (w != gdk_pixbuf_get_width(expected) || h != gdk_pixbuf_get_height(expected)) {
        keep(nullptr);
        // The message is built before the release below, as it still reads the golden's size.
        testing::AssertionResult r = testing::AssertionFailure()
                                     << "size " << w << "x" << h << " differs from the golden "
                                     << gdk_pixbuf_get_width(expected) << "x" << gdk_pixbuf_get_height(expected)
                                     << "; actual kept in " << actualPath;
        g_object_unref(actual);
        g_object_unref(expected);
        return r;
    }
    GdkPixbuf* diff = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    // The diff starts white, and pixels beyond the tolerance are painted red, so the kept file
    // shows where the pictures part.
    gdk_pixbuf_fill(diff, 0xffffffff);
    // One mark per pixel, row by row, lets the regions below be counted without comparing colours
    // again.
    std::vector<unsigned char> differs(size_t(w) * h, 0);
    long differing = 0;
    // Either picture may have 3 or 4 channels, so each is stepped by its own count; the loop
    // compares the first three and ignores alpha.
    int na = gdk_pixbuf_get_n_channels(actual), ne = gdk_pixbuf_get_n_channels(expected);
    for (int y = 0; y < h; y++) {
        // Rows can be padded, so each row's start comes from the rowstride and not from width
        // times channels.
        const guchar* a = gdk_pixbuf_get_pixels(actual) + y * gdk_pixbuf_get_rowstride(actual);
        const guchar* e = gdk_pixbuf_get_pixels(expected) + y * gdk_pixbuf_get_rowstride(expected);
        guchar* d = gdk_pixbuf_get_pixels(diff) + y * gdk_pixbuf_get_rowstride(diff);
        for (int x = 0; x < w; x++) {
            int worst = 0;
            // The worst channel decides, not the sum: with a tolerance of 8, a pixel off by 9 in
            // green alone differs, while one off by 8 in all three does not.
            for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs(int(a[x * na + c]) - int(e[x * ne + c])));
            if (worst > channelTolerance) {
                differing++;
                differs[size_t(y) * w + x] = 1;
                d[x * 3] = 255;
                d[x * 3 + 1] = d[x * 3 + 2] = 0;
            }
        }
    }
    std::string failures;
    // For a name still waiting to be judged the region list is empty, which leaves only the check
    // of the whole picture.
    for (const GoldenRegion& region : TextJudged(name) ? regions : std::vector<GoldenRegion>()) {
        // Regions are clipped to the picture, since a label may reach past its edge. One that lies
        // wholly outside gives an empty loop and cannot fail.
        int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
        int x1 = std::min(w, region.x + region.width), y1 = std::min(h, region.y + region.height);
        long inRegion = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) inRegion += differs[size_t(y) * w + x];
        // A label 16 pixels high may differ in 4 pixels and one 40 high in 10; at a height of 6
        // the quarter would be 1, so the floor of 2 applies.
        long allowed = std::max(2, region.height / 4);
        if (inRegion > allowed)
            failures += "; region " + region.name + " at " + std::to_string(region.x) + "," +
                        std::to_string(region.y) + " " + std::to_string(region.width) + "x" +
                        std::to_string(region.height) + ": " + std::to_string(inRegion) + " pixels differ (at most " +
                        std::to_string(allowed) + ")";
    }
    // In a 360x120 picture 300 differing pixels are 300 / 43200, about 0.7 percent: a limit of
    // 0.01 lets them pass, though a single region may still fail on them.
    double fraction = double(differing) / (double(w) * h);
    if (fraction > maxDifferentFraction)
        failures =
            "; " + std::to_string(differing) + " of " + std::to_string(long(w) * h) + " pixels differ" + failures;
    testing::AssertionResult r = testing::AssertionSuccess();
    // Either check alone fails the picture. The whole-picture count is put before the regions, so
    // the message goes from the general to the particular.
    if (!failures.empty()) {
        keep(diff);
        r = testing::AssertionFailure() << "the picture differs from " << golden << failures << "; kept "
                                        << actualPath << " and " << diffPath;
    }
    g_object_unref(diff);
    g_object_unref(actual);
    g_object_unref(expected);
    return r;
}

}  // namespace

// An empty list, as for a null or unrealized window, means that no text is judged on its own; it
// is not an error.
std::vector<GoldenRegion> TextRegions(GtkWindow* window) {
    std::vector<GoldenRegion> regions;
    if (!window || !gtk_widget_get_window(GTK_WIDGET(window))) return regions;
    int scale = gdk_window_get_scale_factor(gtk_widget_get_window(GTK_WIDGET(window)));
    AddLabelRegions(GTK_WIDGET(window), GTK_WIDGET(window), scale, &regions);
    return regions;
}

// The overloads narrow step by step from LWindow to GtkWindow to GdkWindow; the last one reads the
// pixels, and a missing window is reported on the way.
testing::AssertionResult MatchesGolden(LWindow* window, const std::string& name, int channelTolerance,
                                       double maxDifferentFraction) {
    return MatchesGolden(GtkWindowOf(window), name, channelTolerance, maxDifferentFraction);
}

testing::AssertionResult MatchesGolden(GtkWindow* gtkWindow, const std::string& name, int channelTolerance,
                                       double maxDifferentFraction) {
    GdkWindow* gdkWindow = gtkWindow ? gtk_widget_get_window(GTK_WIDGET(gtkWindow)) : nullptr;
    if (!gdkWindow) return testing::AssertionFailure() << "the window is not on screen";
    return MatchesGolden(gdkWindow, name, channelTolerance, maxDifferentFraction);
}

testing::AssertionResult MatchesGoldenX11(unsigned long xid, const std::string& name, int channelTolerance,
                                          double maxDifferentFraction) {
    // For an X window this process already has, GDK returns its own GdkWindow with a new
    // reference, so label regions can still apply. Either way the reference is released after the
    // comparison.
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), xid);
    if (!foreign) return testing::AssertionFailure() << "no X window " << xid;
    testing::AssertionResult r = MatchesGolden(foreign, name, channelTolerance, maxDifferentFraction);
    g_object_unref(foreign);
    return r;
}

// Compares a rectangle of an X window, given in the window's own coordinates. No regions are
// passed, so only the fraction counts, and it is taken of the part: 0.01 of a 100x20 part at scale
// 1 allows 20 pixels.
testing::AssertionResult MatchesGoldenX11Part(unsigned long xid, int x, int y, int width, int height,
                                              const std::string& name, int channelTolerance,
                                              double maxDifferentFraction) {
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), xid);
    if (!foreign) return testing::AssertionFailure() << "no X window " << xid;
    PumpUntilIdle();
    GdkPixbuf* actual = gdk_pixbuf_get_from_window(foreign, x, y, width, height);
    g_object_unref(foreign);
    if (!actual) return testing::AssertionFailure() << "could not read the window from the X server";
    return CompareWithGolden(actual, name, {}, channelTolerance, maxDifferentFraction);
}

testing::AssertionResult MatchesGolden(GdkWindow* gdkWindow, const std::string& name, int channelTolerance,
                                       double maxDifferentFraction) {
    PumpUntilIdle();
    int scale = gdk_window_get_scale_factor(gdkWindow);
    // The size is asked for in logical units and the picture comes back in device pixels: 360x120
    // at scale 2 gives 720x240.
    GdkPixbuf* actual = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow),
                                                   gdk_window_get_height(gdkWindow));
    if (!actual) return testing::AssertionFailure() << "could not read the window from the X server";
    // Label regions are already multiplied by the scale, so a picture left in logical pixels would
    // be judged in the wrong places; it is turned down before any golden is read or written.
    if (gdk_pixbuf_get_width(actual) != gdk_window_get_width(gdkWindow) * scale && scale > 1) {
        g_object_unref(actual);
        return testing::AssertionFailure() << "the picture is not in device pixels";
    }
    // Another program's window has no widgets here to find its text by: judged whole.
    return CompareWithGolden(actual, name, TextRegions(GtkWindowShownIn(gdkWindow)), channelTolerance,
                             maxDifferentFraction);
}

testing::AssertionResult MatchesGoldenOnScreen(LWindow* window, const std::string& name, int channelTolerance,
                                               double maxDifferentFraction) {
    GtkWindow* gtkWindow = GtkWindowOf(window);
    GdkWindow* gdkWindow = gtkWindow ? gtk_widget_get_window(GTK_WIDGET(gtkWindow)) : nullptr;
    if (!gdkWindow) return testing::AssertionFailure() << "the window is not on screen";
    PumpUntilIdle();
    // The screen's pixels where the window is: menus open over it are in the picture.
    int x = 0, y = 0;
    // The origin is in root window coordinates, which is what the read from the root window below
    // needs.
    gdk_window_get_origin(gdkWindow, &x, &y);
    GdkPixbuf* actual = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y,
                                                   gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
    if (!actual) return testing::AssertionFailure() << "could not read the screen from the X server";
    // Regions come from this window's widgets alone. Whatever covers one of its labels counts as a
    // difference in that label's region.
    return CompareWithGolden(actual, name, TextRegions(gtkWindow), channelTolerance, maxDifferentFraction);
}

testing::AssertionResult MatchesGoldenWithFrame(LWindow* window, const std::string& name, int channelTolerance,
                                                double maxDifferentFraction) {
    GtkWindow* gtkWindow = GtkWindowOf(window);
    GdkWindow* gdkWindow = gtkWindow ? gtk_widget_get_window(GTK_WIDGET(gtkWindow)) : nullptr;
    if (!gdkWindow) return testing::AssertionFailure() << "the window is not on screen";
    GdkRectangle frame;
    int x = 0, y = 0;
    // Refreshes frame, x and y on each call and tells whether the content starts below the frame's
    // top, which is so once a title bar has been added.
    auto framed = [&] {
        gdk_window_get_frame_extents(gdkWindow, &frame);
        gdk_window_get_origin(gdkWindow, &x, &y);
        return y > frame.y;
    };
    if (!PumpUntil(framed, 20000)) return testing::AssertionFailure() << "no window manager frames the window (--wm)";
    PumpUntilIdle();
    // Read again because the window may have moved while events were handled; the picture and the
    // regions both rest on these values.
    framed();
    GdkPixbuf* actual =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), frame.x, frame.y, frame.width, frame.height);
    if (!actual) return testing::AssertionFailure() << "could not read the screen from the X server";
    int scale = gdk_window_get_scale_factor(gdkWindow);
    std::vector<GoldenRegion> regions = TextRegions(gtkWindow);
    // Labels are measured from the content's corner, the picture from the frame's. With the frame
    // at 50,100, the content at 54,128 and scale 2, they move by 8,56.
    Shift(&regions, (x - frame.x) * scale, (y - frame.y) * scale);
    GoldenRegion title;
    title.name = "title bar";
    title.width = frame.width * scale;
    // The title bar is the strip between the frame's top and the content: 28 logical pixels at
    // scale 2 make a region 56 high, which may differ in 14 pixels.
    title.height = (y - frame.y) * scale;
    // Placed first so that a changed title is named ahead of the labels. It holds no GTK label of
    // this window, so the widget walk could not have found it.
    regions.insert(regions.begin(), title);
    return CompareWithGolden(actual, name, regions, channelTolerance, maxDifferentFraction);
}

}  // namespace windowtest
