// Made-up session ids, or a flood of connections, from one address: the address's
// guesses and connections are blocked, never the sessions there. Every local user shares
// 127.0.0.1, so a block of the whole address would lock the owner out together with
// whoever guesses or floods.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;

// The main page as the session's browser asks for it: true when it opened, not the logon page.
bool MainPageOpens(int port, const std::string& cookie) {
    std::string reply = HttpExchange(port, HttpRequest("GET", "main", cookie));
    return reply.rfind("HTTP/1.1 200", 0) == 0 && reply.find("テクニカルサポート") != std::string::npos;
}

TEST(EngineGuessedSessions, GuessesAreBlockedWhileTheOwnersSessionAndLogOnKeepWorking) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    // Well-formed ids that name no session: over the 35 an address may present in 30 s.
    auto madeUp = [](int i) { return "sguessguessguessguessguess" + std::to_string(i); };
    for (int i = 0; i < 45; i++) ASSERT_FALSE(MainPageOpens(engine.port, madeUp(i))) << i;

    EXPECT_TRUE(MainPageOpens(engine.port, engine.cookie)) << "the owner's session was locked out";
    std::string again = LogOn(engine.port, kTestAdminEmail, kTestAdminPassword);
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(MainPageOpens(engine.port, again)) << "a right log-on got no session that works";
    for (int i : {0, 44, 45}) EXPECT_FALSE(MainPageOpens(engine.port, madeUp(i))) << i;
    EXPECT_EQ(0, engine.Stop());
    EXPECT_NE(std::string::npos,
              ServiceLog(shared).find("IPRateLimit: セッションログインを試みる回数が制限を超えました。IPをブロック 127.0.0.1"));
}

// A connection opened and reset at once, as a flood makes them (a reset leaves no
// TIME_WAIT to use the ports up).
void OpenAndReset(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    linger reset = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
}

TEST(EngineGuessedSessions, AConnectionFloodAtTheOwnersAddressLeavesTheOwnersSessionServed) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(MainPageOpens(engine.port, engine.cookie));
    // Another local user floods 127.0.0.1 (at most 50,000 connections in 10 s) until the
    // address is refused.
    const std::string anonymous = HttpRequest("GET", "logon", "");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool refused = false;
    for (int i = 0; i < 50000 && !refused && std::chrono::steady_clock::now() < end; i++) {
        OpenAndReset(engine.port);
        if (i % 100 == 99) refused = HttpExchange(engine.port, anonymous).empty();
    }
    ASSERT_TRUE(refused) << "the flood never reached the limit";
    // The flood over, the owner's signed-in browser is served again as soon as the few
    // connections let in to show a session have gone, and another address is served; the
    // address itself stays refused to a browser without a session.
    bool opened = false;
    const auto stopped = std::chrono::steady_clock::now();
    while (!opened && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(10))
        opened = MainPageOpens(engine.port, engine.cookie);
    EXPECT_TRUE(opened) << "the owner's session was locked out";
    EXPECT_EQ(0u, HttpExchange(engine.port, anonymous, htonl(0x7f000002)).rfind("HTTP/1.1 200", 0));
    EXPECT_EQ("", HttpExchange(engine.port, anonymous));
    EXPECT_EQ(0, engine.Stop());
    EXPECT_NE(std::string::npos,
              ServiceLog(shared).find("IPRateLimit: HTTP接続が制限を超えました。IPをブロック 127.0.0.1"));
}

}  // namespace
