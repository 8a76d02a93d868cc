// The window's bubble tip on a real GTK window: it shows only its text next to the
// control, and goes away on a click, when the window stops being active and after its
// time-out; another window's modal run keeps it from showing.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LWindowCommands.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
enum { kName = 10, kOther = 11, kButton = 12 };
const char kMessage[] = "取引先名を入力してください。";

LCocoaTooltipImpl* TipOf(LWindow* window) {
    return static_cast<LMacWindowManager*>(window->GetWindowManager())->BubbleTip();
}

void SendFocusChange(GtkWindow* window, bool in) {
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = in;
    gtk_main_do_event(event);
    gdk_event_free(event);
    PumpUntilIdle();
}

struct DelayForTest {
    explicit DelayForTest(int ms) { LCocoaTooltipImpl::SetHideDelayMs(ms); }
    ~DelayForTest() { LCocoaTooltipImpl::SetHideDelayMs(10000); }
};

TEST(BubbleTip, ShowsItsTextAtTheControlAndHidesOnClickFocusLossAndTimeOut) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateTextInputAtRect(kName, LEditFlags(), 20, 20, 200);
        d->CreateTextInputAtRect(kOther, LEditFlags(), 20, 60, 200);
        d->CreateButtonPlain(kButton, "ボタン", LButtonOptions(), 20, 100, 96, 21);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        SendFocusChange(GtkWindowOf(d), true);
        d->ShowBubbleTip(kName, kMessage, 2, "見出しは出ない");
        PumpUntilIdle();
        LCocoaTooltipImpl* tip = TipOf(d);
        ASSERT_TRUE(d->IsBubbleTipShown());
        EXPECT_EQ(d->GetBubbleTipControl(), kName);
        EXPECT_STREQ(tip->GetView().GetText(), kMessage);  // the title is not shown
        EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(tip->GetPanel())));
        EXPECT_FALSE(gtk_window_get_accept_focus(tip->GetPanel()));
        // A centred dialog leaves room under the control: the arrow points up at it.
        EXPECT_EQ(tip->GetPlace(), 1);
        EXPECT_EQ(tip->GetView().GetArrowSide(), 1);
        int tipX, tipY, inputX, inputY;
        gtk_window_get_position(tip->GetPanel(), &tipX, &tipY);
        gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(d))), &inputX, &inputY);
        EXPECT_GT(tipY, inputY + 20);

        // A click anywhere in the application (the tip itself lets clicks through).
        ASSERT_TRUE(ClickControl(d, kButton));
        EXPECT_FALSE(d->IsBubbleTipShown());
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(tip->GetPanel())));

        // The window stops being active.
        SendFocusChange(GtkWindowOf(d), true);
        d->ShowBubbleTip(kName, kMessage);
        ASSERT_TRUE(d->IsBubbleTipShown());
        SendFocusChange(GtkWindowOf(d), false);
        EXPECT_FALSE(d->IsBubbleTipShown());

        // The time-out.
        {
            DelayForTest shortDelay(150);
            d->ShowBubbleTip(kName, kMessage);
            ASSERT_TRUE(d->IsBubbleTipShown());
            EXPECT_TRUE(PumpUntil([&] { return !d->IsBubbleTipShown(); }, 3000));
        }

        // Moving the window.
        d->ShowBubbleTip(kName, kMessage);
        ASSERT_TRUE(d->IsBubbleTipShown());
        int x, y;
        d->GetWindowPosPixels(&x, &y);
        int w, h;
        d->GetWindowSizePixels(&w, &h);
        d->SetWindowRect(x + 40, y + 30, w, h);
        EXPECT_TRUE(PumpUntil([&] { return !d->IsBubbleTipShown(); }, 2000));

        // An unknown id hides the tip and shows nothing.
        d->ShowBubbleTip(kName, kMessage);
        d->ShowBubbleTip(999, kMessage);
        EXPECT_FALSE(d->IsBubbleTipShown());
    };
    RunReadyDialog(dialog, 300, 160);
    EXPECT_TRUE(inspected);
}

TEST(BubbleTip, NothingShowsDuringAnotherWindowsModalRun) {
    LWindow other;
    ASSERT_TRUE(other.CreateCocoaWindow(300, 100, kWindowStyleTitled, false, 0));
    other.CreateTextInputAtRect(kName, LEditFlags(), 10, 10, 200);
    other.CompleteCreation(kPlacementNone, true);
    PumpUntilIdle();
    // Before any modal run the tip shows.
    other.ShowBubbleTip(kName, kMessage);
    EXPECT_TRUE(other.IsBubbleTipShown());
    other.HideToolTip();

    ReadyDialog dialog;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog*) {
        inspected = true;
        other.ShowBubbleTip(kName, kMessage);
        EXPECT_FALSE(other.IsBubbleTipShown());
    };
    RunReadyDialog(dialog, 200, 100);
    EXPECT_TRUE(inspected);
    other.Destroy();
}
}  // namespace
