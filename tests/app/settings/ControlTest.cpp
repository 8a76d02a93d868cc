#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/socket.h>

#include <random>
#include <string>
#include <vector>

#include "AgentHome.h"
#include "app/settings/EngineProgress.h"
#include "app/settings/WebAccessShell.h"
#include "framework/core/LStandardFolders.h"
#include "fakes/TestMonitor.h"
#include "framework/web/LEngineProxy.h"
#include "support/SourceDir.h"

namespace {

using settingstest::AgentHome;
using settingstest::Set;
using settingstest::Setting;
using settingstest::Until;

std::vector<std::string> g_failures;
void RecordFailure(const char* heading, const char* detail) { g_failures.push_back(std::string(heading) + "|" + detail); }

// A loopback socket bound to a port; listening when asked. A port only held until the
// engine takes it comes from below the ephemeral range (32768 and up): one the system
// handed out could become another test's outgoing local port before the engine binds it.
struct Port {
    explicit Port(bool listen) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (listen) {
            bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        } else {
            std::mt19937 random(std::random_device{}());
            for (int attempt = 0; attempt < 200; ++attempt) {
                address.sin_port = htons(uint16_t(20000 + random() % 12000));
                if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
            }
        }
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        number = ntohs(address.sin_port);
        if (listen) ::listen(fd, 4);
    }
    ~Port() { Close(); }
    void Close() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int fd = -1;
    int number = 0;
};

bool Refuses(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool refused = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    close(fd);
    return refused;
}

struct Recorder : LEngineNotifyHandler {
    std::vector<int> codes;
    LEngineProxy* proxy = nullptr;
    void OnEngineNotify(int code, const void*, size_t) override {
        codes.push_back(code);
        WebAccessOnEngineNotify(proxy, code, 0);
    }
    int Count(int code) const {
        int n = 0;
        for (int c : codes) n += c == code;
        return n;
    }
};

class ControlTest : public AgentHome {
protected:
    void SetUp() override {
        AgentHome::SetUp();
        g_failures.clear();
        EngineProgressSetFailureShower(RecordFailure);
        EngineProgressSetListenTimeout(30000);  // generous: a loaded machine starts the engine slowly
        EngineProgressInstall();
    }
    void TearDown() override {
        EngineProgressSetFailureShower(nullptr);
        EngineProgressSetMonitor(nullptr);
        EngineProxySetStartStop(nullptr, nullptr);
        AgentHome::TearDown();
    }
    // An agent answering as mode says, started as the application would.
    void StartFake(const char* mode) {
        setenv("FAKE_ENGINE_MODE", mode, 1);
        AgentSetProgramSource(testsupport::BuiltPath("tests/fake_engine"));
        ASSERT_TRUE(AgentInstall());
        LPlainTaskMonitor monitor;
        ASSERT_EQ(AgentStart(monitor), 0) << AgentLastFailure();
    }
};

TEST_F(ControlTest, StartUpSwitchesOffAndRemovesAnAgentOfAnotherVersionOrOneThatDoesNotAnswer) {
    for (const char* mode : {"old", "silent"}) {
        SCOPED_TRACE(mode);
        Set("WebServer", "Enabled", "1");
        StartFake(mode);
        WebServerApplyEnabledState();
        EXPECT_EQ(Setting("WebServer", "Enabled"), "0");
        EXPECT_FALSE(AgentIsRunning());
        EngineProxySetGlobal(nullptr);
    }
}

TEST_F(ControlTest, RunningEngineFollowsTheSwitchAndThePort) {
    Port free(false);
    free.Close();
    char port[16];
    snprintf(port, sizeof port, "%d", free.number);
    Set("WebServer", "Port", port);
    Set("WebServer", "Enabled", "1");
    ASSERT_TRUE(AgentInstall());
    ASSERT_TRUE(EngineStartWithProgress()) << (g_failures.empty() ? "" : g_failures[0]);
    EXPECT_TRUE(g_failures.empty());
    // The start waits for a listening notice; the first listen and the restart the wait
    // asks for can follow one another, so the port may refuse for a moment between them.
    static int listeningPort;
    listeningPort = free.number;
    EXPECT_TRUE(Until([] { return !Refuses(listeningPort); })) << "the web server listens";

    // The main window's link, registered (D6): nothing makes a second one.
    Recorder recorder;
    LEngineProxy link(&recorder);
    recorder.proxy = &link;
    EngineProxySetGlobal(&link);
    EngineProxySetStartStop(EngineStartWithProgress, EngineStopWithProgress);
    ASSERT_TRUE(link.Connect());

    {
        // A healthy agent: the start-up changes nothing.
        WebServerApplyEnabledState();
        EXPECT_EQ(Setting("WebServer", "Enabled"), "1");
        EXPECT_TRUE(AgentIsRunning());
    }

    // The same port sends nothing; a new one the settings-changed code once.
    EXPECT_FALSE(WebServerStorePort(free.number));
    Port other(false);
    other.Close();
    EXPECT_TRUE(WebServerStorePort(other.number));
    static Recorder* seen = &recorder;
    EXPECT_TRUE(Until([] { return seen->Count(int(kEngineCodeSettingsChanged)) >= 1; }));
    EXPECT_EQ(recorder.Count(int(kEngineCodeSettingsChanged)), 1);
    // The answer restarts the web server on the new port.
    EXPECT_TRUE(Until([] { return seen->Count(int(kEngineCodeListening)) >= 1; }));

    // Switched off while running: the engine ends and the port refuses.
    WebServerSetEnabled(false);
    EXPECT_TRUE(Until([] { return !AgentIsRunning(); }));
    EXPECT_EQ(Setting("WebServer", "Enabled"), "0");
    EXPECT_TRUE(Refuses(other.number));
    EngineProxySetGlobal(nullptr);
}

TEST_F(ControlTest, AgentEndingAtOnceIsShownAsAFailure) {
    setenv("FAKE_ENGINE_MODE", "exit", 1);
    AgentSetProgramSource(testsupport::BuiltPath("tests/fake_engine"));
    ASSERT_TRUE(AgentInstall());
    EXPECT_FALSE(EngineStartWithProgress());
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_EQ(g_failures[0], "Webサーバーを開始できませんでした|Webサーバーのエージェントが終了しました（終了状態 3）。");
    EXPECT_FALSE(AgentIsRunning());
}

TEST_F(ControlTest, TakenPortIsShownAsAFailure) {
    Port taken(true);
    char port[16];
    snprintf(port, sizeof port, "%d", taken.number);
    Set("WebServer", "Port", port);
    Set("WebServer", "Enabled", "1");
    EngineProgressSetListenTimeout(1500);
    ASSERT_TRUE(AgentInstall());
    EXPECT_FALSE(EngineStartWithProgress());
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_EQ(g_failures[0], "Webサーバーを開始できませんでした|ポート" + std::string(port) +
                                 "は他のプログラムが使っている可能性があります。");
    // The web server that could not start is switched off: the next start leaves it.
    EXPECT_EQ(Setting("WebServer", "Enabled"), "0");
}

// The Shared folder open to everyone: the engine refuses to start over it, and the
// failure the user sees names the folder, why and the way out, not the engine's end.
TEST_F(ControlTest, AFolderOpenToOthersIsShownAsWhyTheStartFailed) {
    Set("WebServer", "Enabled", "1");
    LStringShortTemplate<char> shared;
    ASSERT_TRUE(LSharedFolderPath(shared));
    ASSERT_EQ(0, chmod(shared.GetText(), 0777));
    ASSERT_TRUE(AgentInstall());
    EXPECT_FALSE(EngineStartWithProgress());
    ASSERT_EQ(g_failures.size(), 1u);
    const std::string& said = g_failures[0];
    EXPECT_EQ(said.rfind("Webサーバーを開始できませんでした|", 0), 0u) << said;
    EXPECT_NE(said.find(std::string("フォルダ ") + shared.GetText() + " は他のユーザーも書き込めます（0777）"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("「自分だけが使えるようにする」"), std::string::npos) << said;
    // The user's switch stands: made private, the folder is served again.
    EXPECT_EQ(Setting("WebServer", "Enabled"), "1");
    ASSERT_EQ(0, chmod(shared.GetText(), 0700));
}

TEST_F(ControlTest, CancelDuringTheWaitShowsNothing) {
    AgentSetBackend(AgentBackend::ServiceManager);
    ASSERT_TRUE(AgentInstall());
    testfakes::TestMonitor monitor;
    monitor.StopAfterMs(100);
    EngineProgressSetMonitor(&monitor);
    EXPECT_FALSE(EngineStartWithProgress());
    EXPECT_TRUE(g_failures.empty());
}

TEST_F(ControlTest, SwitchingOnWithoutEngineConnectsNothingAndKeepsTheSetting) {
    EngineProxySetStartStop(nullptr, nullptr);
    bool opened = false;
    EXPECT_FALSE(EngineProxyConnectGlobal(&opened));
    WebServerSetEnabled(true);
    EXPECT_EQ(Setting("WebServer", "Enabled"), "1");
    EXPECT_FALSE(EngineProxyGetGlobal()->IsConnected());
    EXPECT_FALSE(AgentIsRunning());
}

}  // namespace

namespace {

int g_markers = 0;
bool g_markerExists = false;
bool CountMarker() {
    g_markers++;
    return true;
}
bool MarkerExists() { return g_markerExists; }

TEST_F(ControlTest, StartUpStepsRemoveOnFirstRunInstallAndKeepOffWhileTheMarkerExists) {
    g_markers = 0;
    g_markerExists = true;
    Set("WebServer", "Enabled", "1");
    StartFake("old");
    // A new build of the program is what the application runs now.
    AgentSetProgramSource(testsupport::BuiltPath("orvanta"));
    EXPECT_FALSE(AgentIsInstalled());
    WebAccessStartUpAgentSteps(true, CountMarker, MarkerExists);
    EXPECT_EQ(g_markers, 1);
    EXPECT_FALSE(AgentIsRunning()) << "the agent of the first run is removed";
    EXPECT_TRUE(AgentIsInstalled()) << "this program is installed as the agent";
    // The marker keeps the application from switching the web server on by itself.
    EXPECT_FALSE(AgentIsRunning());
    EXPECT_EQ(Setting("WebServer", "Enabled"), "1");
}

TEST_F(ControlTest, UninstallStopsTheRunningAgentAndSwitchesTheWebServerOff) {
    Set("WebServer", "Enabled", "1");
    StartFake("old");
    ASSERT_TRUE(AgentIsRunning());
    // Without a user service manager, as the command line finds it here.
    std::string command = "FAKE_SYSTEMCTL_USER=1 " + std::string(testsupport::BuiltPath("orvanta")) + " -service -uninstall";
    EXPECT_EQ(system(command.c_str()), 0);
    EXPECT_FALSE(AgentIsRunning());
    EXPECT_EQ(Setting("WebServer", "Enabled"), "0");
}

}  // namespace
