// Made-up session ids from one address: the address's guesses are blocked, never the
// sessions there. Every local user shares 127.0.0.1, so a block of the whole address
// would lock the owner out together with whoever guesses.
#include <gtest/gtest.h>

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

}  // namespace
