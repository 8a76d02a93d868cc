// Commands and messages from worker threads reach windows on the main thread, in
// order, and never reach a window that has gone or a handler that has detached.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/core/LMainLoop.h"
#include "framework/gui/LEmbeddedWindow.h"
#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LWindow.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Records every command and refresh, in order: a command is its id, a refresh -1.
struct RecordingWindow : LWindow {
    std::vector<int> events;
    bool allOnMain = true;
    bool hideOnCommand = false;
    void OnCommand(int id, int extraDetail) override {
        allOnMain &= LMainLoopIsMainThread();
        events.push_back(id);
        if (hideOnCommand) Show(false);
    }
    void UpdateControls() override { events.push_back(-1); }

    bool Open(LViewHandle parent = 0) {
        if (!CreateCocoaWindow(200, 100, kWindowStyleTitled, false, parent)) return false;
        CompleteCreation(kPlacementCentreOnScreen, true);
        PumpUntilIdle();
        events.clear();  // the creation's own refresh and 'wrdy'
        return true;
    }
};

TEST(CommandDelivery, FourWorkersEachArriveInOrderAndEachIsFollowedByARefresh) {
    RecordingWindow window;
    ASSERT_TRUE(window.Open());
    constexpr int kWorkers = 4, kEach = 1000;
    LViewHandle view = window.GetViewHandle();
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; w++)
        workers.emplace_back([view, w] {
            for (int i = 0; i < kEach; i++) LWindow::LWindowPostCommand(view, 100000 * (w + 1) + i, 0);
        });
    for (auto& t : workers) t.join();
    ASSERT_TRUE(PumpUntil([&] { return window.events.size() >= 2u * kWorkers * kEach; }, 10000));
    ASSERT_EQ(window.events.size(), 2u * kWorkers * kEach);
    int next[kWorkers] = {};
    for (size_t i = 0; i < window.events.size(); i += 2) {
        int id = window.events[i];
        ASSERT_GT(id, 0) << "at " << i;
        ASSERT_EQ(window.events[i + 1], -1) << "no refresh after command " << id;
        int w = id / 100000 - 1;
        ASSERT_EQ(id % 100000, next[w]++) << "worker " << w << " out of order";
    }
    EXPECT_TRUE(window.allOnMain);
    window.Destroy();
}

TEST(CommandDelivery, NothingReachesAWindowClosedBeforeDeliveryOrARefreshAfterHiding) {
    RecordingWindow closed;
    ASSERT_TRUE(closed.Open());
    std::thread([&] { closed.PostCommand(7); }).join();
    closed.Destroy();
    PumpUntilIdle();
    EXPECT_TRUE(closed.events.empty());

    RecordingWindow hiding;
    ASSERT_TRUE(hiding.Open());
    hiding.hideOnCommand = true;
    std::thread([&] { hiding.PostCommand(8); }).join();
    // Checked as soon as the command is in: losing key status later refreshes again.
    ASSERT_TRUE(PumpUntil([&] { return !hiding.events.empty(); }, kUserWaitMs));
    EXPECT_EQ(hiding.events, std::vector<int>{8});
    hiding.Destroy();
}

struct SizingHandler : LInterWinMessageHandler {
    std::vector<int64_t> got;
    void OnInterWinMessage(int id, int64_t data1, int64_t data2) override { got = {id, data1, data2}; }
};

TEST(CommandDelivery, WaitingMessagesReachTheHandlerOrAreDroppedOnceItDetached) {
    RecordingWindow window;
    ASSERT_TRUE(window.Open());
    SizingHandler handler;
    handler.Attach(&window);
    LViewHandle view = window.GetViewHandle();

    std::atomic<int> answer{-1};
    std::thread delivered([&] { answer = LInterWinDispatchMessage(view, 5, 1, 2); });
    ASSERT_TRUE(PumpUntil([&] { return answer != -1; }, kUserWaitMs));
    delivered.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(handler.got, (std::vector<int64_t>{5, 1, 2}));

    // The worker posts while the main thread is busy; the handler detaches before the
    // main thread gets to the message.
    handler.got.clear();
    std::atomic<bool> posting{false};
    answer = -1;
    std::thread dropped([&] {
        posting = true;
        answer = LInterWinDispatchMessage(view, 6, 3, 4);
    });
    while (!posting) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    handler.Detach();
    ASSERT_TRUE(PumpUntil([&] { return answer != -1; }, kUserWaitMs));
    dropped.join();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(handler.got.empty());

    // Id -1 is a command for the view's window.
    window.events.clear();
    EXPECT_TRUE(LInterWinDispatchMessage(view, -1, 42, 0));
    EXPECT_EQ(window.events, (std::vector<int>{42, -1}));
    EXPECT_FALSE(LInterWinDispatchMessage(0, -1, 42, 0));
    window.Destroy();
}

struct RecordingPage : LEmbeddedWindow {
    std::vector<int> events;
    void OnCommand(int id, int extraDetail) override { events.push_back(id); }
};

bool Got(const std::vector<int>& events, int id) { return std::find(events.begin(), events.end(), id) != events.end(); }

// A window tells its owner something (stock moved, a sample asked for) by a command:
// it reaches the window it was opened over, or the host a page is embedded in, and
// never the sender itself; a window of its own has nobody to tell.
TEST(CommandDelivery, ACommandForTheOwnerReachesTheWindowItWasOpenedOverOrThePagesHost) {
    RecordingWindow owner;
    ASSERT_TRUE(owner.Open());
    RecordingWindow child;
    ASSERT_TRUE(child.Open(owner.GetViewHandle()));
    child.PostCommandToTarget(31);
    EXPECT_TRUE(PumpUntil([&] { return Got(owner.events, 31); }, kUserWaitMs));

    RecordingPage page;
    ASSERT_TRUE(page.Attach(&owner));
    page.PostCommandToTarget(32);
    EXPECT_TRUE(PumpUntil([&] { return Got(owner.events, 32); }, kUserWaitMs));

    // The owner was opened over nothing: its word reaches no window, itself included.
    owner.PostCommandToTarget(34);
    owner.PostCommand(35);  // delivered after anything posted before it
    ASSERT_TRUE(PumpUntil([&] { return Got(owner.events, 35); }, kUserWaitMs));
    PumpUntilIdle();
    EXPECT_FALSE(Got(owner.events, 34));
    EXPECT_FALSE(Got(child.events, 34));
    EXPECT_FALSE(Got(page.events, 34));
    EXPECT_FALSE(Got(child.events, 31)) << "the sender is not its own owner";
    EXPECT_FALSE(Got(page.events, 32));
    page.Destroy();
    child.Destroy();
    owner.Destroy();
}

}  // namespace
