/*
 * Checks the stop, wait and restart rules of threads, and the signal objects, poll sets, progress
 * scaling and thread names around them. StepThread carries most cases: its fields are set before
 * Start, Run picks one kind of wait from them, and the result is read after the thread has
 * finished. Several waits are called straight from the test's own thread on a StepThread that was
 * never started, which works because the stop request does not depend on a running thread.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <string>
#include <thread>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LPollSet.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LThread.h"
#include "framework/core/LThreadNames.h"

namespace {

// The monotonic clock keeps the measured spans right when the system time is changed.
int64_t NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Runs a caller-given step on the thread, then waits for its stop.
class StepThread : public LThread {
public:
    // Run uses the members of this class, so the thread must be stopped here, before they are
    // destroyed; the base destructor would run too late.
    ~StepThread() override { Stop(); }
    std::atomic<int> runs{0};
    std::atomic<int> result{-1};
    LSignalObject* awaited = nullptr;
    bool emptySet = false;
    int timeoutMs = -1;
    LSignalObject entered;

    void WaitUntilFinished() {
        while (IsRunning()) LPlainTaskMonitor().Sleep(1);
    }

protected:
    void Run() override {
        // The count goes up before the signal, so whoever waits on entered is sure to see it.
        runs++;
        entered.Signal();
        if (emptySet) {
            LPollSet set;
            result = WaitForDescriptors(&set, timeoutMs);
        } else if (awaited) {
            result = WaitForDescriptor(*awaited, timeoutMs);
        } else {
            WaitForStop();
        }
    }
};

TEST(LSignalObjectTest, StaysSetUntilDrained) {
    LSignalObject s;
    EXPECT_FALSE(s.IsSignalled());
    s.Signal();
    s.Signal();
    EXPECT_TRUE(s.IsSignalled());
    // A wait does not use up the signal; only Drain clears it, and one Drain clears both Signal
    // calls.
    EXPECT_TRUE(s.Wait(0));
    EXPECT_TRUE(s.IsSignalled());
    s.Drain();
    EXPECT_FALSE(s.IsSignalled());
    EXPECT_FALSE(s.Wait(10));
}

TEST(LThreadTest, StopOnNeverStartedThreadReturnsAtOnce) {
    StepThread t;
    int64_t start = NowMs();
    t.Stop();
    EXPECT_LT(NowMs() - start, 1000);
    EXPECT_EQ(t.runs, 0);
    // The request stays set although there was no thread to stop.
    EXPECT_TRUE(t.IsStopRequested());
}

TEST(LThreadTest, StopWhenBothStopAndDescriptorAreReadyGivesStopped) {
    LSignalObject data;
    data.Signal();
    StepThread t;
    t.RequestStop();
    // The descriptor is ready too, but the stop wins, both when polling and with a timeout.
    EXPECT_EQ(t.WaitForDescriptor(data, 0), kWaitStopped);
    EXPECT_EQ(t.WaitForDescriptor(data, 1000), kWaitStopped);
}

TEST(LThreadTest, WaitForDescriptorResults) {
    StepThread t;
    LSignalObject data;
    EXPECT_EQ(t.WaitForDescriptor(data, 0), kWaitTimeout);
    data.Signal();
    EXPECT_EQ(t.WaitForDescriptor(data, 0), kWaitReady);
}

TEST(LThreadTest, EmptySetWaitsOnlyForStopOrTimeout) {
    {
        StepThread t;
        t.emptySet = true;
        t.timeoutMs = 30;
        t.Start(20);
        t.WaitUntilFinished();
        EXPECT_EQ(t.result, kWaitTimeout);
    }
    {
        StepThread t;
        t.emptySet = true;
        t.timeoutMs = -1;
        t.Start(20);
        t.Stop();  // returns only because the stop ended the forever wait
        EXPECT_EQ(t.result, kWaitStopped);
    }
    LPlainTaskMonitor plain;
    LPollSet set;
    int64_t start = NowMs();
    // A plain monitor has no stop to wait for, so an empty set with no time limit must return at
    // once or it would hang forever.
    EXPECT_EQ(plain.WaitForDescriptors(&set, -1), kWaitTimeout);
    EXPECT_LT(NowMs() - start, 1000);
}

TEST(LThreadTest, StopAppendsItsEntryToTheSet) {
    StepThread t;
    LSignalObject a, b;
    LPollSet set;
    set.Add(a.ReadFd());
    set.Add(b.ReadFd());
    b.Signal();
    EXPECT_EQ(t.WaitForDescriptors(&set, 0), kWaitReady);
    // The wait added its own stop entry to the two descriptors and left it there, so the set is
    // cleared before it is used again.
    EXPECT_EQ(set.count, 3u);
    set.Clear();
    set.Add(a.ReadFd());
    t.RequestStop();
    EXPECT_EQ(t.WaitForDescriptors(&set, 0), kWaitStopped);
}

TEST(LThreadTest, SecondStartWhileRunningChangesNothingAndRestartWorks) {
    StepThread t;
    t.Start(20);
    int id = t.GetThreadId();
    EXPECT_GT(id, 0);
    t.Start(8);
    EXPECT_EQ(t.GetThreadId(), id);
    // Without this wait the new thread might not have reached Run yet, and the count could still
    // be 0.
    EXPECT_TRUE(t.entered.Wait(-1));
    EXPECT_EQ(t.runs, 1);
    t.Stop();
    EXPECT_FALSE(t.IsRunning());
    t.Start(20);  // drains the old stop request, runs again
    EXPECT_TRUE(t.IsRunning());
    t.Stop();
    EXPECT_EQ(t.runs, 2);
}

TEST(LThreadTest, SleepEndsOnStop) {
    StepThread t;
    EXPECT_FALSE(t.Sleep(1));
    t.RequestStop();
    // Sleep gives true only when a stop ended it; with this length, the test would otherwise not
    // finish.
    EXPECT_TRUE(t.Sleep(UINT32_MAX));
}

class RecordingMonitor : public LPlainTaskMonitor {
public:
    std::string text[3];
    double progress = -1;
    void SetStatusText(const char* t, int line) override { text[line] = t; }
    void SetProgress(double p) override { progress = p; }
};

TEST(LSubProgressTest, ScalesProgressAndMovesTextOneLineDown) {
    RecordingMonitor parent;
    LSubProgress sub(&parent, 0.5, 0.25);
    sub.SetProgress(0.5);
    // The sub-range starts at 0.5 and is 0.25 wide, so half of it gives 0.5 + 0.5 * 0.25 = 0.625.
    EXPECT_DOUBLE_EQ(parent.progress, 0.625);
    ProgressSetTextF(sub, 0, "%d件", 3);
    EXPECT_EQ(parent.text[1], "3件");
}

TEST(LThreadNamesTest, TheTagEndsWithTheThreadsLastThreeDigitsLastFirst) {
    std::string tag, untagged = "-";
    int id = 0;
    // A new thread is needed because it starts without a name entry, which the first step relies
    // on.
    std::thread worker([&] {
        // A thread without an entry is left alone.
        SetCurrentThreadTag("WD");
        untagged = LThreadFindNameEntry() ? "entry" : "";
        LThreadRegisterName("work");
        SetCurrentThreadTag("WD");
        id = LThreadCurrentId();
        if (LThreadNameEntry* entry = LThreadFindNameEntry()) tag = entry->tag;
    });
    worker.join();
    EXPECT_EQ(untagged, "");
    // For an id of 12345 the tag is "WD543".
    EXPECT_EQ(tag, "WD" + std::to_string(id % 10) + std::to_string(id / 10 % 10) + std::to_string(id / 100 % 10));
}

}  // namespace
