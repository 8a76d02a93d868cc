// A log view in a window: lines appended from another thread reach the text control on
// the main thread, an error line in the error colour and the next in the normal one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <thread>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LWindowLogView.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
constexpr int kLogText = 700;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

Rgb TextColour(LWindow* d) {
    GtkWidget* label = LCocoaFindControlView(ContentViewOf(d), kLogText)->Widget();
    GdkRGBA rgba;
    GtkStyleContext* context = gtk_widget_get_style_context(label);
    gtk_style_context_get_color(context, gtk_style_context_get_state(context), &rgba);
    return {int(std::lround(rgba.red * 255)), int(std::lround(rgba.green * 255)), int(std::lround(rgba.blue * 255))};
}
}  // namespace

TEST(WindowLogView, AnErrorLineTurnsTheTextRedAndTheNextLineBack) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) { d->CreateStaticTextAtRect(kLogText, "", LStaticTextStyle(), 10, 10, 400, 100); };
    dialog.inspect = [](ReadyDialog* d) {
        LWindowLogView log(d, kLogText);
        std::thread([&] { log.AppendLine("12:00:01", "送信できませんでした", 1); }).join();
        PumpUntilIdle();
        EXPECT_EQ(TextColour(d), (Rgb{246, 40, 80}));
        char text[260];
        d->GetLabelText(kLogText, text);
        EXPECT_STREQ(text, "12:00:01\t送信できませんでした\n");
        log.AppendLine("12:00:02", "送信しました", 0);
        PumpUntilIdle();
        EXPECT_EQ(TextColour(d), (Rgb{240, 240, 240}));
        // A line whose redraw is still queued when the view goes away draws nothing.
        log.AppendLine("12:00:03", "後", 1);
    };
    RunReadyDialog(dialog, 420, 120);
    PumpUntilIdle();
}
