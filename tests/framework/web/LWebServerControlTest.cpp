// Start, stop and restart of the web server, the default port and engine requests.
#include <gtest/gtest.h>
#include <arpa/inet.h>

#include <chrono>
#include <string>
#include <thread>

#include "WebTestSupport.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebStaticFile.h"

namespace {

// Counts runs of RegisterTable, so a test can tell how many times the server really started. Being
// global, it outlives each fixture and is zeroed in SetUp.
int g_tableRegistrations = 0;
int g_notified = 0;

// The length matches the four bytes of "main", so an HTTP/1.1 client knows where the reply ends
// and its connection can stay open.
void MainPage(LWebRequest& request) { LWebPrintf(request, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nmain"); }
// The empty name is the one that a request for "/" reaches.
void RegisterTable() {
    g_tableRegistrations++;
    LWebRegisterHandler("", MainPage, true);
}
void Notify(int code, const void*, size_t) { g_notified = code; }

// Polls every 10 ms, 500 times at most, so about 5 s. A result of 0 means the listener still has
// no port, which callers must check before connecting.
uint16_t WaitForPort(LWebListener& listener) {
    for (int i = 0; i < 500 && !listener.ListeningPort(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return listener.ListeningPort();
}

class ServerControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        LWebRegistryReset();
        LWebRateTablesReset();
        g_tableRegistrations = 0;
        g_notified = 0;
        server.hooks.registerUrlTable = RegisterTable;
        server.hooks.notify = Notify;
        server.portOverride = 0;
        // Socket addresses are held in network byte order, hence htonl; loopback keeps the test
        // server unreachable from other machines.
        server.listener.bindAddress = htonl(INADDR_LOOPBACK);
        snprintf(server.listener.webRoot, sizeof server.listener.webRoot, "%s", dir.Path().c_str());
    }
    void TearDown() override { LWebRegistryReset(); }

    // Members are destroyed in reverse order, so the server goes first, while its web root and the
    // log capture still exist.
    webtest::LogCapture log;
    testsupport::TempDir dir;
    LWebServer server;
};

TEST_F(ServerControlTest, DisabledEngineStartsNothingUntilARestartWithEnabledOn) {
    server.StartEngine();
    EXPECT_TRUE(log.Contains("サーバーエンジンを起動しています..."));
    EXPECT_FALSE(server.listener.IsRunning());
    EXPECT_EQ(g_tableRegistrations, 0);

    LWebSettingsSetText("WebServer", "Enabled", "1");
    // The same server object picks up the changed setting here; the hook count going from 0 to 1
    // shows that a real start took place.
    server.OnRequest(kWebEngineRequestRestart, nullptr, 0);
    EXPECT_EQ(g_tableRegistrations, 1);
    EXPECT_TRUE(log.Contains("Web サーバーを再スタート"));
    EXPECT_TRUE(log.Contains("Web サーバーを開始 (セキュリティで保護されていない)"));
    uint16_t port = WaitForPort(server.listener);
    ASSERT_NE(port, 0);
    EXPECT_EQ(webtest::Exchange(port, "GET / HTTP/1.0\r\n\r\n"), "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nmain");

    // A code other than a restart ends up in the notify hook.
    server.OnRequest(77, "x", 1);
    EXPECT_EQ(g_notified, 77);
    server.StopEngine();
    EXPECT_TRUE(log.Contains("Web サーバーを停止 (セキュリティで保護されていない)"));
    EXPECT_FALSE(server.listener.IsRunning());
}

TEST_F(ServerControlTest, RestartEndsOpenConnectionsFirst) {
    LWebSettingsSetText("WebServer", "Enabled", "1");
    server.Start();
    uint16_t port = WaitForPort(server.listener);
    ASSERT_NE(port, 0);
    webtest::Client idle(port);
    // No "Connection: close" is sent, so after the reply the connection stays open and gives the
    // restart something to end.
    ASSERT_TRUE(idle.Send("GET / HTTP/1.1\r\n\r\n"));
    ASSERT_EQ(idle.ReadReply().rfind("HTTP/1.1 200 OK", 0), 0u);
    for (int i = 0; i < 100 && server.listener.caps.Open() == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.listener.caps.Open(), 1u);
    server.Restart();
    EXPECT_TRUE(idle.ServerClosed());
    EXPECT_EQ(server.listener.caps.Open(), 0u);
    // Ask for the port again, since the restarted listener need not have the earlier one.
    uint16_t again = WaitForPort(server.listener);
    ASSERT_NE(again, 0);
    EXPECT_EQ(webtest::Exchange(again, "GET / HTTP/1.0\r\n\r\n").rfind("HTTP/1.1 200 OK", 0), 0u);
    // One registration came from Start and one from Restart.
    EXPECT_EQ(g_tableRegistrations, 2);
}

TEST_F(ServerControlTest, PortPreference) {
    EXPECT_EQ(WebServerGetPort(), 1096);
    LWebSettingsSetText("WebServer", "Port", "0");
    EXPECT_EQ(WebServerGetPort(), 1096);
    LWebSettingsSetText("WebServer", "Port", "8080");
    EXPECT_EQ(WebServerGetPort(), 8080);
    // Cut to 16 bits, 70000 would become 4464; expecting 1096 shows that an out-of-range value
    // falls back to the default instead of wrapping.
    LWebSettingsSetText("WebServer", "Port", "70000");
    EXPECT_EQ(WebServerGetPort(), 1096);
    EXPECT_FALSE(WebServerIsPublic());
    LWebSettingsSetText("WebServer", "PublicEnabled", "0");
    EXPECT_FALSE(WebServerIsPublic());
    LWebSettingsSetText("WebServer", "PublicEnabled", "yes");
    EXPECT_TRUE(WebServerIsPublic());
}

TEST_F(ServerControlTest, RegistryLookupIsExact) {
    LWebRegisterHandler("logon", MainPage, true);
    EXPECT_NE(LWebFindHandlerByName("logon"), nullptr);
    EXPECT_EQ(LWebFindHandlerByName("LOGON"), nullptr);
    EXPECT_EQ(LWebFindHandlerByName("logon/"), nullptr);
    // Registering a name again replaces its entry: the lookup now finds loadSession false, not the
    // earlier true.
    LWebRegisterHandler("logon", MainPage, false);
    EXPECT_FALSE(LWebFindHandlerByName("logon")->loadSession);
    LWebRegisterFrameworkHandlers();
    EXPECT_EQ(LWebFindHandlerByName("_webscriptlxamapdownload")->handler, LWebSendLangFile);
}

}  // namespace
