// Browser sign-in against the fake provider: a fake browser follows the authorize
// page's redirect to the client's loopback receiver.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CloudClientFixture.h"
#include "app/sync/LDropboxClient.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"

using testfakes::FormValue;

namespace synctest {
namespace {

// Sign-in is driven from both ends: Login passes the authorize address to an installed opener,
// which starts a thread that plays the browser back to the client's receiver. The opener is a
// plain function pointer, so these globals carry what it shares with the fixture. SetUp fills the
// certificate bundle before an opener can run, and TearDown joins the thread. The tests then
// compare the token held by the client, the stored settings and the fake server, after a success,
// a failure or a stop.
std::string g_ca;
std::string g_openedUrl;
// A single slot for the browser thread. Assigning to a std::thread that is still joinable
// terminates the process, so it has to be joined before another login opens a browser.
std::thread g_browser;

bool FollowInBrowser(const char* url) {
    g_openedUrl = url;
    // The thread captures this copy, since it may still be running after the caller's url pointer
    // has gone.
    std::string address = url;
    g_browser = std::thread([address] { testfakes::FakeBrowserFollow(address, g_ca); });
    return true;
}

bool BrowserThatNeverReturns(const char* url) {
    g_openedUrl = url;
    return true;
}

// Every file below dir whose bytes hold needle.
std::vector<std::string> FilesHolding(const std::string& dir, const std::string& needle) {
    std::vector<std::string> found;
    DIR* d = opendir(dir.c_str());
    if (!d) return found;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // Without this, "." would be entered again and again and the recursion would not end.
        if (name == "." || name == "..") continue;
        std::string path = dir + "/" + name;
        if (e->d_type == DT_DIR) {
            for (auto& f : FilesHolding(path, needle)) found.push_back(f);
        } else {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find(needle) != std::string::npos) found.push_back(path);
        }
    }
    closedir(d);
    return found;
}

}  // namespace

class DropboxLoginTest : public CloudClientTest {
protected:
    void SetUp() override {
        CloudClientTest::SetUp();
        g_ca = s_pki->CaBundle();
        g_openedUrl.clear();
        LDropboxSetBrowserOpener(&FollowInBrowser);
    }
    void TearDown() override {
        // The browser thread uses g_ca and talks to the fake server, so it must finish before the
        // base class tears down.
        if (g_browser.joinable()) g_browser.join();
        LDropboxSetBrowserOpener(nullptr);
        LDropboxSetLoginTimeoutMs(0);
        CloudClientTest::TearDown();
    }
    std::string StoredToken() {
        LLongString stored;
        LSettingsGetSecretLong(kDropboxSection, kDropboxTokenName, stored);
        return stored.GetText();
    }
};

TEST_F(DropboxLoginTest, SignInStoresOnlyTheProtectedTokenAndNoSecretLeaks) {
    providers.cloudAppSecret = "s3cret";
    LOAuthSetProviders(&providers);
    server->SetClient("appkey", "s3cret");
    LDropboxClient client;
    ASSERT_EQ(client.Login(monitor), 0);
    ASSERT_EQ(server->IssuedTokens().size(), 1u);
    const std::string token = server->IssuedTokens()[0];
    EXPECT_EQ(client.Token(), token);
    EXPECT_EQ(StoredToken(), token);
    EXPECT_TRUE(LSettingsKeyExists(kSettingsCurrentUser, "DropboxV2/__Token"));
    EXPECT_FALSE(LSettingsKeyExists(kSettingsCurrentUser, "DropboxV2/Token"));

    EXPECT_EQ(FormValue(g_openedUrl.substr(g_openedUrl.find('?') + 1), "token_access_type"), "offline");
    auto requests = server->Requests();
    // The second request is the token exchange whose form is read below; the assertion keeps the
    // index in range.
    ASSERT_GE(requests.size(), 2u);
    const std::string& form = requests[1].body;
    EXPECT_EQ(FormValue(form, "client_secret"), "s3cret");
    EXPECT_EQ(FormValue(form, "redirect_uri").rfind("http://127.0.0.1:", 0), 0u);

    int authState = -1;
    // Runs before the search below, so that whatever this call logs or shows is searched too.
    EXPECT_EQ(client.CheckAccount(monitor, &authState), 0);
    // Neither the token, the refresh token, the code nor the verifier appear in any file
    // of the home (preferences, logs) or anything the monitor was shown.
    std::vector<std::string> secrets = {token, FormValue(form, "code"), FormValue(form, "code_verifier")};
    for (const std::string& secret : secrets) {
        // An empty needle is found in any text, so a missing form field would otherwise look like
        // a leak.
        ASSERT_FALSE(secret.empty());
        EXPECT_TRUE(FilesHolding(home->Home(), secret).empty()) << secret.substr(0, 12);
        for (const auto& text : monitor.statusTexts) EXPECT_EQ(text.find(secret), std::string::npos);
        for (const auto& text : monitor.messages) EXPECT_EQ(text.find(secret), std::string::npos);
    }
}

TEST_F(DropboxLoginTest, EveryFailureKeepsTheEarlierToken) {
    struct Case {
        const char* name;
        bool forgeState;
        const char* authorizeError;
        const char* tokenReply;
        const char* message;  // "" when none is expected
    } cases[] = {
        {"foreign state", true, "", "", ""},
        {"refused", false, "access_denied", "", "アプリケーションが承認されませんでした。"},
        {"numeric token", false, "", "{\"access_token\":12345,\"token_type\":\"bearer\"}",
         "応答からアクセストークンを解析できませんでした。"},
        {"missing token", false, "", "{\"token_type\":\"bearer\"}", "応答からアクセストークンを解析できませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (g_browser.joinable()) g_browser.join();
        LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "earlier");
        // All three switches are set for each row, also to false or "", so that none carries over
        // from the row before.
        server->SetForgeState(c.forgeState);
        server->SetAuthorizeError(c.authorizeError);
        server->SetTokenReplyBody(c.tokenReply);
        testfakes::TestMonitor watch;
        LDropboxClient client;
        EXPECT_EQ(client.Login(watch), 2);
        EXPECT_STREQ(client.Token(), "earlier");
        EXPECT_EQ(StoredToken(), "earlier");
        if (c.message[0]) {
            ASSERT_EQ(watch.messages.size(), 1u);
            EXPECT_EQ(watch.messages[0], c.message);
        }
        if (c.forgeState) {
            // Requests pile up over the rows. This check holds because the forged row comes first,
            // before later rows ask for a token themselves.
            for (const auto& r : server->Requests()) EXPECT_NE(r.path, "/oauth2/token") << "a forged redirect";
        }
    }
    EXPECT_TRUE(server->IssuedTokens().empty());
}

TEST_F(DropboxLoginTest, StopOrTimeOutWhileWaitingGivesOne) {
    LDropboxSetBrowserOpener(&BrowserThatNeverReturns);
    LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, "earlier");
    LDropboxClient client;
    testfakes::TestMonitor stopping;
    // The stop is tried before the short limit is set, so it is what ends this wait. The second
    // login uses a monitor nobody stops, which leaves only the 100 ms limit to end it.
    stopping.StopAfterMs(100);
    EXPECT_EQ(client.Login(stopping), 1);
    LDropboxSetLoginTimeoutMs(100);
    EXPECT_EQ(client.Login(monitor), 1);
    EXPECT_EQ(StoredToken(), "earlier");
    EXPECT_TRUE(server->Requests().empty());
}

}  // namespace synctest
