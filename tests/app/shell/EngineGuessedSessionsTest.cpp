// Made-up session ids, or a flood of connections, from one address: the address's
// guesses and connections are blocked, never the sessions there. Every local user shares
// 127.0.0.1, so the engine tells them apart by user: another user's flood blocks that
// user, never the owner.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/LocalUsers.h"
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

// A flood of whole requests (each connection there until the engine has answered or
// closed it, so the engine can tell whose it is), from this process's user until the
// address is refused: true when it was.
bool FloodUntilRefused(int port, const std::string& request) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < 5000 && std::chrono::steady_clock::now() < end; i++)
        if (HttpExchange(port, request).empty()) return true;
    return false;
}

TEST(EngineGuessedSessions, AConnectionFloodAtTheOwnersAddressLeavesTheOwnersSessionServed) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(MainPageOpens(engine.port, engine.cookie));
    // The owner's own user floods 127.0.0.1 until it is refused.
    const std::string anonymous = HttpRequest("GET", "logon", "");
    ASSERT_TRUE(FloodUntilRefused(engine.port, anonymous)) << "the flood never reached the limit";
    // The flood over, the owner's signed-in browser is served again as soon as the few
    // connections let in to show a session have gone, and another address is served; the
    // owner's user stays refused a page without a session.
    bool opened = false;
    const auto stopped = std::chrono::steady_clock::now();
    while (!opened && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(10))
        opened = MainPageOpens(engine.port, engine.cookie);
    EXPECT_TRUE(opened) << "the owner's session was locked out";
    EXPECT_EQ(0u, HttpExchange(engine.port, anonymous, htonl(0x7f000002)).rfind("HTTP/1.1 200", 0));
    EXPECT_EQ("", HttpExchange(engine.port, anonymous));
    EXPECT_EQ(0, engine.Stop());
    EXPECT_NE(std::string::npos, ServiceLog(shared).find("IPRateLimit: HTTP接続が制限を超えました。IPをブロック 127.0.0.1 (uid " +
                                                         std::to_string(geteuid()) + ")"));
}

// Another local user floods 127.0.0.1 from four threads: the owner's pages, signed in or
// not, are answered throughout (nine in ten) and all of them after.
TEST(EngineGuessedSessions, AFloodFromAnotherUserLeavesTheOwnersPagesServed) {
    if (!testsupport::CanTakeOtherUser()) GTEST_SKIP() << "only root may take another uid";
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    const std::string anonymous = HttpRequest("GET", "logon", "");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t flood = testsupport::RunInChild(true, [&] {
        close(ready[0]);
        bool refused = FloodUntilRefused(engine.port, anonymous);
        (void)!write(ready[1], "r", 1);
        std::vector<std::thread> threads;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        for (int t = 0; t < 4; t++)
            threads.emplace_back([&] {
                while (std::chrono::steady_clock::now() < end) HttpExchange(engine.port, anonymous);
            });
        for (std::thread& thread : threads) thread.join();
        return refused ? 0 : 1;
    });
    ASSERT_GT(flood, 0);
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the flood never reached the limit";
    close(ready[0]);
    // Answered at all: how fast is the web server tests' to count (an engine under the
    // sanitizers draws a page in its own time).
    auto answered = [&](const std::string& request, bool signedIn) {
        std::string reply = HttpExchange(engine.port, request);
        return signedIn ? reply.find("テクニカルサポート") != std::string::npos
                        : reply.find("<title>Orvanta - ログイン</title>") != std::string::npos;
    };
    const std::string main = HttpRequest("GET", "main", engine.cookie);
    int asked = 0, served = 0, status = 0;
    while (waitpid(flood, &status, WNOHANG) == 0) {
        served += answered(anonymous, false) + answered(main, true);
        asked += 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(asked, 0);
    EXPECT_GE(served * 10, asked * 9) << served << " of " << asked;
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(answered(anonymous, false)) << i;
        EXPECT_TRUE(answered(main, true)) << i;
    }
    EXPECT_EQ(0, engine.Stop());
    EXPECT_NE(std::string::npos, ServiceLog(shared).find("IPRateLimit: HTTP接続が制限を超えました。IPをブロック 127.0.0.1 (uid " +
                                                         std::to_string(testsupport::OtherUser()) + ")"));
}

}  // namespace
