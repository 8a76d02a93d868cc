/*
 * Exercises the main loop with its timers, posts and queued notifications, and a job that runs on
 * a worker while the main thread waits. The test body itself runs on the main thread, so what a
 * worker queues stays pending until the test turns the loop, through PumpFor, LMainLoopRun or a
 * wait inside MainLoopMonitor. TimerCounter records when timers fire, and the tests compare those
 * counts and times after pumping. MainLoopMonitor and SteppingJob form a pair: the job sleeps and
 * reports through a monitor, and a signal raised by a timer on the main thread ends it early.
 */
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LMainLoop.h"
#include "framework/core/LPollSet.h"
#include "framework/core/LQueuedNotifyDataHandler.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LTaskMonitorRunInThread.h"
#include "framework/core/LThread.h"
#include "framework/core/LThreadQueuedNotify.h"
#include "framework/core/LTimerMap.h"

namespace {

// Monotonic microseconds cut down to whole milliseconds, so setting the wall clock during a run
// can't disturb the measured intervals.
gint64 NowMs() { return g_get_monotonic_time() / 1000; }

// Waits on an empty poll set, so no descriptor can end the wait and the timeout does. Timers and
// queued calls are delivered on the calling thread meanwhile, which is why the tests pump before
// they look at counts.
void PumpFor(int ms) {
    gint64 end = NowMs() + ms;
    LPollSet none;
    LMainLoopWaitForDescriptorsOrStop(&none, static_cast<int>(end - NowMs()), nullptr, nullptr);
}

// Notes the time of each firing. With rearmEveryMs above zero it arms the same id again from
// inside the callback, so map must be set before the first firing; with zero, map is never touched
// and may stay null.
struct TimerCounter : LTimerReceiver {
    std::vector<gint64> fired;
    int rearmEveryMs = 0;
    LTimerMap* map = nullptr;
    void OnTimer(int id) override {
        fired.push_back(NowMs());
        if (rearmEveryMs) map->SetTimer(id, rearmEveryMs);
    }
};

TEST(LTimerMapTest, SetTwiceWithOneIdFiresOnceAtTheLaterTime) {
    TimerCounter target;
    LTimerMap map(&target);
    gint64 start = NowMs();
    map.SetTimer(7, 30);
    // Setting id 7 again replaces the pending 30 ms timer instead of adding a second one. If both
    // were kept, fired would hold two entries; if the first won, its time would lie near 30, below
    // the 120 checked here.
    map.SetTimer(7, 120);
    PumpFor(300);
    ASSERT_EQ(target.fired.size(), 1u);
    EXPECT_GE(target.fired[0] - start, 120);
    map.SetTimer(7, 10);  // a fired timer is armed again by the next SetTimer
    PumpFor(100);
    EXPECT_EQ(target.fired.size(), 2u);
    // Neither id -1 nor the killed id 8 may add a firing, so the count stays at the 2 reached
    // above.
    map.SetTimer(-1, 0);
    map.SetTimer(8, 10);
    map.KillTimer(8);
    PumpFor(60);
    EXPECT_EQ(target.fired.size(), 2u);
}

TEST(LMainLoopTest, PostsFromAnotherThreadRunInOrderOnTheMainThread) {
    struct Log {
        std::vector<int> order;
        bool allOnMain = true;
    } log;
    struct Item {
        Log* log;
        int n;
    };
    std::vector<Item> items;
    // The vector is filled before the thread starts and not changed afterwards. The posts carry
    // pointers to its elements, and a later push_back could move them.
    for (int i = 0; i < 50; i++) items.push_back({&log, i});
    pthread_t poster;
    pthread_create(&poster, nullptr, [](void* p) -> void* {
        auto* v = static_cast<std::vector<Item>*>(p);
        for (auto& item : *v)
            LMainThreadPost([](void* d) {
                Item* it = static_cast<Item*>(d);
                it->log->order.push_back(it->n);
                // Combined with &= so that one call on a wrong thread leaves the flag false for
                // good.
                it->log->allOnMain &= LMainLoopIsMainThread();
                // The last item ends LMainLoopRun. If it overtook others, the loop would quit
                // early and the check for 50 entries would fail.
                if (it->n == 49) LMainLoopQuit();
            }, &item);
        return nullptr;
    }, &items);
    LMainLoopRun();
    pthread_join(poster, nullptr);
    ASSERT_EQ(log.order.size(), 50u);
    for (int i = 0; i < 50; i++) EXPECT_EQ(log.order[i], i);
    EXPECT_TRUE(log.allOnMain);
}

TEST(LMainLoopTest, NotificationsAfterDestroyAreDropped) {
    struct Handler : LQueuedNotifyDataHandler {
        std::vector<std::string> got;
        void OnNotifyData(uint32_t, const void* data, uint64_t length) override {
            // The length sets the end of the text, so the bytes need no terminating zero.
            got.push_back(std::string(static_cast<const char*>(data), length));
        }
    } handler;
    handler.PostData(0, "one", 3);
    handler.PostData(0, "two", 3);
    PumpFor(20);
    // Posted but not pumped before Destroy, so this covers a notification already waiting in the
    // queue, while "late" covers one posted afterwards. Neither may reach got.
    handler.PostData(0, "queued", 6);
    handler.Destroy();
    handler.PostData(0, "late", 4);
    PumpFor(20);
    EXPECT_EQ(handler.got, (std::vector<std::string>{"one", "two"}));
}

TEST(LMainLoopTest, NotificationsCarryBytesOrAnInteger) {
    struct Got {
        uint32_t code;
        bool hadBytes;
        std::string bytes;
        uint64_t lengthOrInt;
    };
    struct Handler : LQueuedNotifyDataHandler {
        std::vector<Got> got;
        void OnNotifyData(uint32_t code, const void* data, uint64_t n) override {
            // A null data pointer means n is the value itself and not a byte count. With n = 42
            // and null data, building the string without this test would read 42 bytes from null.
            got.push_back({code, data != nullptr, data ? std::string(static_cast<const char*>(data), n) : "", n});
        }
    } handler;
    // From a worker: the caller's buffer is gone once PostData returns.
    std::thread worker([&] {
        char text[] = "abc";
        handler.PostData(7, text, 3);
        // Overwrites the buffer right after the call: the handler must still see "abc" and not
        // "Xbc", which proves that PostData took its own copy.
        text[0] = 'X';
        handler.PostData(7, nullptr, 42);  // an integer, never bytes read from null
        handler.PostData(8, nullptr, 0);
    });
    // Joined before pumping, so the three notifications are queued by the time the loop turns.
    worker.join();
    PumpFor(20);
    ASSERT_EQ(handler.got.size(), 3u);
    EXPECT_TRUE(handler.got[0].hadBytes);
    EXPECT_EQ(handler.got[0].bytes, "abc");
    EXPECT_EQ(handler.got[0].lengthOrInt, 3u);
    EXPECT_FALSE(handler.got[1].hadBytes);
    EXPECT_EQ(handler.got[1].lengthOrInt, 42u);
    EXPECT_EQ(handler.got[2].code, 8u);
    EXPECT_EQ(handler.got[2].lengthOrInt, 0u);
}

TEST(LMainLoopTest, ThreadNotifyCallsAtOnceOnTheMainThreadAndLaterFromAWorker) {
    struct Notified : LThreadQueuedNotify {
        int calls = 0;
        bool allOnMain = true;
        void OnNotify() override {
            calls++;
            allOnMain &= LMainLoopIsMainThread();
        }
    } n, marker;
    n.Notify();
    EXPECT_EQ(n.calls, 1);
    // The worker has finished, yet the count stays 1, because its call waits for the main loop and
    // nothing has pumped it since.
    std::thread([&] { n.Notify(); }).join();
    EXPECT_EQ(n.calls, 1);
    // Pumps in 10 ms slices until the call arrives, with 10 seconds as the limit, so a slow
    // machine doesn't fail the test and a fast one doesn't wait.
    for (gint64 end = NowMs() + 10000; n.calls < 2 && NowMs() < end;) PumpFor(10);
    EXPECT_EQ(n.calls, 2);
    // A call still queued at Destroy never arrives: the marker queued after it does.
    std::thread([&] {
        n.Notify();
        marker.Notify();
    }).join();
    n.Destroy();
    for (gint64 end = NowMs() + 10000; marker.calls < 1 && NowMs() < end;) PumpFor(10);
    EXPECT_EQ(marker.calls, 1);
    EXPECT_EQ(n.calls, 2);
    EXPECT_TRUE(n.allOnMain);
    marker.Destroy();
}

// A main-thread monitor without a window: its waits keep the main loop running, the
// way a progress window's modal session does.
class MainLoopMonitor : public LTaskMonitor {
public:
    LSignalObject stopSignal;
    std::string status[2];
    double progress = -1;

    // Turns the loop once without blocking before it looks at the signal, so a timer or post that
    // raises the signal gets its chance even when the job asks without ever sleeping.
    bool IsStopRequested() override {
        LMainLoopIterate(false);
        return stopSignal.IsSignalled();
    }
    // True means the stop signal became ready during the sleep; false means the time passed.
    bool Sleep(unsigned ms) override {
        LPollSet set;
        set.Add(stopSignal.ReadFd());
        return LMainLoopWaitForDescriptorsOrStop(&set, static_cast<int>(ms), nullptr, nullptr) == kWaitReady;
    }
    int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) override {
        LPollSet set;
        set.Add(pair.ReadFd());
        return WaitForDescriptors(&set, timeoutMs);
    }
    // Adds the stop descriptor behind the caller's own, so its index equals the old count: with
    // one descriptor in the set, stop sits at index 1. The set keeps this extra entry on return.
    // When a caller's descriptor and the stop signal are both ready, kWaitStopped wins.
    int WaitForDescriptors(LPollSet* set, int timeoutMs) override {
        uint64_t stopIndex = set->count;
        set->Add(stopSignal.ReadFd());
        if (LMainLoopWaitForDescriptorsOrStop(set, timeoutMs, nullptr, nullptr) != kWaitReady) return kWaitTimeout;
        // Polls again with a zero timeout, so IsReady below judges the present state of the
        // descriptors.
        LPollRetry(set->fds, set->count, 0);
        return set->IsReady(stopIndex) ? kWaitStopped : kWaitReady;
    }
    // There are two status lines, so line must be 0 or 1.
    void SetStatusText(const char* text, int line) override { status[line] = text; }
    void SetProgress(double fraction) override { progress = fraction; }
};

// Reports progress until it is stopped or has done its steps.
struct SteppingJob : LTaskMonitorJob {
    int steps;
    // Atomic because Run sets it while working through the monitor of another thread, and the test
    // reads it on the main thread.
    std::atomic<bool> sawStop{false};
    explicit SteppingJob(int n) : steps(n) {}
    int Run(LTaskMonitor& monitor) override {
        monitor.SetStatusText("デコード中", 0);
        for (int i = 1; i <= steps; i++) {
            if (monitor.Sleep(5)) {
                // Stopping gives 1 and finishing gives 0, which the tests expect back from
                // LTaskMonitorRunInThread.
                sawStop = true;
                return 1;
            }
            monitor.SetProgress(static_cast<double>(i) / steps);
        }
        return 0;
    }
};

TEST(LTaskMonitorRunInThreadTest, MainLoopTimerKeepsFiringWhileTheWorkerRuns) {
    TimerCounter ticks;
    LTimerMap map(&ticks);
    ticks.map = &map;
    ticks.rearmEveryMs = 10;
    map.SetTimer(1, 10);
    MainLoopMonitor caller;
    // Forty sleeps of 5 ms take about 200 ms, room for many 10 ms ticks. Asking for just 3 leaves
    // slack for a busy machine.
    SteppingJob job(40);
    EXPECT_EQ(LTaskMonitorRunInThread(caller, job), 0);
    EXPECT_GE(ticks.fired.size(), 3u);
    EXPECT_EQ(caller.status[0], "デコード中");
    EXPECT_GT(caller.progress, 0.0);
    // The timer arms itself again at each firing, so it is still pending here.
    map.KillAllTimers();
}

TEST(LTaskMonitorRunInThreadTest, StopGivesOneWithTheWaitText) {
    struct Stopper : LTimerReceiver {
        MainLoopMonitor* caller;
        // Runs on the main thread inside the caller's wait, so caller must be set before the timer
        // is armed.
        void OnTimer(int) override { caller->stopSignal.Signal(); }
    } stopper;
    MainLoopMonitor caller;
    stopper.caller = &caller;
    LTimerMap map(&stopper);
    map.SetTimer(1, 40);
    // A million steps of 5 ms would take over 80 minutes, so in practice the job ends through the
    // stop signal raised after 40 ms.
    SteppingJob job(1000000);
    EXPECT_EQ(LTaskMonitorRunInThread(caller, job), 1);
    EXPECT_TRUE(job.sawStop);
    EXPECT_EQ(caller.status[0], kTaskStopWaitText);
}

}  // namespace

// A loop run inside a wait (a box opened by a timer, a test's pump) goes idle although
// the waited descriptor is ready and unread; the wait still sees it afterwards.
TEST(LMainLoopTest, ALoopInsideAWaitGoesIdleWithTheDescriptorReady) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    struct Nested : LTimerReceiver {
        int writeFd = -1;
        // Stays -1 if the timer never ran, becomes 0 or more once it did, and reaches 1000 if the
        // inner loop never went idle. The two checks on turns below tell these cases apart.
        int turns = -1;
        void OnTimer(int) override {
            // The byte makes the waited descriptor ready before the inner loop starts, and nobody
            // reads it, so it remains ready throughout.
            ASSERT_EQ(write(writeFd, "x", 1), 1);
            turns = 0;
            while (g_main_context_iteration(nullptr, FALSE) && turns < 1000) turns++;
        }
    } nested;
    nested.writeFd = pipeFds[1];
    LTimerMap timers(&nested);
    timers.SetTimer(1, 10);
    LPollSet set;
    set.Add(pipeFds[0]);
    EXPECT_EQ(LMainLoopWaitForDescriptorsOrStop(&set, 10000, nullptr, nullptr), 0);
    EXPECT_GE(nested.turns, 0);
    EXPECT_LT(nested.turns, 1000);
    timers.KillAllTimers();
    close(pipeFds[0]);
    close(pipeFds[1]);
}
