// Progress tasks run on the main thread under their window: Cancel during a sleep,
// descriptor waits, nesting, the cancel confirmation, status lines and bar, refusal
// over a window being refitted, and what other windows receive meanwhile.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LPollSet.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down, from a clock that is not moved by changes to the system time.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A task whose work the test supplies.
struct ScriptedTask : LProgressTask {
    // Without work the task answers 0 at once. ran records whether Run was reached at all, which a
    // result of 0 alone could not tell.
    std::function<int(ScriptedTask*)> work;
    bool ran = false;
    explicit ScriptedTask(const char* title = "処理中") : LProgressTask(title) {}
    int Run() override {
        ran = true;
        return work ? work(this) : 0;
    }
};

struct ScriptedCancellableTask : LCancellableProgressTask {
    std::function<int(ScriptedCancellableTask*)> work;
    ScriptedCancellableTask() : LCancellableProgressTask("送信", "送信を中止しますか?") {}
    // Unlike ScriptedTask there is no fallback: work must be set before Execute, since calling an
    // empty std::function throws.
    int Run() override { return work(this); }
};

// Runs fn on the main loop after ms, from a timer of its own.
struct Later : LTimerReceiver {
    std::function<void()> fn;
    LTimerMap timers{this};
    Later(int ms, std::function<void()> f) : fn(std::move(f)) { timers.SetTimer(1, unsigned(ms)); }
    void OnTimer(int) override {
        // Stopped before fn runs, so a loop turned inside fn can't bring the same timer round
        // again.
        timers.KillTimer(1);
        fn();
    }
};

// Answers the next message box with the button of response (1 first, 2 second).
void AnswerMessageBoxWith(int response) {
    AnswerWhenShown(LCocoaCurrentMessageBox,
                    [response](GtkWindow* box) { EXPECT_TRUE(PressResponse(box, response)); });
}

bool CancelEnabled(LProgressTask* task) { return task->GetProgressWindow().IsControlEnabled(kCommandCancel); }
}  // namespace

TEST(ModalProgress, CancelDuringASleepEndsItAtTheNextTurnAndDisablesTheButton) {
    ScriptedTask task;
    bool disabledAtOnce = false, slept = false;
    long long elapsed = 0;
    task.work = [&](ScriptedTask* t) {
        // Fires 200 ms into the 5000 ms sleep below. It is a local of the work so that it outlives
        // that sleep.
        Later click(200, [&] {
            EXPECT_TRUE(ClickControl(&t->GetProgressWindow(), kCommandCancel));
            // Read straight after the click, while Sleep is still on the stack, so the button has
            // to be disabled by the click itself and not by the end of the task.
            disabledAtOnce = !CancelEnabled(t);
        });
        auto start = Clock::now();
        // Sleep answers true when a stop was requested; the elapsed time then shows that it ended
        // early and did not sit out its 5 seconds.
        slept = t->Sleep(5000);
        elapsed = MsSince(start);
        return 7;
    };
    // A cancelled task still returns what its work returned: 7 passes through unchanged.
    EXPECT_EQ(task.Execute(0), 7);
    EXPECT_TRUE(slept);
    EXPECT_TRUE(disabledAtOnce);
    EXPECT_LT(elapsed, 4000);
    EXPECT_FALSE(task.GetProgressWindow().IsAlive());
}

TEST(ModalProgress, DescriptorWaitsAnswerReadyTimeoutOrStopped) {
    ScriptedTask task;
    task.work = [](ScriptedTask* t) {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        // The byte written to one end makes the other end readable, so the first wait is answered
        // at once.
        EXPECT_EQ(write(fds[1], "x", 1), 1);
        EXPECT_EQ(t->WaitForDescriptor(LDescriptorPair(fds[0], -1), 1000), kWaitReady);
        // With no descriptors in the set nothing can become ready, which leaves only the time-out.
        // The check allows 5 ms less than the 100 asked for.
        LPollSet empty;
        auto start = Clock::now();
        EXPECT_EQ(t->WaitForDescriptors(&empty, 100), kWaitTimeout);
        EXPECT_GE(MsSince(start), 95);
        t->OnCancel();
        // The byte was never read, so the descriptor is still ready, yet the answer is
        // kWaitStopped: a requested stop wins over readiness. It also ends a wait that was given
        // -1 as its time.
        EXPECT_EQ(t->WaitForDescriptor(LDescriptorPair(fds[0], -1), -1), kWaitStopped);
        EXPECT_TRUE(t->IsStopRequested());
        close(fds[0]);
        close(fds[1]);
        return 1;
    };
    EXPECT_EQ(task.Execute(0), 1);
}

TEST(ModalProgress, StatusLinesAndTheBar) {
    ScriptedTask task;
    task.work = [](ScriptedTask* t) {
        LWindow& w = t->GetProgressWindow();
        t->SetStatusText("請求書を記録中", 0);
        t->SetStatusText("2 / 5", 1);
        t->SetStatusText("無視", 2);
        char text[260];
        w.GetControlText(kProgressStatusLine0Id, text);
        EXPECT_STREQ(text, "請求書を記録中");
        w.GetControlText(kProgressStatusLine1Id, text);
        EXPECT_STREQ(text, "2 / 5");
        EXPECT_FALSE(w.HasControl(kProgressExtraLineId));
        t->SetProgress(0.4);
        EXPECT_DOUBLE_EQ(w.GetWindowManager()->GetControlValue(kProgressBarId, LControlValue::Value), 0.4);
        t->BeginIndeterminateProgress();
        // The indeterminate state is read as a control value of its own, 1 between Begin and End
        // and 0 afterwards.
        EXPECT_EQ(w.GetWindowManager()->GetControlValue(kProgressBarId, LControlValue::Indeterminate), 1);
        t->EndIndeterminateProgress();
        EXPECT_EQ(w.GetWindowManager()->GetControlValue(kProgressBarId, LControlValue::Indeterminate), 0);
        EXPECT_TRUE(w.HasControl(kProgressImageId));
        EXPECT_TRUE(w.HasControl(kProgressNoticeId));
        int width, height;
        w.GetClientSizePixels(&width, &height);
        // The width is 55 average characters rounded to the nearest pixel: at 7.25 pixels each
        // that is 398.75, so 399.
        EXPECT_EQ(width, int(55 * w.GetCharWidthPx() + 0.5f));
        return 0;
    };
    task.Execute(0);
}

TEST(ModalProgress, NestedTasksKeepTheMainMenuGreyUntilTheOuterEnds) {
    GtkWidget* bar = LCocoaMenuImpl::CreateMenuBar("MainMenu");
    GtkWidget* file = LCocoaMenuImpl::CreateMenu("ファイル", nullptr);
    GtkWidget* title = LCocoaMenuImpl::AddSubmenu(bar, "ファイル", file);
    LMainMenuSet(reinterpret_cast<LMenuRef>(bar));
    // The sensitivity of the menu's title in the bar stands for the whole main menu being enabled.
    auto barEnabled = [&] { return gtk_widget_get_sensitive(title); };
    std::vector<uint64_t> levels;
    ScriptedTask outer("外側");
    // The level counts the tasks that are running: 1 in the outer, 2 in the inner, 1 again after
    // it and 0 at the end. The menu must stay grey when the inner task ends and come back only at
    // 0.
    outer.work = [&](ScriptedTask*) {
        levels.push_back(LMainMenuModalLevel());
        ScriptedTask inner("内側");
        inner.work = [&](ScriptedTask*) {
            levels.push_back(LMainMenuModalLevel());
            return 0;
        };
        inner.Execute(0);
        levels.push_back(LMainMenuModalLevel());
        EXPECT_FALSE(barEnabled());
        return 0;
    };
    outer.Execute(0);
    EXPECT_EQ(levels, (std::vector<uint64_t>{1, 2, 1}));
    EXPECT_EQ(LMainMenuModalLevel(), 0u);
    EXPECT_TRUE(barEnabled());
    // The bar is taken out of use as main menu before it is released, so no later task would try
    // to grey a menu that is gone.
    LMainMenuSet(nullptr);
    LCocoaMenuImpl::ReleaseMenu(file);
    LCocoaMenuImpl::ReleaseMenu(bar);
}

TEST(ModalProgress, ACancellableTaskAsksAndOnlyStopStops) {
    ScriptedCancellableTask task;
    // Each flag starts at the opposite of what is expected, so a work function that never ran
    // fails the test.
    bool afterContinue = true, enabledAfterContinue = false, afterStop = false;
    task.work = [&](ScriptedCancellableTask* t) {
        AnswerMessageBoxWith(2);  // "続行"
        t->GetProgressWindow().SendCommandToSelf(kCommandCancel);
        afterContinue = t->IsStopRequested();
        // After the user chose to continue, the button must be usable again, or the task could not
        // be cancelled a second time.
        enabledAfterContinue = CancelEnabled(t);
        AnswerMessageBoxWith(1);  // "中止する"
        // SendCommandToSelf returns after the confirmation was answered, which is why the stop
        // flag can be read on the next line.
        t->GetProgressWindow().SendCommandToSelf(kCommandCancel);
        afterStop = t->IsStopRequested();
        return 0;
    };
    task.Execute(0);
    EXPECT_FALSE(afterContinue);
    EXPECT_TRUE(enabledAfterContinue);
    EXPECT_TRUE(afterStop);
}

TEST(ModalProgress, AParentBeingRefittedRefusesTheTask) {
    ReadyDialog parent;
    int result = -1;
    bool ran = true;
    parent.inspect = [&](ReadyDialog* d) {
        // Switching off resize notification is what marks the window as being refitted. Execute
        // then returns 0 without calling Run, and the notification is switched on again before the
        // dialog carries on.
        d->SetResizeNotify(false);
        ScriptedTask task;
        result = task.Execute(d->GetViewHandle());
        ran = task.ran;
        d->SetResizeNotify(true);
    };
    RunReadyDialog(parent, 300, 100);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(ran);
}

TEST(ModalProgress, OtherWindowsGetTimersAndPostsButNoClicks) {
    struct Parent : ReadyDialog, LTimerReceiver {
        std::vector<int> commands;
        int timerFired = 0;
        LTimerMap timers{this};
        void OnCommand(int id, int extra) override {
            // The ready and OK commands come from running the dialog itself and would blur the
            // comparison, so they are not recorded, but they are still passed on.
            if (id != kCommandWindowReady && id != kCommandOK) commands.push_back(id);
            ReadyDialog::OnCommand(id, extra);
        }
        void OnTimer(int) override { timerFired++; }
        void OnDestroy() override { timers.KillAllTimers(); }
    } parent;
    constexpr int kButton = 400, kWorkerCommand = 401;
    parent.init = [&](ReadyDialog* d) { d->CreatePushButton(kButton, "押す", 16, 16, 96, 24); };
    parent.inspect = [&](ReadyDialog* d) {
        // Proves that ClickControl really reaches this button, so its silence during the task
        // means something.
        ClickControl(d, kButton);  // without a task the click arrives
        EXPECT_EQ(parent.commands, std::vector<int>{kButton});
        parent.commands.clear();
        ScriptedTask task;
        task.work = [&](ScriptedTask* t) {
            parent.timers.SetTimer(1, 50);
            ClickControl(d, kButton);
            std::thread worker([&] { d->PostCommand(kWorkerCommand); });
            // Each Sleep turns the main loop, which is what delivers the timer and the posted
            // command. The loop stops once both have arrived, or after 200 turns of 10 ms, about 2
            // seconds.
            for (int i = 0; i < 200 && (parent.timerFired == 0 || parent.commands.empty()); i++) t->Sleep(10);
            // The thread uses variables of this frame by reference and must be finished before the
            // work returns.
            worker.join();
            return 0;
        };
        task.Execute(d->GetViewHandle());
    };
    RunReadyDialog(parent, 300, 120);
    EXPECT_GE(parent.timerFired, 1);
    // Compared after the dialog has ended: the click made during the task was dropped, not kept
    // for later.
    EXPECT_EQ(parent.commands, std::vector<int>{kWorkerCommand});
}

TEST(ProgressPicture, MatchesItsPicture) {
    ScriptedTask task("請求書を記録しています");
    task.work = [](ScriptedTask* t) {
        t->SetStatusText("請求書 INV-0042 を記録中", 0);
        t->SetProgress(0.4);
        // The status text and the bar have to be drawn before the window is compared with its
        // picture.
        PumpUntilIdle();
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(&t->GetProgressWindow())), "請求書を記録しています");
        // The window offers no close box, so the user can't close it from its title bar while the
        // task runs.
        EXPECT_FALSE(gtk_window_get_deletable(GtkWindowOf(&t->GetProgressWindow())));
        int scale = int(t->GetProgressWindow().GetBackingScale());
        EXPECT_TRUE(MatchesGolden(&t->GetProgressWindow(), scale == 1 ? "progress-window" : "progress-window@2x"));
        return 0;
    };
    task.Execute(0);
}
