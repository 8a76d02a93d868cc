/*
 * Checks starting programs and reading their output, finding programs, looking for running
 * processes, and splitting command lines. Arguments travel as a null-terminated array and not as a
 * shell line, so a shell takes part just where a test names sh itself. Most launches go through
 * Capture, which collects the output, the exit status and whether the start succeeded. The tests
 * run standard tools such as printf, seq and cat, which must be on the path.
 */
#include "framework/core/LProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/LSystem.h"

namespace {

std::string Capture(std::initializer_list<const char*> args, int* status = nullptr, bool* ok = nullptr) {
    // Zeroed so that the entry after the last argument is the null that ends the list; that leaves
    // room for 15 arguments.
    const char* argv[16] = {};
    int i = 0;
    for (const char* a : args) argv[i++] = a;
    LLongString out;
    bool started = LShellCaptureOutput(out, argv, status);
    if (ok) *ok = started;
    return out.GetText();
}

TEST(LShellCaptureOutput, ArgumentsAreNeverShellSyntax) {
    // Starts at a value the program doesn't return, so the 0 below must come from the call.
    int status = -5;
    EXPECT_EQ(Capture({"printf", "%s|", "$(id); rm -rf x", "a b"}, &status), "$(id); rm -rf x|a b|");
    EXPECT_EQ(status, 0);
}

TEST(LShellCaptureOutput, StatusLargeOutputAndClosedInput) {
    int status = 0;
    Capture({"sh", "-c", "exit 3"}, &status);
    EXPECT_EQ(status, 3);

    std::string lines = Capture({"seq", "1", "100000"});
    // One to six digits plus a newline per number: 9*2 + 90*3 + 900*4 + 9000*5 + 90000*6 + 7 =
    // 588895. That is far more than a pipe usually holds, so the output has to be read while seq
    // is still running.
    EXPECT_EQ(lines.size(), 588895u);  // every byte, across many pipe fills
    EXPECT_EQ(lines.substr(lines.size() - 7), "100000\n");

    EXPECT_EQ(Capture({"cat"}), "");  // its input is closed at once, so it ends
}

TEST(LShellCaptureOutput, EndsWithTheProgramEvenWhenAChildKeepsThePipe) {
    // The sleep in the background inherits the output pipe and holds it open for 3 seconds after
    // the shell has exited, so waiting for end of file would mean waiting for the sleep.
    EXPECT_EQ(Capture({"sh", "-c", "exec 2>/dev/null; echo hi; sleep 3 &"}), "hi\n");
}

TEST(LShellCaptureOutput, MissingProgramFails) {
    bool ok = true;
    int status = 0;
    EXPECT_EQ(Capture({"/nonexistent/program"}, &status, &ok), "");
    EXPECT_FALSE(ok);
    // A program that couldn't be started sets the status to -1, replacing the 0 it held before.
    EXPECT_EQ(status, -1);
    const char* empty[] = {nullptr};
    LLongString out;
    EXPECT_FALSE(LShellCaptureOutput(out, empty));
}

TEST(LShellSpawn, HandsOverOnlyFreeSlots) {
    pid_t pid = -1;
    // A slot holding -1 is free and gets a descriptor. Since writeFd isn't free, no write end is
    // handed over, and cat finds its input at an end instead of waiting for it.
    int readFd = -1, writeFd = 12345;  // an occupied slot stays as it was
    const char* argv[] = {"cat", nullptr};
    ASSERT_TRUE(LShellSpawn(pid, readFd, writeFd, argv));
    EXPECT_EQ(writeFd, 12345);
    ASSERT_GE(readFd, 0);
    char buffer[8];
    EXPECT_EQ(read(readFd, buffer, sizeof buffer), 0);  // cat saw its input end
    close(readFd);
    int status;
    // The child belongs to the caller, who must collect it, or it would remain as a zombie.
    waitpid(pid, &status, 0);
}

TEST(LFindProgramPath, SearchesPath) {
    char out[260];
    ASSERT_TRUE(LFindProgramPath(out, "sh"));
    EXPECT_EQ(out[0], '/');
    EXPECT_EQ(access(out, X_OK), 0);
    // A name that is already a path is returned unchanged and not looked up in PATH.
    EXPECT_TRUE(LFindProgramPath(out, "/opt/x y/tool"));
    EXPECT_STREQ(out, "/opt/x y/tool");
    EXPECT_FALSE(LFindProgramPath(out, "no-such-program-here-xyz"));
    EXPECT_STREQ(out, "");
}

TEST(LProcessIsRunning, ComparesCommandNames) {
    char comm[64] = "";
    FILE* f = fopen("/proc/self/comm", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(fgets(comm, sizeof comm, f), nullptr);
    fclose(f);
    // Cuts the newline that fgets keeps; without one, strcspn gives the length and the terminator
    // is simply written again.
    comm[strcspn(comm, "\n")] = 0;
    EXPECT_TRUE(LProcessIsRunning(comm));
    EXPECT_FALSE(LProcessIsRunning("no-such-process"));
    // Linux keeps at most 15 characters of a command name.
    EXPECT_FALSE(LProcessIsRunning("abcdefghijklmnopqrst"));  // 20 characters never match
    EXPECT_FALSE(LProcessIsRunning(""));
}

// After a quoted program the rest begins right behind the closing quote, so its blank stays: "
// -x". After an unquoted one the blank is consumed: "-a b". When nothing follows, rest isn't
// written, which the preset "keep" reveals. A missing closing quote is tolerated, but an empty
// program name fails.
TEST(LCommandLineSplitFirst, Table) {
    struct Case {
        const char* line;
        bool ok;
        const char* program;
        const char* rest;  // "keep" when rest stays as it was
    } cases[] = {
        {"\"/opt/My App/tool\" -x", true, "/opt/My App/tool", " -x"},
        {"tool -a b", true, "tool", "-a b"},
        {"tool", true, "tool", "keep"},
        {"\"/opt/My App/tool\"", true, "/opt/My App/tool", "keep"},
        {"\"unterminated path", true, "unterminated path", "keep"},
        {"\"", false, "", "keep"},
        {"", false, "", "keep"},
    };
    for (const Case& c : cases) {
        char program[260];
        LLongString rest("keep");
        EXPECT_EQ(LCommandLineSplitFirst(program, rest, c.line), c.ok) << c.line;
        EXPECT_STREQ(program, c.program) << c.line;
        EXPECT_STREQ(rest.GetText(), c.rest) << c.line;
    }
    char program[260];
    LLongString rest;
    std::string longName(400, 'p');
    EXPECT_TRUE(LCommandLineSplitFirst(program, rest, longName.c_str()));
    EXPECT_EQ(strlen(program), 259u);
}

TEST(LSystem, UserAndVersion) {
    EXPECT_EQ(LUserIsRoot(), geteuid() == 0);
    // Root must count as an administrator. For other users the answer depends on the machine, so
    // it isn't checked.
    if (LUserIsRoot()) {
        EXPECT_TRUE(LUserIsAdmin());
    }
    // Starting values that fail the checks below, so each number has to be filled in by the call.
    int major = 0, minor = -1, patch = -1;
    LSystemGetOSVersion(major, minor, patch);
    EXPECT_GT(major, 0);
    EXPECT_GE(minor, 0);
    EXPECT_GE(patch, 0);
    char path[260];
    ASSERT_TRUE(LProgramGetOwnPath(path));
    EXPECT_EQ(access(path, X_OK), 0);
}

}  // namespace
