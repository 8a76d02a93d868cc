// Modal runs: their result, OK and Cancel refusals, Escape, the close box, a window
// ended while it initialises, waiting for a window to close, and what other windows
// receive while a modal run is up.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <thread>
#include <vector>

#include "framework/core/LTimerMap.h"
#include "framework/gui/LDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// A dialog whose steps the test fills in.
struct ScriptedDialog : LDialog, LTimerReceiver {
    // Hooks left empty are skipped, so a test sets only the steps it needs. They have to be set
    // before Run, since OnInit and OnWindowReady are called in the course of it.
    std::function<void(ScriptedDialog*)> onInit, onReady;
    std::function<void(ScriptedDialog*, int)> onTimer;
    bool okAllowed = true, cancelAllowed = true;
    int closes = 0;
    std::vector<int> commands;
    LTimerMap timers{this};

    void OnInit() override {
        CreateButton(kCommandOK, "OK");
        if (onInit) onInit(this);
    }
    void OnWindowReady() override {
        if (onReady) onReady(this);
    }
    bool OnOK() override { return okAllowed; }
    bool OnCancel() override { return cancelAllowed; }
    void Close() override {
        // Counts how often the window was closed through Close, which tells the close box apart
        // from an end by EndDialog or OK.
        closes++;
        LDialog::Close();
    }
    void OnCommand(int id, int extraDetail) override {
        // Recorded before it is passed on, because the base class may end the dialog while
        // handling it.
        commands.push_back(id);
        LDialog::OnCommand(id, extraDetail);
    }
    void OnTimer(int id) override {
        if (onTimer) onTimer(this, id);
    }
    void OnDestroy() override { timers.KillAllTimers(); }

    bool Run() {
        // A window that could not be created gives false, the same answer as a cancelled run.
        if (!CreateCocoaWindow(300, 120, kWindowStyleTitled | kWindowStyleClosable, false, 0)) return false;
        return RunModal(nullptr, kPlacementCentreOnScreen);
    }
};

void SendDeleteEvent(LWindow* window) {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gdk_event_free drops a reference to the event's window, so one is taken here; otherwise the
    // window would lose a reference it still needs.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(window)))));
    // Handled at once and not queued, so the effect of the close box can be checked right after
    // the call.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

TEST(ModalRun, OnlyOkMakesTheRunTrue) {
    struct Case {
        int endWith;
        bool expected;
    } cases[] = {{kCommandOK, true}, {kCommandCancel, false}, {1234, false}};
    // Ending with any code other than OK answers false: 1234 goes straight to EndDialog and is
    // treated like Cancel.
    for (const Case& c : cases) {
        ScriptedDialog dialog;
        dialog.onReady = [&](ScriptedDialog* d) {
            if (c.endWith == 1234) d->EndDialog(1234);
            else d->SendCommandToSelf(c.endWith);
        };
        EXPECT_EQ(dialog.Run(), c.expected) << c.endWith;
        EXPECT_FALSE(dialog.IsAlive());
    }
}

TEST(ModalRun, RefusedOkAndCancelKeepTheWindow) {
    ScriptedDialog dialog;
    dialog.okAllowed = false;
    dialog.cancelAllowed = false;
    bool aliveAfterRefusals = false;
    dialog.onReady = [&](ScriptedDialog* d) {
        d->SendCommandToSelf(kCommandOK);
        d->SendCommandToSelf(kCommandCancel);
        SendDeleteEvent(d);  // the close box asks OnCancel too
        PumpUntilIdle();
        // Three attempts have been refused by now, and the window must be both alive and still
        // shown. Only then is OK allowed, which lets the run end.
        aliveAfterRefusals = d->IsAlive() && d->IsVisible();
        d->okAllowed = true;
        d->SendCommandToSelf(kCommandOK);
    };
    EXPECT_TRUE(dialog.Run());
    EXPECT_TRUE(aliveAfterRefusals);
    // A refused close box never gets as far as Close, and ending by OK does not pass through it
    // either.
    EXPECT_EQ(dialog.closes, 0);
}

TEST(ModalRun, EndingAWindowStopsItsOwnRunNotTheInnermost) {
    ScriptedDialog outer, inner;
    bool innerResult = true, innerAliveAfterOuterEnded = false;
    inner.onReady = [&](ScriptedDialog* d) {
        // The inner run is nested inside the outer one's onReady, so the outer run can't return
        // yet. Its OK has to be remembered until then, while the inner window goes on.
        outer.EndDialog(kCommandOK);  // the outer run ends once the inner one is done
        // Gives the inner run time to stop wrongly, so that finding it alive afterwards is proof.
        PumpFor(30);
        innerAliveAfterOuterEnded = d->IsAlive();
        d->EndDialog(kCommandCancel);
    };
    outer.onReady = [&](ScriptedDialog*) { innerResult = inner.Run(); };
    EXPECT_TRUE(outer.Run());
    EXPECT_FALSE(innerResult);
    EXPECT_TRUE(innerAliveAfterOuterEnded);
}

TEST(ModalRun, TheCloseBoxEndsTheRunThroughClose) {
    ScriptedDialog dialog;
    dialog.onReady = [](ScriptedDialog* d) { SendDeleteEvent(d); };
    EXPECT_FALSE(dialog.Run());
    // OnCancel allows it here, so the close box reaches Close exactly once and the run answers
    // false.
    EXPECT_EQ(dialog.closes, 1);
}

TEST(ModalRun, EscapeCancelsAModalWindowOnly) {
    ScriptedDialog dialog;
    dialog.onReady = [](ScriptedDialog* d) { EXPECT_TRUE(SendKey(d, GDK_KEY_Escape)); };
    EXPECT_FALSE(dialog.Run());
    EXPECT_EQ(dialog.commands.back(), kCommandCancel);

    // A window that was never run modally does not close by Escape.
    ScriptedDialog modeless;
    ASSERT_TRUE(modeless.CreateCocoaWindow(200, 100, kWindowStyleTitled, false, 0));
    modeless.CompleteCreation(kPlacementCentreOnScreen, true);
    PumpUntilIdle();
    // Drops the commands from creating and showing the window, so what is left can only come from
    // the key.
    modeless.commands.clear();
    EXPECT_TRUE(SendKey(&modeless, GDK_KEY_Escape));
    EXPECT_TRUE(modeless.commands.empty());
    EXPECT_TRUE(modeless.IsAlive());
    // No modal run ends this window, so the test has to destroy it.
    modeless.Destroy();
}

TEST(ModalRun, AWindowEndedWhileItInitialisesRunsNoLoop) {
    ScriptedDialog dialog;
    bool ready = false;
    dialog.onInit = [](ScriptedDialog* d) { d->EndDialog(kCommandOK); };
    dialog.onReady = [&](ScriptedDialog*) { ready = true; };
    // False although the window was ended with OK: the result counts only if the run started.
    EXPECT_FALSE(dialog.Run());
    EXPECT_FALSE(dialog.IsAlive());
    // Drains the loop in case a ready command was still queued; onReady must not be called for a
    // window that has ended.
    PumpUntilIdle();
    EXPECT_FALSE(ready);
}

TEST(ModalRun, WaitForCloseAnswersWhetherTheWindowIsStillOpen) {
    ScriptedDialog closing;
    ASSERT_TRUE(closing.CreateCocoaWindow(200, 100, kWindowStyleTitled, false, 0));
    closing.CompleteCreation(kPlacementCentreOnScreen, true);
    closing.onTimer = [](ScriptedDialog* d, int) { d->EndDialog(kCommandCancel); };
    closing.timers.SetTimer(1, 100);
    gint64 start = g_get_monotonic_time();
    // False means the window closed. The timer ends it after about 100 ms, well inside the 500
    // allowed.
    EXPECT_FALSE(closing.WaitForClose(500));
    gint64 elapsedMs = (g_get_monotonic_time() - start) / 1000;
    EXPECT_GE(elapsedMs, 90);
    EXPECT_LT(elapsedMs, 500);  // it returned when the window closed, not at the time-out

    ScriptedDialog staying;
    ASSERT_TRUE(staying.CreateCocoaWindow(200, 100, kWindowStyleTitled, false, 0));
    staying.CompleteCreation(kPlacementCentreOnScreen, true);
    start = g_get_monotonic_time();
    // True means the window is still open, which can be known only after the full time has passed.
    EXPECT_TRUE(staying.WaitForClose(500));
    EXPECT_GE((g_get_monotonic_time() - start) / 1000, 500);
    staying.Destroy();
}

TEST(ModalRun, OtherWindowsGetNoInputButTheirTimersAndPostedCommands) {
    ScriptedDialog other;
    ASSERT_TRUE(other.CreateCocoaWindow(300, 150, kWindowStyleTitled, false, 0));
    other.CompleteCreation(kPlacementNone, true);
    other.SetWindowRect(0, 0, 300, 150);
    // Gives the button a fixed place and size inside the window, so the synthesised click has a
    // definite target.
    other.MoveControl(kCommandOK, 20, 20, 120, 40);
    PumpUntilIdle();
    // Outside a modal run the click does reach the window.
    other.okAllowed = false;  // keeps it open
    other.commands.clear();
    ASSERT_TRUE(ClickControl(&other, kCommandOK));
    ASSERT_EQ(other.commands, std::vector<int>{kCommandOK});
    other.commands.clear();

    bool fired = false;
    other.onTimer = [&](ScriptedDialog*, int) { fired = true; };
    ScriptedDialog dialog;
    dialog.onReady = [&](ScriptedDialog* d) {
        // The true result tells only that the click was sent. That the window did not receive it
        // is shown by the list of commands at the end.
        EXPECT_TRUE(ClickControl(&other, kCommandOK));
        other.timers.SetTimer(3, 20);
        // The command is posted from another thread, which has finished before the wait begins;
        // delivery is left to the modal loop turned on the next line.
        std::thread([&] { other.PostCommand(4242); }).join();
        EXPECT_TRUE(PumpUntil([&] { return fired && !other.commands.empty(); }, kUserWaitMs));
        d->EndDialog(kCommandOK);
    };
    EXPECT_TRUE(dialog.Run());
    EXPECT_TRUE(fired);
    // Only the posted command is there. A click that had been held back during the run would show
    // up as a second entry.
    EXPECT_EQ(other.commands, std::vector<int>{4242});
    other.Destroy();
}

}  // namespace
