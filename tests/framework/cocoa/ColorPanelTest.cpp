// The colour chooser on the toolkit's colour dialog, answered programmatically.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>

#include "framework/cocoa/LColorPanel.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LMainMenuModal.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// What the panel looked like while it was open, copied out because the panel is gone by the time
// the test checks it.
struct Seen {
    GdkRGBA shown{};
    GtkWindow* parent = nullptr;
    uint64_t modalLevel = 0;
};

// Answers the panel once shown: sets a colour (when given) and gives response.
void AnswerPanel(Seen& seen, int response, const GdkRGBA* pick = nullptr) {
    // The answer runs later, inside the panel's own loop. It holds seen by reference and pick as a
    // pointer, so both must outlive the Choose call that follows.
    AnswerWhenShown(LColorPanel::Current, [&seen, response, pick](GtkWindow* panel) {
        // The colour is read before pick is set, so shown is what the caller passed in and not the
        // answer.
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(panel), &seen.shown);
        seen.parent = gtk_window_get_transient_for(panel);
        seen.modalLevel = LMainMenuModalLevel();
        if (pick) gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(panel), pick);
        // A delete event comes from closing the window and not from a button, so this case goes
        // through the close box.
        if (response == GTK_RESPONSE_DELETE_EVENT) EXPECT_TRUE(PressCloseBox(panel));
        else EXPECT_TRUE(PressResponse(panel, response));
    });
}

// Runs body inside a modal dialog, which gives the panel a real window to belong to. The ran flag
// makes the test fail if the dialog ends without calling body, since its checks would then be
// skipped unnoticed.
void WithOwner(const std::function<void(ReadyDialog*)>& body) {
    ReadyDialog owner;
    bool ran = false;
    owner.inspect = [&](ReadyDialog* d) {
        ran = true;
        body(d);
    };
    RunReadyDialog(owner, 200, 100);
    EXPECT_TRUE(ran);
}

TEST(ColorPanel, TheShownColourComesBackWithEqualBytesAndTheRunGreysTheMenuBar) {
    GtkWidget* bar = LCocoaMenuImpl::CreateMenuBar("MainMenu");
    LMainMenuSet(reinterpret_cast<LMenuRef>(bar));
    WithOwner([](ReadyDialog* d) {
        // The owner dialog is itself running here, so the panel's level is compared with the level
        // found now and not with zero.
        const uint64_t outer = LMainMenuModalLevel();
        // The high byte of each channel counts: 0x80FF is shown as 128/255, 0x00FF as 0 and 0xFFFF
        // as 1. On OK the byte comes back in both halves, so 0x80FF returns as 0x8080 even though
        // no colour was picked.
        LRGBColor colour{0x80FF, 0x00FF, 0xFFFF};
        Seen seen;
        AnswerPanel(seen, GTK_RESPONSE_OK);
        EXPECT_TRUE(LColorPanel::ChooseWithDialog(colour, d));
        EXPECT_DOUBLE_EQ(seen.shown.red, 128 / 255.0);
        EXPECT_DOUBLE_EQ(seen.shown.green, 0.0);
        EXPECT_DOUBLE_EQ(seen.shown.blue, 1.0);
        EXPECT_EQ(seen.parent, GtkWindowOf(d));
        EXPECT_EQ(seen.modalLevel, outer + 1);
        EXPECT_EQ(LMainMenuModalLevel(), outer);
        EXPECT_EQ(colour.red, 0x8080);
        EXPECT_EQ(colour.green, 0x0000);
        EXPECT_EQ(colour.blue, 0xFFFF);
        EXPECT_EQ(LColorPanel::Current(), nullptr);
    });
    // The bar is taken out as the main menu before it is released, so the main menu does not keep
    // a pointer to a freed widget.
    LMainMenuSet(nullptr);
    LCocoaMenuImpl::ReleaseMenu(bar);
}

TEST(ColorPanel, OnlyAChosenColourIsTakenAndEveryRunReportsTrue) {
    WithOwner([](ReadyDialog* d) {
        const GdkRGBA pick{0.25, 0.5, 0.75, 1.0};
        struct Case {
            const char* what;
            int response;
            bool changed;
        } cases[] = {
            {"chosen", GTK_RESPONSE_OK, true},
            {"cancelled", GTK_RESPONSE_CANCEL, false},
            {"closed", GTK_RESPONSE_DELETE_EVENT, false},
        };
        for (const Case& c : cases) {
            LRGBColor colour{0x1111, 0x2222, 0x3333};
            Seen seen;
            // The pick is set in all three cases, so the cancelled and closed runs have a changed
            // colour to discard.
            AnswerPanel(seen, c.response, &pick);
            // The result is true after a cancel as well, so a caller learns of a choice from the
            // colour and not from the return value.
            EXPECT_TRUE(LColorPanel::ChooseForView(colour, d->GetViewHandle())) << c.what;
            EXPECT_EQ(seen.parent, GtkWindowOf(d)) << c.what;
            if (c.changed) {
                // A picked channel is scaled to 16 bits and cut off, not rounded: 0.25 * 65535 is
                // 16383.75 and gives 16383, 0.5 gives 32767 and 0.75 gives 49151.
                EXPECT_EQ(colour.red, int(0.25 * 65535)) << c.what;
                EXPECT_EQ(colour.green, int(0.5 * 65535)) << c.what;
                EXPECT_EQ(colour.blue, int(0.75 * 65535)) << c.what;
            } else {
                EXPECT_EQ(colour.red, 0x1111) << c.what;
                EXPECT_EQ(colour.blue, 0x3333) << c.what;
            }
        }
        // A view of no window: the panel runs on its own.
        LRGBColor colour{};
        Seen seen;
        AnswerPanel(seen, GTK_RESPONSE_OK);
        EXPECT_TRUE(LColorPanel::ChooseForWindow(colour, nullptr));
        EXPECT_EQ(seen.parent, nullptr);
    });
}
}  // namespace
