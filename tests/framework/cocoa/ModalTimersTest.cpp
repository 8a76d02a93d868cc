// Timers and queued notifications keep working inside a modal run of a window.
#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LQueuedNotifyDataHandler.h"
#include "framework/core/LTimerMap.h"
#include "framework/gui/LDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

gint64 NowMs() { return g_get_monotonic_time() / 1000; }

// Runs body inside the modal run of a small dialog.
void InsideModalRun(const std::function<void()>& body) {
    struct Dialog : LDialog {
        const std::function<void()>* body;
        void OnWindowReady() override {
            (*body)();
            EndDialog(kCommandOK);
        }
    } dialog;
    dialog.body = &body;
    ASSERT_TRUE(dialog.CreateCocoaWindow(200, 80, kWindowStyleTitled, false, 0));
    EXPECT_TRUE(dialog.RunModal(nullptr, kPlacementCentreOnScreen));
}

struct TimerLog : LTimerReceiver {
    std::vector<std::pair<int, gint64>> fired;
    LTimerMap* rearm = nullptr;
    int rearmTimes = 0;
    void OnTimer(int id) override {
        fired.push_back({id, NowMs()});
        if (rearm && rearmTimes-- > 0) rearm->SetTimer(id, 20);
    }
};

// Generous: the waits end as soon as what they wait for happens; only a loaded machine
// ever comes near them.
constexpr int kWaitMs = 10000;

TEST(ModalTimers, ReArmedKilledAndRepeatingTimersFireAsSet) {
    InsideModalRun([] {
        TimerLog log;
        LTimerMap timers(&log);
        // Set again before the loop could run the first: the timer moves to the later
        // time, whatever the machine's load (timers never fire early).
        timers.SetTimer(5, 30);
        gint64 moved = NowMs();
        timers.SetTimer(5, 150);
        timers.SetTimer(6, 10);
        timers.KillTimer(6);
        timers.KillTimer(9);  // never set
        ASSERT_TRUE(PumpUntil([&] { return !log.fired.empty(); }, kWaitMs));
        PumpFor(30);
        ASSERT_EQ(log.fired.size(), 1u);  // neither the first time of 5 nor the killed 6
        EXPECT_EQ(log.fired[0].first, 5);
        EXPECT_GE(log.fired[0].second - moved, 150);

        log.fired.clear();
        log.rearm = &timers;
        log.rearmTimes = 2;
        timers.SetTimer(7, 10);
        ASSERT_TRUE(PumpUntil([&] { return log.fired.size() >= 3; }, kWaitMs));
        PumpFor(50);
        EXPECT_EQ(log.fired.size(), 3u);  // once, then twice more from OnTimer
        timers.KillAllTimers();
    });
}

struct Notices : LQueuedNotifyDataHandler {
    struct Got {
        uint32_t code;
        bool hadBytes;
        std::string bytes;
        uint64_t lengthOrInt;
        bool operator==(const Got&) const = default;
    };
    std::vector<Got> got;
    void OnNotifyData(uint32_t code, const void* data, uint64_t n) override {
        got.push_back({code, data != nullptr, data ? std::string(static_cast<const char*>(data), n) : "", n});
    }
};

TEST(ModalTimers, NotificationsArriveAsPostedAndNeverAfterDestroy) {
    InsideModalRun([] {
        Notices notices;
        std::thread([&] {
            notices.PostData(7, "abc", 3);
            notices.PostData(7, nullptr, 42);
        }).join();
        EXPECT_TRUE(PumpUntil([&] { return notices.got.size() == 2; }, kWaitMs));
        EXPECT_EQ(notices.got, (std::vector<Notices::Got>{{7, true, "abc", 3}, {7, false, "", 42}}));

        std::thread([&] { notices.PostData(8, "late", 4); }).join();
        notices.Destroy();
        PumpFor(30);
        EXPECT_EQ(notices.got.size(), 2u);
    });
}

}  // namespace
