#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LProcess.h"
#include "framework/core/LSystem.h"
#include "support/TempDir.h"

namespace {

class RecordingMonitor : public LPlainTaskMonitor {
public:
    bool IsStopRequested() override { return stop; }
    void SetStatusText(const char* text, int line) override {
        if (line == 0) status = text;
    }
    bool stop = false;
    std::string status;
};

TEST(LApplicationLaunchAndWait, StartsTheProgramWithSplitArguments) {
    testsupport::TempDir dir;
    RecordingMonitor monitor;
    std::string target = dir.Sub("made by launch");
    std::string arguments = "\"" + target + "\"";
    ASSERT_EQ(LApplicationLaunchAndWait(monitor, "/usr/bin/touch", arguments.c_str(), false), 0);
    EXPECT_EQ(monitor.status, "touchを起動");
    // The program runs on its own: wait for its work to appear (a minute at most: a
    // sanitized process starts slowly on a loaded machine).
    for (int i = 0; i < 6000 && access(target.c_str(), F_OK) != 0; i++) usleep(10000);
    EXPECT_EQ(access(target.c_str(), F_OK), 0);
}

TEST(LApplicationLaunchAndWait, FailuresAndStops) {
    RecordingMonitor monitor;
    EXPECT_EQ(LApplicationLaunchAndWait(monitor, "/nonexistent/Tool", "", false), 2);
    monitor.stop = true;
    EXPECT_EQ(LApplicationLaunchAndWait(monitor, "/usr/bin/true", "", true), 1);
}

TEST(LProcessFindByBundlePath, FindsTheRunningExecutable) {
    RecordingMonitor monitor;
    char own[260];
    ASSERT_TRUE(LProgramGetOwnPath(own));
    pid_t pid = -1;
    EXPECT_TRUE(LProcessFindByBundlePath(monitor, pid, own));
    EXPECT_NE(pid, 0);  // this process, or a sibling test process of the same binary
    EXPECT_FALSE(LProcessFindByBundlePath(monitor, pid, "/nonexistent/Orvanta"));
    EXPECT_EQ(pid, 0);
    monitor.stop = true;
    EXPECT_FALSE(LProcessFindByBundlePath(monitor, pid, own));
}

}  // namespace
