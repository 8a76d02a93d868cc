/*
 * Runs small real programs through LShellRunCommand and checks its result and the exit code it
 * hands back. The result is 0 when the program ended or no wait was asked for, 1 when a stop was
 * requested, and 2 when the program couldn't be started or the wait ran out. Programs that outlive
 * the call prove it by creating a mark file, which the tests look for afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LShell.h"
#include "framework/core/LThread.h"
#include "support/TempDir.h"

namespace {

// Looks every 10 ms and once more after the last sleep, so a file that appears during that sleep
// still counts.
bool AppearsWithin(const std::string& path, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (access(path.c_str(), F_OK) == 0) return true;
        LSleepMs(10);
    }
    return access(path.c_str(), F_OK) == 0;
}

// Never started: it only serves as a monitor that can carry a stop request.
class IdleThread : public LThread {
protected:
    void Run() override {}
};

TEST(LShellRunCommandTest, ExitCodeOfAFinishedProgram) {
    LPlainTaskMonitor monitor;
    const char* argv[] = {"/bin/sh", "-c", "exit 3", nullptr};
    int code = 99;
    EXPECT_EQ(LShellRunCommand(monitor, argv, 10000, &code), 0);
    EXPECT_EQ(code, 3);

    const char* fromPath[] = {"sh", "-c", "exit 4", nullptr};
    EXPECT_EQ(LShellRunCommand(monitor, fromPath, 10000, &code), 0);
    EXPECT_EQ(code, 4);

    const char* killed[] = {"/bin/sh", "-c", "kill -9 $$", nullptr};
    // A program ended by a signal has no exit code, so the call succeeds but the code is -1.
    EXPECT_EQ(LShellRunCommand(monitor, killed, 10000, &code), 0);
    EXPECT_EQ(code, -1);

    for (const char* name : {"/nonexistent/program", "no-such-program-here"}) {
        const char* missing[] = {name, nullptr};
        EXPECT_EQ(LShellRunCommand(monitor, missing, 10000, &code), 2) << name;
        EXPECT_EQ(code, -1);
    }
}

TEST(LShellRunCommandTest, TimeoutZeroReturnsAtOnceAndTheProgramRunsToItsEnd) {
    testsupport::TempDir dir;
    std::string mark = dir.Sub("mark");
    std::string script = "sleep 0.2; echo x > '" + mark + "'";
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    LPlainTaskMonitor monitor;
    int code = 99;
    EXPECT_EQ(LShellRunCommand(monitor, argv, 0, &code), 0);
    // Nothing waited for the program, so its exit code isn't known.
    EXPECT_EQ(code, -1);
    // The mark is written only after 0.2 seconds, so its absence shows that the call didn't wait.
    EXPECT_NE(access(mark.c_str(), F_OK), 0);
    EXPECT_TRUE(AppearsWithin(mark, 10000));
}

TEST(LShellRunCommandTest, AProgramThatCannotRunFailsEvenWithoutAWait) {
    testsupport::TempDir dir;
    std::string plainFile = dir.Sub("notes.txt");
    ASSERT_TRUE(testsupport::WriteFile(plainFile, "not a program"));
    const char* missing[] = {"orvanta-no-such-program", nullptr};
    const char* notExecutable[] = {plainFile.c_str(), nullptr};
    LPlainTaskMonitor monitor;
    // A failed start must be reported with a timeout of 0 too, where the call doesn't wait for the
    // program's end.
    for (unsigned timeout : {0u, 5000u}) {
        int code = 99;
        EXPECT_EQ(LShellRunCommand(monitor, missing, timeout, &code), 2) << timeout;
        EXPECT_EQ(code, -1);
        EXPECT_EQ(LShellRunCommand(monitor, notExecutable, timeout, &code), 2) << timeout;
    }
}

TEST(LShellRunCommandTest, TimeoutLeavesTheProgramRunning) {
    testsupport::TempDir dir;
    std::string mark = dir.Sub("mark");
    std::string script = "sleep 0.4; echo x > '" + mark + "'";
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    LPlainTaskMonitor monitor;
    int code = 99;
    // 20 ms run out long before the 0.4 second sleep ends. The mark found below shows that the
    // program was left to finish and not killed.
    EXPECT_EQ(LShellRunCommand(monitor, argv, 20, &code), 2);
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(AppearsWithin(mark, 10000));
}

TEST(LShellRunCommandTest, StopRequestEndsTheWait) {
    IdleThread monitor;
    // Requested before the call, so the wait must end on it and not on the program's end or the 10
    // second limit.
    monitor.RequestStop();
    const char* argv[] = {"/bin/sleep", "0.2", nullptr};
    int code = 99;
    EXPECT_EQ(LShellRunCommand(monitor, argv, 10000, &code), 1);
    LSleepMs(300);  // let the program end before the test does
}

TEST(LShellRunCommandTest, ArgumentsNeverReachAShell) {
    testsupport::TempDir dir;
    std::string mark = dir.Sub("pwned");
    // A shell would run touch from either half of this text and create the mark. Passed as a plain
    // argument, it's only printed by echo.
    std::string hostile = "$(touch '" + mark + "'); touch '" + mark + "'";
    const char* argv[] = {"/bin/echo", hostile.c_str(), nullptr};
    LPlainTaskMonitor monitor;
    int code = 99;
    EXPECT_EQ(LShellRunCommand(monitor, argv, 10000, &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_NE(access(mark.c_str(), F_OK), 0);
}

}  // namespace
