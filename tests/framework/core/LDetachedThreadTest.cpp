#include <gtest/gtest.h>

#include <atomic>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LPlainTaskMonitor.h"

namespace {

std::atomic<int> g_deleted{0};

// Ends on its own when `go` is set (when it waits for it), else only on a stop.
class Worker : public LDetachedThread {
public:
    Worker(const LSignalObject& go, bool waitsForGo) : m_go(go), m_waitsForGo(waitsForGo) {}
    ~Worker() override {
        Stop();
        g_deleted++;
    }

protected:
    void Run() override {
        if (m_waitsForGo) WaitForDescriptorForever(m_go);
        else WaitForStop();
    }

private:
    const LSignalObject& m_go;
    bool m_waitsForGo;
};

constexpr int kThreads = 50;

TEST(LDetachedThreadTest, StopAllRacingThreadsThatFinishOnTheirOwnDeletesEachOnce) {
    for (int round = 0; round < 5; round++) {
        g_deleted = 0;
        LSignalObject go;
        LDetachedThreadList list;
        for (int i = 0; i < kThreads; i++) {
            Worker* w = new Worker(go, i % 2 == 0);
            list.Add(w);
            ASSERT_EQ(w->Start(&list, 20), 0);
        }
        EXPECT_EQ(list.Count(), static_cast<size_t>(kThreads));
        go.Signal();  // half of them end now, while StopAll walks the list
        list.StopAll();
        EXPECT_EQ(list.Count(), 0u);
        // Self-deleting threads may still be inside their delete: wait for the count.
        for (int waited = 0; g_deleted < kThreads && waited < 5000; waited++) LSleepMs(1);
        EXPECT_EQ(g_deleted, kThreads) << "round " << round;
    }
}

TEST(LDetachedThreadTest, ThreadsThatEndDeleteThemselves) {
    g_deleted = 0;
    LSignalObject go;
    LDetachedThreadList list;
    for (int i = 0; i < 10; i++) {
        Worker* w = new Worker(go, true);
        list.Add(w);
        ASSERT_EQ(w->Start(&list, 20), 0);
    }
    go.Signal();
    for (int waited = 0; g_deleted < 10 && waited < 5000; waited++) LSleepMs(1);
    EXPECT_EQ(g_deleted, 10);
    EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
