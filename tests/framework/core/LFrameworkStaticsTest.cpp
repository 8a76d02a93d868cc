/*
 * Checks that the framework's static objects are destroyed in the exact reverse of the order they
 * were built in. Since this can be seen only after a process has exited, ExitOrder starts the test
 * program again with a filter for BuildAndExit, and that child leaves its log and its run-lock
 * path in files for the parent to read. A separate test looks up keys by command in the shortcut
 * tables.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/LFrameworkStatics.h"
#include "framework/core/LShortcutTables.h"
#include "support/TempDir.h"

namespace {
// Its presence marks the child process, and its value is the log file's path. The run-lock path
// goes to the same name with ".path" added.
const char kChildVariable[] = "ORVANTA_STATICS_CHILD_OUT";

// A newline at the very end adds no empty line: "a\nb\n" gives two entries.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Runs after every static object of the child is gone (registered before they exist).
void DumpLog() {
    FILE* out = fopen(getenv(kChildVariable), "w");
    if (!out) return;
    for (int i = 0; i < LFrameworkStaticsLogCount(); i++) fprintf(out, "%s\n", LFrameworkStaticsLogEntry(i));
    fclose(out);
}

int g_syncBuilt = 0;
void BuildSync(void*) { g_syncBuilt++; }
void ReleaseSync(void*) { fprintf(stderr, "sync released\n"); }
}  // namespace

// The child half of ExitOrder: only runs in the process that test starts.
TEST(LFrameworkStaticsChild, BuildAndExit) {
    if (!getenv(kChildVariable)) GTEST_SKIP() << "runs inside LFrameworkStatics.ExitOrder";
    // Exit handlers run last registered first. Registered after the statics are built, this one
    // would write the log before their "-" entries exist.
    atexit(DumpLog);
    LStaticHooks sync;
    // The log lists this slot as "sync engine", not under the name given here.
    sync.name = "sync";
    sync.construct = BuildSync;
    sync.destroy = ReleaseSync;
    // A slot takes one registration, and the second must be refused. Each failing step exits with
    // its own code, which the parent sees as the status.
    if (!LFrameworkStaticsRegister(LStaticSlot::SyncEngine, sync)) _exit(3);
    if (LFrameworkStaticsRegister(LStaticSlot::SyncEngine, sync)) _exit(4);
    LFrameworkStatics& statics = LFrameworkStaticsGet();
    // The hook has to have run exactly once by the time the statics are handed out.
    if (g_syncBuilt != 1) _exit(5);
    // Opened so that the parent can check that the exit removed the file.
    if (!statics.runLock.Open()) _exit(6);
    // The path is saved now because the object holding it is gone when DumpLog runs.
    FILE* path = fopen((std::string(getenv(kChildVariable)) + ".path").c_str(), "w");
    fprintf(path, "%s", statics.runLock.path.GetText());
    fclose(path);
    // Must be exit and not _exit, or neither the destructors nor DumpLog would run.
    exit(0);
}

TEST(LFrameworkStatics, ExitOrder) {
    testsupport::ScopedUserHome home;
    std::string out = home.Home() + "/statics.log";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(kChildVariable, out.c_str(), 1);
        // A fresh program image is needed because a plain fork would inherit statics already built
        // by other tests.
        execl("/proc/self/exe", "core_tests", "--gtest_filter=LFrameworkStaticsChild.BuildAndExit", nullptr);
        // Reached only if execl fails. The parent then sees 127 instead of 0.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::vector<std::string> log = SplitLines(testsupport::ReadFile(out));
    const std::vector<std::string> built = {
        "+shortcut tables", "+application signal", "+template preview thread", "+cloud storage client",
        "+storage platform filter", "+INI file cache", "+sync engine", "+error throttle list", "+program log",
        "+paper sizes", "+error e-mail thread", "+e-mail sender thread", "+pasteboard holder", "+menu holder",
        "+preview shortcuts and key state", "+usage counters", "+framework signal", "+owned text vectors",
        "+run-lock file", "+thread-name lock", "+crash port", "+print-preview shortcuts", "+drag providers",
        "+performer records", "+main-thread performer", "+web server tables", "+web login handlers"};
    ASSERT_EQ(log.size(), built.size() * 2);
    for (size_t i = 0; i < built.size(); i++) {
        EXPECT_EQ(log[i], built[i]);
        // The log mirrors itself: with 27 objects, entry 0 is "+shortcut tables" and entry 53 is
        // "-shortcut tables".
        EXPECT_EQ(log[log.size() - 1 - i], "-" + built[i].substr(1));
    }
    std::string runLock = testsupport::ReadFile(out + ".path");
    EXPECT_NE(runLock.find("/_orvanta_rl_"), std::string::npos);
    EXPECT_NE(access(runLock.c_str(), F_OK), 0);
}

TEST(LFrameworkStatics, ShortcutTables) {
    const LShortcutTable& main = kShortcutsMainWindow;
    ASSERT_EQ(main.count, 15u);
    EXPECT_EQ(FindKeyForCommand(kCommandClose, main.entries, main.count).code, kKeyCommand | 'W');
    LKey shiftF7 = FindKeyForCommand(1306, main.entries, main.count);
    // The first entry with the command wins (Cmd+T before Shift+F7).
    EXPECT_EQ(shiftF7.code, kKeyCommand | 'T');
    EXPECT_TRUE(FindKeyForCommand(4242, main.entries, main.count).IsEmpty());

    LKey find = FindKeyForCommand(1014, kShortcutsInvoiceList.entries, kShortcutsInvoiceList.count);
    // Letters upper-cased as keys from the keyboard carry them; a key with modifiers
    // never needs a further Shift.
    EXPECT_EQ(find.code, kKeyShift | kKeyCommand | 'P');
    EXPECT_FALSE(find.needsShift);
    LKey pageDown = FindKeyForCommand(1002, kShortcutsPrintPreviewWindow.entries, kShortcutsPrintPreviewWindow.count);
    EXPECT_EQ(pageDown.GetVirtualKey(), 0x79u);
    EXPECT_EQ(kShortcutsCustomerList.count, 12u);
    EXPECT_EQ(kShortcutsRecurringOrderList.count, 8u);
}
