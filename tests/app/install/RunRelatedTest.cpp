// Starting the maker's other programs: a companion's desktop entry starts its program
// with its arguments, without or with a wait for its end (stoppable), marks it in the
// companion's own preferences, and reports a missing path or a missing identifier.
// Other commands are argument vectors: shell syntax in them is plain data.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/install/RelatedPrograms.h"
#include "app/install/RunRelatedProgram.h"
#include "fakes/TestMonitor.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LProcess.h"
#include "framework/core/LTaskMonitor.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace {

// A monitor whose waits end when a stop is asked, as the progress window's do.
struct StoppableMonitor : testfakes::TestMonitor {
    // Cuts the wait into slices of 20 ms, so that a stop asked by another thread is noticed within
    // about one slice. A negative timeout goes on until the descriptor answers or a stop is asked.
    // A positive one is rounded up to whole slices: 50 makes three, 60 ms in all. Zero returns
    // kWaitTimeout without polling.
    int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) override {
        for (int waited = 0; timeoutMs < 0 || waited < timeoutMs; waited += 20) {
            if (IsStopRequested()) return kWaitStopped;
            int r = testfakes::TestMonitor::WaitForDescriptor(pair, 20);
            if (r != kWaitTimeout) return r;
        }
        return kWaitTimeout;
    }
};

// Each test gets its own home folder and its own companion. The started companion reports its
// arguments through the record file, and ends when a file of the same name plus ".quit" appears.
struct RunRelated : testing::Test {
    testsupport::ScopedUserHome home;
    std::string record;
    std::string companion;  // a copy per test: its processes are told apart by their path
    void SetUp() override {
        companion = home.Home() + "/companion";
        std::filesystem::copy_file(testsupport::BuiltPath("tests/companion_helper"), companion);
        std::filesystem::permissions(companion, std::filesystem::perms::owner_all);
        // Names a folder that the fixture does not create, so the desktop entries found are those
        // a test writes into the user's folder.
        setenv("XDG_DATA_DIRS", (home.Home() + "/system").c_str(), 1);
        record = home.Home() + "/started";
        setenv("ORVANTA_COMPANION_RECORD", record.c_str(), 1);
        // Set before the load below, which gets no path of its own and so depends on the resource
        // folder.
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        ASSERT_TRUE(RelatedProgramsLoad(nullptr));
    }
    void TearDown() override {
        // Lets a companion started with --stay end even when its test stopped half-way.
        testsupport::WriteFile(record + ".quit", "");
        unsetenv("ORVANTA_COMPANION_RECORD");
        unsetenv("XDG_DATA_DIRS");
        LBundleSetResourcesPathOverride(nullptr);
        RelatedProgramsLoad(nullptr);
        RunRelatedSetInstaller(nullptr);
    }
    // The companion as the installer leaves it: a desktop entry in the user's folder.
    std::string InstallEntry(const std::string& name, const std::string& exec, bool identifier = true) {
        std::string folder = home.Home() + "/.local/share/applications";
        std::filesystem::create_directories(folder);
        std::string path = folder + "/" + name + ".desktop";
        // The Exec text goes in as given, so a caller can add arguments and field codes such as
        // %U. Without the identifier line the entry can still be found by its path, but the
        // program behind it cannot be told, which the failure test relies on.
        EXPECT_TRUE(testsupport::WriteFile(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                                                     "\n" +
                                                     (identifier ? "X-Solquen-Identifier=com.solquen." + name + "\n"
                                                                 : std::string())));
        return path;
    }
    std::string WaitForRecord() {
        // Gives the companion up to 3000 times 10 ms, 30 seconds, to appear. When the time runs
        // out the read still takes place, and the caller's comparison fails instead of the test
        // hanging.
        for (int i = 0; i < 3000 && access(record.c_str(), F_OK) != 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return testsupport::ReadFile(record);
    }
    RelatedProgramRequest Request(const char* key, bool wait, const char* arguments = "") {
        RelatedProgramRequest request;
        request.waitForQuit = wait;
        // The request holds fixed arrays, so snprintf cuts a longer text to fit and still ends it
        // with a zero.
        snprintf(request.programKey, sizeof request.programKey, "%s", key);
        snprintf(request.arguments, sizeof request.arguments, "%s", arguments);
        return request;
    }
};

}  // namespace

TEST_F(RunRelated, ACompanionStartedWithoutWaitReturnsAtOnceAndIsMarked) {
    const char* name = FindRelatedProgram("Corbelle");
    InstallEntry(name, std::string(companion) + " --from-entry %U");
    testfakes::TestMonitor monitor;
    EXPECT_EQ(RunRelatedProgram(monitor, Request("Corbelle", false, "-open \"a b.csv\"")), 0);
    // The run returned without waiting, so the record has to be waited for. The entry's own
    // argument comes first, %U adds nothing because no file is passed, and the quotes keep "a
    // b.csv" one argument: three lines in all.
    EXPECT_EQ(WaitForRecord(), "--from-entry\n-open\na b.csv\n");
    EXPECT_EQ(testsupport::ReadFile(home.Home() + "/.config/Orvanta/com.solquen.corbelle.prefs"),
              "Settings/RelatedProgramsInstalled=1\n");
}

TEST_F(RunRelated, WaitingEndsWhenTheCompanionQuitsOrWhenStopped) {
    InstallEntry(FindRelatedProgram("Corbelle"), std::string(companion) + " --stay");
    {
        StoppableMonitor monitor;
        // The run below blocks this thread, so another one has to end the companion. It waits for
        // the record first, so that the quit file appears only after the companion has started.
        std::thread quitter([&] {
            WaitForRecord();
            testsupport::WriteFile(record + ".quit", "");
        });
        EXPECT_EQ(RunRelatedProgram(monitor, Request("Corbelle", true)), 0);
        quitter.join();
        EXPECT_NE(std::find(monitor.statusTexts.begin(), monitor.statusTexts.end(),
                            "1:Orvantaを再開します（Corbelleが終了次第）。"),
                  monitor.statusTexts.end());
    }
    // Both files must go before the second start. An old record would let WaitForRecord return
    // before the companion runs, and an old quit file would end a companion that is meant to stay.
    unlink(record.c_str());
    unlink((record + ".quit").c_str());
    {
        StoppableMonitor monitor;
        std::thread stopper([&] {
            WaitForRecord();
            monitor.RequestStop();
        });
        // 1 tells a stopped wait from the 0 of a companion that ended by itself.
        EXPECT_EQ(RunRelatedProgram(monitor, Request("Corbelle", true)), 1);
        stopper.join();
        // Stopping the wait leaves the companion running.
        pid_t pid = 0;
        testfakes::TestMonitor finder;
        // The search goes by the path of this test's own copy, so a companion left by another test
        // is not taken for it.
        EXPECT_TRUE(LProcessFindByBundlePath(finder, pid, companion.c_str()));
        // The check matters because kill with pid 0 would signal the whole process group, the test
        // itself included.
        if (pid > 0) kill(pid, SIGTERM);
        EXPECT_GT(pid, 0);
    }
}

TEST_F(RunRelated, FailuresAreReportedAndShellTextIsData) {
    struct Case {
        std::string command;
        int result;
        std::string message;  // "" none
    } cases[] = {
        {"/tmp/a b/x", 2, "/tmp/aが存在しません"},
        {InstallEntry("noid", std::string(companion), false), 2, ""},
        {std::string(companion) + " \"a;b\" $(id) 'q' `id` |x", 0, ""},
    };
    // Filled in afterwards because the text contains the path that InstallEntry returned for the
    // same row. In the first row the unquoted blank ends the program's path, so the message names
    // /tmp/a and not "/tmp/a b/x".
    cases[1].message = cases[1].command + "の関連ソフト検出に失敗しました";
    for (const Case& c : cases) {
        testfakes::TestMonitor monitor;
        RunCommand command;
        command.command = c.command.c_str();
        // With the wait the third command has ended when the loop is done, so its record can be
        // read at once.
        command.wait = true;
        EXPECT_EQ(RunProgramAndWait(monitor, command), c.result) << c.command;
        if (!c.message.empty()) {
            ASSERT_EQ(monitor.messages.size(), 1u) << c.command;
            EXPECT_EQ(monitor.messages[0], c.message);
        }
    }
    // Double quotes group words and are removed; single quotes, backquotes, $( ) and the bar
    // arrive unchanged as arguments.
    EXPECT_EQ(testsupport::ReadFile(record), "a;b\n$(id)\n'q'\n`id`\n|x\n");
}

TEST_F(RunRelated, AMissingProgramIsInstalledFirstThroughTheInstaller) {
    testfakes::TestMonitor monitor;
    // Not installed and no installer: it cannot start.
    EXPECT_EQ(RunOrInstallRelatedProgram(monitor, Request("Corbelle", false)), 2);
    // The installer lambda captures nothing, so it reaches the fixture through a static pointer.
    static RunRelated* self;
    self = this;
    RunRelatedSetInstaller([](LTaskMonitor&, const RelatedProgramRequest& request) {
        // Stands in for a successful installation: it leaves the entry that the start after it
        // needs. The request's argument "installed" then has to reach the companion.
        self->InstallEntry(FindRelatedProgram(request.programKey), self->companion);
        return 0;
    });
    EXPECT_EQ(RunOrInstallRelatedProgram(monitor, Request("Corbelle", false, "installed")), 0);
    EXPECT_EQ(WaitForRecord(), "installed\n");
    // An installer that returns 1 ends the attempt, and its result is handed on to the caller.
    RunRelatedSetInstaller([](LTaskMonitor&, const RelatedProgramRequest&) { return 1; });
    EXPECT_EQ(RunOrInstallRelatedProgram(monitor, Request("Pellvane", false)), 1);
}
