/*
 * The engine agent is installed, started and stopped through both of its backends. With the
 * service manager, a fake systemctl logs the calls and starts nothing, so the tests examine the
 * unit file, the logged arguments and the failures; with the spawner from AgentHome, a real
 * process runs. AgentStart's results run through all the tests: 0 for success, 1 for a cancelled
 * wait and 2 for a failure. AgentInstall comes before each start, since it puts the program, and
 * for the service manager the unit, in place.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "AgentHome.h"
#include "framework/core/LSystem.h"
#include "fakes/TestMonitor.h"
#include "support/SourceDir.h"

extern char** environ;

namespace {

using settingstest::AgentHome;
using settingstest::Mode;
using testsupport::ReadFile;

// ExecStart's first word as systemd reads it: inside double quotes, a backslash takes
// the next byte as it is, "%%" is one '%' and "$$" one '$'.
std::string UnquoteExecStart(const std::string& unit, std::string* rest) {
    // The leading line break makes the match begin at the start of a line. With it the pattern is
    // 12 bytes long (1 for the break, 10 for ExecStart= and 1 for the quote), hence the 12 added
    // below.
    size_t at = unit.find("\nExecStart=\"");
    if (at == std::string::npos) return "";
    std::string out;
    size_t i = at + 12;
    for (; i < unit.size() && unit[i] != '"'; i++) {
        // Steps over the escaping byte so that the one after it is copied as it is: "%%n $$HOME"
        // comes out as "%n $HOME". An escaped quote is copied here too and does not end the loop.
        if (unit[i] == '\\') i++;
        else if ((unit[i] == '%' || unit[i] == '$') && unit[i + 1] == unit[i]) i++;
        out += unit[i];
    }
    *rest = unit.substr(i + 1, unit.find('\n', i) - i - 1);
    return out;
}

std::string UnitPath(const std::string& home) {
    return home + "/.config/systemd/user/" + AgentLabel() + ".service";
}

std::string ProgramPath() {
    LStringShortTemplate<char> program;
    AgentProgramPath(program);
    return program.GetText();
}

class AgentTest : public AgentHome {};

TEST_F(AgentTest, ServiceManagerUnitNamesTheProgramAndStartsAndStopsByArguments) {
    AgentSetBackend(AgentBackend::ServiceManager);
    // A data folder with a blank, '%' and '$' in its name.
    std::string data = m_home.Home() + "/data %n $HOME";
    // Changed before the cached path is dropped and before the install, so that both the program's
    // path and the unit use the awkward folder.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    LSharedFolderPathCachedReset();
    ASSERT_TRUE(AgentInstall());
    std::string unit = ReadFile(UnitPath(m_home.Home()));
    std::string rest;
    EXPECT_EQ(UnquoteExecStart(unit, &rest), data + "/Solquen/Orvanta/OrvantaAgent") << unit;
    EXPECT_EQ(rest, " -service");
    EXPECT_NE(unit.find("\nRestart=no\n"), std::string::npos) << unit;
    // Environment= needs other quoting than ExecStart: the percent sign is doubled, but the dollar
    // sign stays single.
    EXPECT_NE(unit.find("Environment=\"XDG_DATA_HOME=" + m_home.Home() + "/data %%n $HOME\"\n"), std::string::npos)
        << unit;
    EXPECT_EQ(unit.find("[Install]"), std::string::npos) << "never started at log-in";
    EXPECT_EQ(Mode(UnitPath(m_home.Home())), 0600u);
    EXPECT_EQ(Mode(m_home.Home() + "/.config/systemd/user"), 0700u);
    EXPECT_EQ(Mode(ProgramPath()), 0700u);
    EXPECT_TRUE(AgentIsInstalled());

    // Nothing starts behind the fake: the start waits, then fails; the stop is accepted.
    AgentTimeouts timeouts = AgentGetTimeouts();
    // The wait is bound to fail here, so it is cut from the fixture's 20 seconds to 100 ms.
    timeouts.startMs = 100;
    AgentSetTimeouts(timeouts);
    LPlainTaskMonitor monitor;
    EXPECT_EQ(AgentStart(monitor), 2);
    EXPECT_EQ(AgentStop(monitor), 0);
    std::string calls = ReadFile(m_log);
    std::string service = std::string(AgentLabel()) + ".service";
    EXPECT_NE(calls.find("--user start " + service + "\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("--user stop " + service + "\n"), std::string::npos) << calls;

    // A manager that refuses the start is a failure with its status.
    setenv("FAKE_SYSTEMCTL_START", "5", 1);
    EXPECT_EQ(AgentStart(monitor), 2);
    EXPECT_NE(std::string(AgentLastFailure()).find("systemctl の終了状態 5"), std::string::npos) << AgentLastFailure();
    unsetenv("FAKE_SYSTEMCTL_START");
}

TEST_F(AgentTest, LineBreakInAPathOfTheUnitIsRefused) {
    AgentSetBackend(AgentBackend::ServiceManager);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        SCOPED_TRACE(variable);
        // Both variables must already be set, since a string cannot be built from null.
        std::string saved = getenv(variable);
        // Written into the unit unchanged, the part after the line break would become a directive
        // of its own.
        setenv(variable, (m_home.Home() + "/a\nExecStartPre=/bin/false").c_str(), 1);
        LSharedFolderPathCachedReset();
        EXPECT_FALSE(AgentInstall());
        EXPECT_EQ(ReadFile(UnitPath(m_home.Home())), "");
        setenv(variable, saved.c_str(), 1);
        LSharedFolderPathCachedReset();
    }
}

TEST_F(AgentTest, SpawnedAgentAnswersAndStopsWithoutTraces) {
    ASSERT_TRUE(AgentInstall());
    EXPECT_TRUE(AgentIsInstalled());
    LPlainTaskMonitor monitor;
    ASSERT_EQ(AgentStart(monitor), 0) << AgentLastFailure();
    EXPECT_TRUE(AgentIsRunning());
    EXPECT_TRUE(AgentIsHealthy());
    // Readable and writable by the owner alone.
    EXPECT_EQ(Mode(SharedFile("OrvantaAgent.pid")), 0600u);
    EXPECT_EQ(AgentStop(monitor), 0) << AgentLastFailure();
    EXPECT_FALSE(AgentIsRunning());
    EXPECT_NE(access(SharedFile(".spipe.orvantad").c_str(), F_OK), 0) << "socket left";
    EXPECT_NE(access(SharedFile("OrvantaAgent.pid").c_str(), F_OK), 0) << "pid file left";
}

TEST_F(AgentTest, PidFileNamingAnotherProcessSignalsNothing) {
    pid_t other = 0;
    char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("30"), nullptr};
    // A harmless process, unrelated to the agent, whose number is put in the pid file as if it had
    // been left there.
    ASSERT_EQ(posix_spawn(&other, argv[0], nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(testsupport::WriteFile(SharedFile("OrvantaAgent.pid"), std::to_string(other) + "\n"));
    LPlainTaskMonitor monitor;
    EXPECT_EQ(AgentStop(monitor), 0);
    int status = 0;
    // With WNOHANG, 0 means that the child is still running; had it been killed, its pid would
    // come back instead.
    EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "the other process was signalled";
    kill(other, SIGKILL);
    // Waits for the killed child so that no zombie is left behind.
    waitpid(other, &status, 0);
}

TEST_F(AgentTest, ChangedProgramIsReplacedWhileTheOldAgentRuns) {
    setenv("FAKE_ENGINE_MODE", "old", 1);
    AgentSetProgramSource(testsupport::BuiltPath("tests/fake_engine"));
    ASSERT_TRUE(AgentInstall());
    LPlainTaskMonitor monitor;
    ASSERT_EQ(AgentStart(monitor), 0) << AgentLastFailure();

    // A new build of the program: same code, one more byte.
    std::string changed = m_home.Home() + "/changed-engine";
    // One added byte is enough for the installed copy to differ from its source, which is why
    // AgentIsInstalled turns false below.
    ASSERT_TRUE(testsupport::WriteFile(changed, ReadFile(testsupport::BuiltPath("tests/fake_engine")) + "x"));
    chmod(changed.c_str(), 0700);
    AgentSetProgramSource(changed.c_str());
    EXPECT_FALSE(AgentIsInstalled());
    ASSERT_TRUE(AgentInstall());
    EXPECT_TRUE(AgentIsInstalled());
    EXPECT_TRUE(AgentIsRunning()) << "the running agent keeps its program";
    // The stop has to reach the old agent although the program file has since been replaced.
    EXPECT_EQ(AgentStop(monitor), 0);
    EXPECT_FALSE(AgentIsRunning());
}

TEST_F(AgentTest, CancelDuringTheStartWaitEndsIt) {
    AgentSetBackend(AgentBackend::ServiceManager);
    ASSERT_TRUE(AgentInstall());
    testfakes::TestMonitor monitor;
    // Far earlier than the fixture's 20-second start limit, so the result 1 comes from the cancel;
    // running out of time would give 2.
    monitor.StopAfterMs(100);
    EXPECT_EQ(AgentStart(monitor), 1);
    testfakes::TestMonitor stopped;
    // A stop requested beforehand must end both calls with 1.
    stopped.RequestStop();
    EXPECT_EQ(AgentStart(stopped), 1);
    EXPECT_EQ(AgentStop(stopped), 1);
}

}  // namespace
