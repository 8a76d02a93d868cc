/*
 * Checks that the end of a real child process makes a watcher's signal readable, and that a
 * process already gone is reported through the monitor instead. Each test spawns a short sleep,
 * starts the watcher on its pid with a monitor that keeps the shown text, then looks at the
 * watcher's state, its signal and that text. The tests reap the child themselves with waitpid.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LProcessWatcher.h"
#include "framework/core/LSignalObject.h"

extern char** environ;

namespace {

class MessageMonitor : public LPlainTaskMonitor {
public:
    std::string message;
    void ShowMessage(const char* text) override { message = text; }
};

pid_t Spawn(const char* seconds) {
    pid_t pid = 0;
    const char* argv[] = {"sleep", seconds, nullptr};
    EXPECT_EQ(posix_spawnp(&pid, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    return pid;
}

TEST(ProcessWatcher, SignalsWhenTheProcessEnds) {
    MessageMonitor monitor;
    pid_t pid = Spawn("0.2");
    LProcessWatcher watcher;
    watcher.Start(&monitor, "/opt/tools/Viewer.app", pid);
    ASSERT_FALSE(watcher.IsNotRunning());
    // A timeout of 0 only looks: the signal must not be readable while the 0.2 second sleep still
    // runs.
    EXPECT_EQ(LPollReadable(watcher.GetSignal().ReadFd(), 0), 0);
    EXPECT_EQ(monitor.WaitForDescriptor(watcher.GetSignal(), 5000), kWaitReady);
    EXPECT_TRUE(monitor.message.empty());
    waitpid(pid, nullptr, 0);
    watcher.Stop();
    EXPECT_EQ(watcher.GetSignal().ReadFd(), -1);
}

TEST(ProcessWatcher, AProgramNotRunningIsReportedWithItsTitle) {
    MessageMonitor monitor;
    pid_t pid = Spawn("0");
    waitpid(pid, nullptr, 0);  // gone and reaped: no such process any more
    LProcessWatcher watcher;
    watcher.Start(&monitor, "/opt/tools/Viewer.app", pid);
    EXPECT_TRUE(watcher.IsNotRunning());
    EXPECT_EQ(monitor.message, "Viewerは実行されていません。");
}

}  // namespace
