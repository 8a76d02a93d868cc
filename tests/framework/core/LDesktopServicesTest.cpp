// The desktop around the program: resources folder, installed applications, addresses,
// the opener and the file manager (their argument vectors seen through the runner seam),
// and the wait for a started program.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/LDesktopServices.h"
#include "framework/core/LSignalObject.h"
#include "support/TempDir.h"

// Handed to posix_spawn in the wait test, so the started copy gets this process's environment.
extern char** environ;

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// The argument vectors handed to Record, oldest first. SetUp empties the list, so g_runs[0] is the
// first run of the current test.
std::vector<std::vector<std::string>> g_runs;
// What Record answers for a run. 0 counts as success; the reveal test sets 1 to make the runs
// fail.
int g_runResult = 0;

// Copies the strings up to the closing null pointer, so the record stays valid after the caller's
// array is gone. It starts no program.
int Record(const char* const* argv) {
    std::vector<std::string> run;
    for (; *argv; argv++) run.push_back(*argv);
    g_runs.push_back(run);
    return g_runResult;
}

// Fake helper programs first on PATH, so the opener and the file manager are "there".
class DesktopTest : public ::testing::Test {
protected:
    // The value of PATH is copied into a string because the pointer from getenv may no longer be
    // valid after the setenv calls in the tests.
    void SetUp() override {
        const char* path = getenv("PATH");
        savedPath = path ? path : "";
        g_runs.clear();
        g_runResult = 0;
        LDesktopSetRunner(Record);
    }
    // PATH belongs to the whole process, and other tests here run mkdir and cp through system(),
    // which need the real search path back.
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        LDesktopSetRunner(nullptr);
    }
    // Puts an executable script for each name into bin and makes bin the entire PATH, so real
    // openers on the machine are not found. A second call in one test adds to bin and removes
    // nothing. A failed ASSERT in here leaves this helper but not the test that called it.
    void OnlyTheseHelpers(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            std::string path = bin.Sub(name);
            ASSERT_TRUE(WriteFile(path, "#!/bin/sh\nexit 0\n"));
            chmod(path.c_str(), 0755);
        }
        setenv("PATH", bin.Path().c_str(), 1);
    }

    TempDir bin;
    std::string savedPath;
};

// Builds the places up one at a time: with neither folder there the lookup fails and empties the
// buffer, then share/orvanta is found, and then bin/resources wins although the share folder still
// exists.
TEST(LDesktopServices, ResourcesBesideTheProgramThenTheShareFolder) {
    TempDir root;
    mkdir(root.Sub("bin").c_str(), 0700);
    char out[260];
    std::string program = root.Sub("bin/orvanta");
    EXPECT_FALSE(LBundleFindResourcesFor(program.c_str(), out, sizeof out));
    EXPECT_STREQ(out, "");
    ASSERT_EQ(system(("mkdir -p '" + root.Sub("share/orvanta") + "'").c_str()), 0);
    ASSERT_TRUE(LBundleFindResourcesFor(program.c_str(), out, sizeof out));
    // The expected path is resolved first, so an answer still written with a ".." step or through
    // a link would not compare equal.
    char real[4096];
    ASSERT_NE(realpath(root.Sub("share/orvanta").c_str(), real), nullptr);
    EXPECT_STREQ(out, real);
    mkdir(root.Sub("bin/resources").c_str(), 0700);
    ASSERT_TRUE(LBundleFindResourcesFor(program.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), root.Sub("bin/resources"));
    // "/bin/resources" alone is longer than 8 bytes, so the path cannot fit; the call must report
    // failure instead of handing back a cut path.
    char small[8];
    EXPECT_FALSE(LBundleFindResourcesFor(program.c_str(), small, sizeof small));

    LBundleSetResourcesPathOverride("/given/resources");
    EXPECT_TRUE(LBundleGetResourcesPath(out, sizeof out));
    EXPECT_STREQ(out, "/given/resources");
    LBundleSetResourcesPathOverride(nullptr);
}

TEST(LDesktopServices, ApplicationsUserFolderFirstThenSystemFolders) {
    testsupport::ScopedUserHome home;
    TempDir system;
    // The relative entry comes after the system folder. The search for "missing" below still ends
    // on the system path, which shows that the relative entry was not tried.
    setenv("XDG_DATA_DIRS", (system.Path() + ":relative/ignored").c_str(), 1);
    ASSERT_EQ(::system(("mkdir -p '" + system.Sub("applications") + "' '" + home.Home() + "/.local/share/applications'")
                           .c_str()),
              0);
    ASSERT_TRUE(WriteFile(system.Sub("applications/viewer.desktop"), "[Desktop Entry]\n"));
    char out[260];
    ASSERT_TRUE(LApplicationFind(out, "viewer"));
    EXPECT_EQ(std::string(out), system.Sub("applications/viewer.desktop"));
    // The same entry now exists in both folders and the one under the home folder must win. The
    // name is given with its suffix this time, which must not be added twice.
    ASSERT_TRUE(WriteFile(home.Home() + "/.local/share/applications/viewer.desktop", "[Desktop Entry]\n"));
    ASSERT_TRUE(LApplicationFind(out, "viewer.desktop"));
    EXPECT_EQ(std::string(out), home.Home() + "/.local/share/applications/viewer.desktop");
    EXPECT_FALSE(LApplicationFind(out, "missing"));
    EXPECT_EQ(std::string(out), system.Sub("applications/missing.desktop"));  // the last path tried
    EXPECT_FALSE(LApplicationFind(out, "../viewer"));
    unsetenv("XDG_DATA_DIRS");
}

// Text that is already encoded stays as it is: %C3%BC is kept while the plain ü beside it becomes
// %C3%BC. A percent sign with no two hex digits after it is encoded itself, so "100%" becomes
// "100%25". Empty text fails and leaves the output empty.
TEST(LDesktopServices, AddressesFromText) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
    } cases[] = {
        {"https://example.com/a?b=1#c", true, "https://example.com/a?b=1#c"},
        {"mailto:info@example.com", true, "mailto:info@example.com"},
        {"請求書", true, "%E8%AB%8B%E6%B1%82%E6%9B%B8"},
        // The address keeps its own punctuation; only what it cannot hold is encoded.
        {"https://example.com/請求書?no=1#top", true, "https://example.com/%E8%AB%8B%E6%B1%82%E6%9B%B8?no=1#top"},
        {"https://x/%C3%BC ü", true, "https://x/%C3%BC%20%C3%BC"},
        {"a b", true, "a%20b"},
        {"100%", true, "100%25"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        LLongString out;
        EXPECT_EQ(c.ok, LUrlFromText(c.text, out)) << c.text;
        EXPECT_STREQ(c.address, out.GetText()) << c.text;
    }
}

// The second call gets the list still holding ":7" and must leave it empty. DISPLAY is copied
// before it is changed, and if it was unset at the start it simply stays unset at the end.
TEST(LDesktopServices, DisplayNameOrNothing) {
    const char* saved = getenv("DISPLAY");
    std::string keep = saved ? saved : "";
    LStringList models;
    setenv("DISPLAY", ":7", 1);
    LSystemGetDisplayModels(models);
    ASSERT_EQ(models.GetCount(), 1u);
    EXPECT_STREQ(models.Get(0), ":7");
    unsetenv("DISPLAY");
    LSystemGetDisplayModels(models);
    EXPECT_EQ(models.GetCount(), 0u);
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
}

// The space, the semicolon and $(x) must reach the opener unchanged inside one element, as no
// shell may split or expand them.
TEST_F(DesktopTest, OpenerGetsTheAddressAsOneArgument) {
    OnlyTheseHelpers({"xdg-open", "gio"});
    EXPECT_TRUE(LOpenUrlActivateApplication("https://example.com/a b;$(x)"));
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0], (std::vector<std::string>{"xdg-open", "https://example.com/a b;$(x)"}));
    // An argument that the opener would take for an option opens nothing.
    EXPECT_FALSE(LOpenUrlActivateApplication("--help"));
    EXPECT_FALSE(LOpenUrlActivateApplication(""));
    // Still one run: neither refused address got as far as the runner.
    EXPECT_EQ(g_runs.size(), 1u);

    OnlyTheseHelpers({"gio"});
    // This folder does not exist, so no opener can be found. Record would have answered 0, so the
    // failure must come from the lookup and not from a run.
    setenv("PATH", (bin.Path() + "/none").c_str(), 1);
    EXPECT_FALSE(LOpenUrlActivateApplication("https://example.com/"));
    TempDir onlyGio;
    ASSERT_TRUE(WriteFile(onlyGio.Sub("gio"), "#!/bin/sh\n"));
    chmod(onlyGio.Sub("gio").c_str(), 0755);
    setenv("PATH", onlyGio.Path().c_str(), 1);
    EXPECT_TRUE(LOpenUrlActivateApplication("https://example.com/"));
    // gio needs its "open" subcommand before the address, unlike xdg-open.
    EXPECT_EQ(g_runs.back(), (std::vector<std::string>{"gio", "open", "https://example.com/"}));
}

// In the recorded dbus-send call, element 5 is the method and element 6 its list of file
// addresses. With no plain file in the folder the folder itself is shown.
TEST_F(DesktopTest, RevealSelectsTheFirstFileOrShowsTheFolder) {
    OnlyTheseHelpers({"dbus-send", "xdg-open"});
    TempDir folder;
    mkdir(folder.Sub("a folder").c_str(), 0700);
    ASSERT_TRUE(LFinderRevealFolder(folder.Path().c_str()));
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0][5], "org.freedesktop.FileManager1.ShowFolders");
    EXPECT_EQ(g_runs[0][6], "array:string:file://" + folder.Path());
    ASSERT_TRUE(WriteFile(folder.Sub("b 請求書.pdf"), "x"));
    ASSERT_TRUE(WriteFile(folder.Sub("c.pdf"), "x"));
    // "a folder" and "a-link" both sort before the expected file, so the result shows that folders
    // and links are passed over.
    symlink("c.pdf", folder.Sub("a-link").c_str());
    ASSERT_TRUE(LFinderRevealFolder(folder.Path().c_str()));
    EXPECT_EQ(g_runs[1][5], "org.freedesktop.FileManager1.ShowItems");
    EXPECT_EQ(g_runs[1][6], "array:string:file://" + folder.Path() + "/b%20%E8%AB%8B%E6%B1%82%E6%9B%B8.pdf");
    // No file manager answers: the folder is opened instead.
    g_runResult = 1;
    // Record now fails the xdg-open run as well, so the result is false although the fallback was
    // tried; the last recorded run proves that it was.
    EXPECT_FALSE(LFinderRevealFolder(folder.Path().c_str()));
    EXPECT_EQ(g_runs.back()[0], "xdg-open");
    EXPECT_FALSE(LFinderRevealFolder(folder.Sub("c.pdf").c_str()));
}

// Runs a private copy of sleep under its own path, so no other process on the machine can be
// mistaken for the awaited program. The signal object is declared before the waiter that uses it
// and is therefore destroyed after it.
TEST(LDesktopServices, WaitSignalsOnceTheProgramRuns) {
    TempDir dir;
    std::string program = dir.Sub("waited-tool");
    ASSERT_EQ(system(("cp /bin/sleep '" + program + "'").c_str()), 0);
    LSignalObject launched;
    LWaitApplicationToLaunch wait(program.c_str(), launched, 5);
    wait.Start(0);
    // Nothing runs from that path yet, so a signal within these 50 ms would be a false match.
    EXPECT_FALSE(launched.Wait(50));
    pid_t pid = 0;
    // Five seconds of sleep keep the program alive long enough to be noticed.
    const char* argv[] = {program.c_str(), "5", nullptr};
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    EXPECT_TRUE(launched.Wait(5000));
    // Ends the copy early and reaps it, so neither a sleeper nor a zombie outlives the test.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // A waiter that never sees its program ends when stopped.
    LSignalObject never;
    LWaitApplicationToLaunch idle("/nonexistent/tool", never, 5);
    idle.Start(0);
    idle.Stop();
    EXPECT_FALSE(never.IsSignalled());
}

}  // namespace
