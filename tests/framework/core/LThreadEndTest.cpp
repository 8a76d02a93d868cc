// A thread's end is over when its owner goes on: Stop, StopAll and the end of a
// self-deleting thread leave no thread of ours still in its exit (thread-local
// destructors, the C library's teardown), where a program's end would meet it. The end
// hooks run on the thread before it says it has finished.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LThread.h"

namespace {

// A slow part of a thread's exit, after its Run: the thread-local destructors run there.
// It lingers long enough that an owner not waiting for the true end finds it unfinished.
struct SlowExit {
    std::atomic<int>* ended = nullptr;
    ~SlowExit() {
        if (!ended) return;
        usleep(200000);
        (*ended)++;
    }
};
thread_local SlowExit t_slowExit;

bool TaskExists(int tid) {
    struct stat st{};
    return stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &st) == 0;
}

// The kernel wakes a joiner as the thread lets go of its memory, a moment before it
// takes the thread's entry out of /proc: a joined thread's entry goes soon, not at once.
bool TaskGoes(int tid) {
    for (int i = 0; i < 10000 && TaskExists(tid); i++) LPlainTaskMonitor().Sleep(1);
    return !TaskExists(tid);
}

// Set by the end hook: which threads ran it while they had not said they finished.
thread_local const LSignalObject* t_finished = nullptr;
std::atomic<int> g_hookBeforeFinished{0};
std::atomic<int> g_hookAfterFinished{0};
void RecordEndHook() {
    if (!t_finished) return;
    (t_finished->IsSignalled() ? g_hookAfterFinished : g_hookBeforeFinished)++;
}

class SlowExitThread : public LThread {
public:
    ~SlowExitThread() override { Stop(); }
    std::atomic<int> exited{0};
    std::atomic<int> tid{0};

protected:
    void Run() override {
        tid = LThreadCurrentId();
        t_slowExit.ended = &exited;
        t_finished = &finished;
    }
};

TEST(LThreadEnd, StopReturnsOnceTheThreadsExitIsOverAndTheEndHookRanBeforeFinished) {
    LThreadAddEndHook(RecordEndHook);
    int before = LThreadLiveCount();
    g_hookBeforeFinished = g_hookAfterFinished = 0;
    SlowExitThread t;
    t.Start(20);
    // The work is done at once; the exit lingers.
    while (t.IsRunning()) LPlainTaskMonitor().Sleep(1);
    t.Stop();
    EXPECT_EQ(t.exited, 1) << "Stop returned while the thread was still in its exit";
    EXPECT_TRUE(TaskGoes(t.tid));
    EXPECT_EQ(LThreadLiveCount(), before);
    EXPECT_EQ(g_hookBeforeFinished, 1);
    EXPECT_EQ(g_hookAfterFinished, 0);
    // A restart joins the earlier thread before it makes the next.
    t.Start(20);
    while (t.IsRunning()) LPlainTaskMonitor().Sleep(1);
    t.Start(20);
    EXPECT_EQ(t.exited, 2);
    t.Stop();
    EXPECT_EQ(t.exited, 3);
    EXPECT_EQ(LThreadLiveCount(), before);
}

std::atomic<int> g_detachedExits{0};
std::vector<int> g_detachedIds;
std::atomic<int> g_idCount{0};

// Ends by itself when `go` is set (when it waits for it), else only on a stop; its exit
// lingers either way.
class SlowExitWorker : public LDetachedThread {
public:
    SlowExitWorker(const LSignalObject& go, bool waitsForGo) : m_go(go), m_waitsForGo(waitsForGo) {}
    ~SlowExitWorker() override { Stop(); }

protected:
    void Run() override {
        g_detachedIds[size_t(g_idCount++)] = LThreadCurrentId();
        t_slowExit.ended = &g_detachedExits;
        if (m_waitsForGo) WaitForDescriptorForever(m_go);
        else WaitForStop();
    }

private:
    const LSignalObject& m_go;
    bool m_waitsForGo;
};

TEST(LThreadEnd, StopAllReturnsOnceEveryThreadsExitIsOverAlsoOfThoseThatDeletedThemselves) {
    constexpr int kThreads = 24;
    int before = LThreadLiveCount();
    g_detachedExits = 0;
    g_idCount = 0;
    g_detachedIds.assign(kThreads, 0);
    LSignalObject go;
    {
        LDetachedThreadList list;
        for (int i = 0; i < kThreads; i++) {
            SlowExitWorker* w = new SlowExitWorker(go, i % 2 == 0);
            list.Add(w);
            ASSERT_EQ(w->Start(&list, 20), 0);
        }
        while (g_idCount < kThreads) LPlainTaskMonitor().Sleep(1);
        // Half end and delete themselves now, some while StopAll walks the list.
        go.Signal();
        while (list.Count() > size_t(kThreads / 2)) LPlainTaskMonitor().Sleep(1);
        list.StopAll();
        EXPECT_EQ(g_detachedExits, kThreads) << "StopAll returned while threads were still in their exit";
        for (int id : g_detachedIds) EXPECT_TRUE(TaskGoes(id)) << id;
        EXPECT_EQ(LThreadLiveCount(), before);
    }
    // Threads that ended long before a new one is listed are joined as it is.
    g_detachedExits = 0;
    g_idCount = 0;
    LDetachedThreadList list;
    LSignalObject now;
    now.Signal();
    for (int i = 0; i < 2; i++) {
        SlowExitWorker* w = new SlowExitWorker(now, true);
        list.Add(w);
        ASSERT_EQ(w->Start(&list, 20), 0);
    }
    while (g_detachedExits < 2 || TaskExists(g_detachedIds[0]) || TaskExists(g_detachedIds[1]))
        LPlainTaskMonitor().Sleep(1);
    SlowExitWorker* last = new SlowExitWorker(now, false);
    list.Add(last);
    EXPECT_EQ(LThreadLiveCount(), before) << "the ended threads were not joined";
    ASSERT_EQ(last->Start(&list, 20), 0);
    list.StopAll();
    EXPECT_EQ(LThreadLiveCount(), before);
}

}  // namespace
