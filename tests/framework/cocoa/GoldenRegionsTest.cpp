// Golden pictures judge each text on its own: one character changed in a dialog's title
// (drawn by the window manager) or in one of its labels fails the comparison and names
// that region, though it moves far fewer pixels than the whole picture's tolerance.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "framework/gui/LDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

const int kNote = 10;
// A whole-picture tolerance as loose as a picture with a caret in it needs.
const double kLoose = 0.01;

// The screen's pixels of the window in its frame, to wait for the manager's redraw.
std::string FramePixels(LWindow* window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(window)));
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), frame.x, frame.y, frame.width, frame.height);
    if (!shot) return "";
    std::string pixels(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(shot)), gdk_pixbuf_get_byte_length(shot));
    g_object_unref(shot);
    return pixels;
}

bool Says(const testing::AssertionResult& result, const char* part) {
    return std::string(result.message()).find(part) != std::string::npos;
}

// Makes a change and waits until the screen shows it.
bool ChangeShown(LWindow* window, const std::function<void()>& change) {
    std::string before = FramePixels(window);
    change();
    return PumpUntil([&] { return FramePixels(window) != before; }, 20000);
}

}  // namespace

TEST(GoldenRegions, OneChangedCharacterOfTheTitleOrALabelFailsInItsRegion) {
    ReadyDialog dialog;
    bool inspected = false;
    dialog.init = [](ReadyDialog* d) {
        d->SetTitle("請求書の送付");
        d->CreateStaticTextAtRect(kNote, "送付先を確認してください。", LStaticTextStyle(), 16, 16, 260, 20);
    };
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        GtkWindow* window = GtkWindowOf(d);
        ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(window); }, 20000)) << "the dialog never had focus";
        const std::string golden = d->GetBackingScale() > 1 ? "golden-regions@2x" : "golden-regions";
        ASSERT_TRUE(MatchesGoldenWithFrame(d, golden, 24, kLoose));
        // The changed pictures below are never goldens.
        unsetenv("ORVANTA_UPDATE_GOLDEN");

        ASSERT_TRUE(ChangeShown(d, [&] { d->SetTitle("請求書の返付"); }));
        testing::AssertionResult title = MatchesGoldenWithFrame(d, golden, 24, kLoose);
        EXPECT_FALSE(title);
        EXPECT_TRUE(Says(title, "region title bar")) << title.message();
        EXPECT_FALSE(Says(title, "region label")) << title.message();
        EXPECT_FALSE(Says(title, "pixels differ;")) << "the whole picture stays in tolerance: " << title.message();

        ASSERT_TRUE(ChangeShown(d, [&] { d->SetTitle("請求書の送付"); }));
        EXPECT_TRUE(MatchesGoldenWithFrame(d, golden, 24, kLoose));

        ASSERT_TRUE(ChangeShown(d, [&] { d->SetStaticText(kNote, "送付先を確認してくだたい。"); }));
        testing::AssertionResult label = MatchesGoldenWithFrame(d, golden, 24, kLoose);
        EXPECT_FALSE(label);
        EXPECT_TRUE(Says(label, "region label \"送付先を確認してくだたい。\"")) << label.message();
        EXPECT_FALSE(Says(label, "title bar")) << label.message();
    };
    RunReadyDialog(dialog, 300, 60);
    EXPECT_TRUE(inspected);
}
