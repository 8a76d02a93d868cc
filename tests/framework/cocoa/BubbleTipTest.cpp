// The window's bubble tip on a real GTK window: it shows only its text next to the
// control, and goes away on a click, when the window stops being active and after its
// time-out; another window's modal run keeps it from showing.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LFileDialog.h"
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

// The pop-up windows (tips, menus) that X shows now: mapped children of the root that
// the window manager does not manage. A window manager's own 1 x 1 helpers are no tips.
std::vector<Window> MappedPopups() {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    // A window may go between the listing and the question about it.
    gdk_x11_display_error_trap_push(gdkDisplay);
    XSync(display, False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> popups;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.override_redirect &&
                a.width > 1 && a.height > 1)
                popups.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return popups;
}

// Every wait is for a condition; the bound is only there for a failure, and generous
// enough for a loaded machine.
constexpr int kWaitMs = 30000;

// With a window manager a window is placed and given the focus a moment after it
// shows; a case starts once it has been, so no late focus change of the manager's
// hides a tip the case has just shown. Without one nothing comes.
void WaitUntilManaged(GtkWindow* window) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) return;
    EXPECT_TRUE(PumpUntil([window] { return gtk_window_is_active(window); }, kWaitMs));
}

bool NoPopupsStay() {
    return PumpUntil([] { return MappedPopups().empty(); }, kWaitMs);
}

// The pointer rests on the control until the toolkit's tool tip shows, then the bubble
// tip shows at the other control: two pop-ups on screen.
bool ShowBothTips(LWindow* window, int xPt, int yPt, int bubbleControl) {
    // The pointer is moved onto the field again until the tip shows: a window shown
    // again may still be placed by the window manager when the first move lands.
    bool shown = false;
    for (int waited = 0; !shown && waited < kWaitMs; waited += 1000) {
        MovePointer(window, xPt, yPt);
        MovePointer(window, xPt + 2, yPt + 1);
        shown = PumpUntil([] { return !MappedPopups().empty(); }, 1000);
    }
    if (!shown) return false;
    SendFocusChange(GtkWindowOf(window), true);
    window->ShowBubbleTip(bubbleControl, kMessage);
    return PumpUntil([] { return MappedPopups().size() == 2; }, kWaitMs);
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
        WaitUntilManaged(GtkWindowOf(d));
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
        // Under the control, wherever the window manager has put the window by now (it
        // may place it after the tip showed: the tip follows).
        int tipX, tipY, inputX, inputY;
        EXPECT_TRUE(PumpUntil(
            [&] {
                gtk_window_get_position(tip->GetPanel(), &tipX, &tipY);
                gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(d))), &inputX, &inputY);
                return tipY > inputY + 20 && tipY < inputY + 120;
            },
            kWaitMs))
            << tipY << " beside the window at " << inputY;

        // A click anywhere in the application (the tip itself lets clicks through).
        ASSERT_TRUE(ClickControl(d, kButton));
        EXPECT_TRUE(PumpUntil([&] { return !d->IsBubbleTipShown(); }, kWaitMs));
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
            EXPECT_TRUE(PumpUntil([&] { return !d->IsBubbleTipShown(); }, kWaitMs));
        }

        // Moving the window.
        d->ShowBubbleTip(kName, kMessage);
        ASSERT_TRUE(d->IsBubbleTipShown());
        int x, y;
        d->GetWindowPosPixels(&x, &y);
        int w, h;
        d->GetWindowSizePixels(&w, &h);
        d->SetWindowRect(x + 40, y + 30, w, h);
        EXPECT_TRUE(PumpUntil([&] { return !d->IsBubbleTipShown(); }, kWaitMs));

        // An unknown id hides the tip and shows nothing.
        d->ShowBubbleTip(kName, kMessage);
        d->ShowBubbleTip(999, kMessage);
        EXPECT_FALSE(d->IsBubbleTipShown());
    };
    RunReadyDialog(dialog, 300, 160);
    EXPECT_TRUE(inspected);
}

// The tip's panel as X shows it lies within the window's frame.
bool TipInsideItsWindow(LWindow* window, std::string* where) {
    GdkWindow* panel = gtk_widget_get_window(GTK_WIDGET(TipOf(window)->GetPanel()));
    GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(window)));
    if (!panel || !top) return false;
    GdkRectangle tip, frame;
    gdk_window_get_frame_extents(panel, &tip);
    gdk_window_get_frame_extents(top, &frame);
    *where = "tip " + std::to_string(tip.x) + "," + std::to_string(tip.y) + " " + std::to_string(tip.width) + "x" +
             std::to_string(tip.height) + " in window " + std::to_string(frame.x) + "," + std::to_string(frame.y) +
             " " + std::to_string(frame.width) + "x" + std::to_string(frame.height);
    return tip.x >= frame.x && tip.y >= frame.y && tip.x + tip.width <= frame.x + frame.width &&
           tip.y + tip.height <= frame.y + frame.height;
}

// A tip at a narrow field by the window's left edge, and one at a point there after a
// tip whose centred place would stand past that edge (as a grid's cell tips do): both lie
// inside the window, their arrow still at the field or point.
TEST(BubbleTip, ATipByTheWindowsLeftEdgeStaysInsideIt) {
    const char kLong[] = "マイナスの品目数を入力することはできません。";
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateTextInputAtRect(kName, LEditFlags(), 4, 20, 40);
        d->CreateTextInputAtRect(kOther, LEditFlags(), 150, 60, 200);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        WaitUntilManaged(GtkWindowOf(d));
        std::string where;
        SendFocusChange(GtkWindowOf(d), true);
        d->ShowBubbleTip(kName, kLong);
        ASSERT_TRUE(d->IsBubbleTipShown());
        EXPECT_TRUE(PumpUntil([&] { return TipInsideItsWindow(d, &where); }, kWaitMs)) << where;
        // Under the field, leaning right: its arrow at the top left, by the field.
        EXPECT_EQ(TipOf(d)->GetPlace(), 0);
        EXPECT_EQ(TipOf(d)->GetView().GetArrowSide(), 3);

        // A centred tip first, then one at a point 10 pixels from the left edge.
        d->ShowBubbleTip(kOther, kMessage);
        ASSERT_EQ(TipOf(d)->GetPlace(), 1);
        int x, y;
        d->GetWindowPosPixels(&x, &y);
        d->ShowOwnBubbleTip(kLong, x + 10, y + d->GetTitleBarHeight() + 60);
        ASSERT_TRUE(d->IsBubbleTipShown());
        EXPECT_TRUE(PumpUntil([&] { return TipInsideItsWindow(d, &where); }, kWaitMs)) << where;
    };
    RunReadyDialog(dialog, 400, 160);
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
// Whatever takes the window away from the user takes its tips with it, with or without
// a window manager: nothing of them may stay mapped over the window (a tip over a window
// that gets no input never goes away by itself).
TEST(BubbleTip, NoTipStaysWhenTheWindowLosesTheUser) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateTextInputAtRect(kName, LEditFlags(), 20, 20, 200);
        d->CreateTextInputAtRect(kOther, LEditFlags(), 20, 60, 200);
        d->SetControlToolTip(kName, "ここに名前を入れます");
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        WaitUntilManaged(GtkWindowOf(d));
        ASSERT_TRUE(NoPopupsStay());
        struct Case {
            const char* what;
            std::function<void()> act;  // checks while the window is away
        } cases[] = {
            {"a dialog runs over the window",
             [] {
                 ReadyDialog inner;
                 inner.inspect = [](ReadyDialog* in) {
                     EXPECT_TRUE(NoPopupsStay());
                     // The pointer resting on the field again shows nothing now.
                     MovePointer(in, -30, -30);
                     PumpFor(1500);
                     EXPECT_TRUE(MappedPopups().empty());
                 };
                 RunReadyDialog(inner, 100, 60);
             }},
            {"a message box opens",
             [d] {
                 AnswerWhenShown(LCocoaCurrentMessageBox, [](GtkWindow* box) {
                     EXPECT_TRUE(NoPopupsStay());
                     SendKeyTo(box, GDK_KEY_Return);
                 });
                 d->MessageBoxInfo("完了しました", "送信");
             }},
            {"a file chooser opens",
             [d] {
                 AnswerWhenShown(LCocoaCurrentFileChooser, [](GtkWindow* chooser) {
                     EXPECT_TRUE(NoPopupsStay());
                     PressResponse(chooser, GTK_RESPONSE_CANCEL);
                 });
                 char path[260] = "";
                 ShowChooseFolderDialog(d->GetViewHandle(), "フォルダを選択", "/tmp", path);
             }},
            {"the window is hidden",
             [d] {
                 d->Show(false);
                 EXPECT_TRUE(NoPopupsStay());
                 d->Show(true);
                 WaitUntilManaged(GtkWindowOf(d));
             }},
        };
        for (const Case& c : cases) {
            ASSERT_TRUE(ShowBothTips(d, 60, 30, kOther)) << c.what;
            c.act();
            EXPECT_TRUE(NoPopupsStay()) << c.what;
        }
        // Closing the window with both shown.
        ASSERT_TRUE(ShowBothTips(d, 60, 30, kOther));
    };
    RunReadyDialog(dialog, 300, 160);
    EXPECT_TRUE(inspected);
    EXPECT_TRUE(NoPopupsStay());
}

// Without a compositor nothing is see-through: the bubble's window is cut to its
// outline, so the corner beside the arrow shows the window below, not black.
TEST(BubbleTip, TheArrowsCornerShowsWhatLiesBelow) {
    ReadyDialog dialog;
    dialog.init = [](ReadyDialog* d) { d->CreateTextInputAtRect(kName, LEditFlags(), 20, 20, 200); };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        SendFocusChange(GtkWindowOf(d), true);
        d->ShowBubbleTip(kName, kMessage);
        ASSERT_TRUE(PumpUntil([] { return MappedPopups().size() == 1; }, kWaitMs));
        LCocoaTooltipImpl* tip = TipOf(d);
        ASSERT_EQ(tip->GetView().GetArrowSide(), 1);
        GdkWindow* panel = gtk_widget_get_window(GTK_WIDGET(tip->GetPanel()));
        int x = 0, y = 0;
        gdk_window_get_origin(panel, &x, &y);
        // The window below and the cut are drawn when the X server gets to them.
        int r = 0, g = 0, b = 0;
        EXPECT_TRUE(PumpUntil(
            [&] {
                GdkPixbuf* corner = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x + 1, y + 1, 1, 1);
                if (!corner) return false;
                const guchar* p = gdk_pixbuf_get_pixels(corner);
                r = p[0], g = p[1], b = p[2];
                g_object_unref(corner);
                return r + g + b > 3 * 200;
            },
            kWaitMs))
            << r << "," << g << "," << b;
    };
    RunReadyDialog(dialog, 300, 160);
    EXPECT_TRUE(inspected);
}
}  // namespace
