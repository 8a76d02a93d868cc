// The logon and password pages over a real loopback server: the form, a refused and an
// accepted logon, the cookie, the token of the next form, a cross-site post, log-off,
// and the browser assets served from the web folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "WebPageTestSupport.h"
#include "WebTestSupport.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebAssets.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebSubmitGuard.h"

namespace {

std::string Encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_') out += char(c);
        else out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
    return out;
}

std::string Post(uint16_t port, const std::string& path, const std::string& body, const std::string& extraHeaders = "") {
    return webtest::Exchange(port, "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders +
                                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\n\r\n" + body);
}

std::string Get(uint16_t port, const std::string& path, const std::string& extraHeaders = "") {
    return webtest::Exchange(port, "GET /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n");
}

std::string Between(const std::string& text, const std::string& start, const std::string& end) {
    size_t at = text.find(start);
    if (at == std::string::npos) return "";
    at += start.size();
    return text.substr(at, text.find(end, at) - at);
}

class LogonEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(webtest::AddEnabledAccount("alice@example.jp", "secret1"));
        LWebRegistryReset();
        LWebRegisterAccountPages();
        server = std::make_unique<webtest::Server>();
        ASSERT_NE(server->Port(), 0);
    }
    void TearDown() override {
        server.reset();
        LWebRegistryReset();
    }
    std::string LogonBody(const char* password) {
        return "101=alice%40example.jp&102=" + Encode(password) + "&onok=main&oncancel=main&submit=" + Encode("  ログイン  ");
    }

    webpagetest::PageEnvironment env;
    webtest::LogCapture log;
    std::unique_ptr<webtest::Server> server;
};

TEST_F(LogonEndToEndTest, LogonChangePasswordAndLogoff) {
    uint16_t port = server->Port();
    std::string form = Get(port, "logon");
    EXPECT_EQ(form.rfind("HTTP/1.1 200 OK", 0), 0u);
    EXPECT_NE(form.find("<title>Orvanta - ログイン</title>"), std::string::npos);

    std::string refused = Post(port, "logon", LogonBody("wrong"));
    EXPECT_NE(refused.find("Content-Type: text/plain"), std::string::npos);
    EXPECT_NE(refused.find("ログインに失敗しました。パスワードが正しいかどうか、確認してください。"), std::string::npos);
    EXPECT_EQ(refused.find("Set-Cookie"), std::string::npos);

    // A link or an image address carrying the form's fields is no submit.
    std::string viaGet = Get(port, "logon?" + LogonBody("secret1"));
    EXPECT_EQ(viaGet.rfind("HTTP/1.1 403", 0), 0u) << viaGet;
    EXPECT_EQ(viaGet.find("Set-Cookie"), std::string::npos);

    std::string crossSite = Post(port, "logon", LogonBody("secret1"), "Origin: http://evil.example\r\n");
    EXPECT_EQ(crossSite.rfind("HTTP/1.1 403", 0), 0u);

    std::string accepted = Post(port, "logon", LogonBody("secret1"), "Origin: http://127.0.0.1\r\n");
    std::string id = Between(accepted, "Set-Cookie: orvanta_sess=", ";");
    ASSERT_FALSE(id.empty()) << accepted;
    EXPECT_NE(accepted.find("HttpOnly"), std::string::npos);
    EXPECT_NE(accepted.find("window.location = 'main';"), std::string::npos);
    std::string cookie = "Cookie: orvanta_sess=" + id + "\r\n";

    std::string change = Get(port, "changepassword", cookie);
    std::string token = Between(change, "name=csrftoken value='", "'");
    ASSERT_EQ(token.size(), size_t(kWebTokenLetters)) << change;
    EXPECT_NE(change.find("ログイン alice@example.jp"), std::string::npos);

    std::string changeBody = "101=secret1&102=newpass1&103=newpass1&submit=++OK++";
    EXPECT_EQ(Post(port, "changepassword", changeBody, cookie).rfind("HTTP/1.1 403", 0), 0u);
    EXPECT_EQ(Get(port, "changepassword?" + changeBody + "&csrftoken=" + token, cookie).rfind("HTTP/1.1 403", 0), 0u);
    std::string changed = Post(port, "changepassword", changeBody + "&csrftoken=" + token, cookie);
    EXPECT_NE(changed.find("window.location = 'changepasswordchanged';"), std::string::npos) << changed;
    EXPECT_EQ(WebAccountVerifyLogon("alice@example.jp", "newpass1"), kWebLogonRight);

    std::string off = Get(port, "logoff", cookie);
    EXPECT_NE(off.find("ログアウトしました。"), std::string::npos);
    EXPECT_EQ(access((server->Dir().Sub("SessionData") + "/" + id + ".sess").c_str(), F_OK), -1);
    std::string after = Get(port, "changepassword", cookie);
    EXPECT_EQ(after.rfind("HTTP/1.1 302 Found\r\nLocation: logon?onok=changepassword", 0), 0u) << after;
}

// A session file lost under a logged-on browser (a kill, a purge): that browser's next
// page sends it to the logon page and makes it drop the cookie, and however often a
// browser sends that one stale cookie, the other browser at the same address stays
// logged on; guessing, which needs new ids, blocks the guesses of the address and
// never the other browser's session.
TEST_F(LogonEndToEndTest, ALostSessionLogsOutItsBrowserAloneAndItsCookieGoes) {
    uint16_t port = server->Port();
    auto logOn = [&] {
        std::string reply = Post(port, "logon", LogonBody("secret1"), "Origin: http://127.0.0.1\r\n");
        return Between(reply, "Set-Cookie: orvanta_sess=", ";");
    };
    std::string lost = logOn(), kept = logOn();
    ASSERT_FALSE(lost.empty());
    ASSERT_FALSE(kept.empty());
    ASSERT_EQ(0, unlink((server->Dir().Sub("SessionData") + "/" + lost + ".sess").c_str()));

    std::string next = Get(port, "changepassword", "Cookie: orvanta_sess=" + lost + "\r\n");
    EXPECT_EQ(next.rfind("HTTP/1.1 302 Found\r\nLocation: logon?onok=changepassword", 0), 0u) << next;
    EXPECT_NE(next.find("\r\nSet-Cookie: orvanta_sess=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0; "
                        "Expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n"),
              std::string::npos)
        << next;
    // The logon page it lands on says the same while the browser still sends the cookie.
    std::string logon = Get(port, "logon", "Cookie: orvanta_sess=" + lost + "\r\n");
    EXPECT_NE(logon.find("Set-Cookie: orvanta_sess=; "), std::string::npos);
    // A browser that goes on sending it (pages already in flight) counts once, not as the
    // 35 attempts in 30 s that block an address (the connections stay within their own
    // limit of 75).
    for (int i = 0; i < 40; i++) Get(port, "changepassword", "Cookie: orvanta_sess=" + lost + "\r\n");
    std::string other = Get(port, "changepassword", "Cookie: orvanta_sess=" + kept + "\r\n");
    EXPECT_NE(other.find("ログイン alice@example.jp"), std::string::npos) << other.substr(0, 300);
    EXPECT_EQ(other.find("Set-Cookie"), std::string::npos);
    EXPECT_FALSE(log.Contains("IPRateLimit"));

    // New ids each time: the address is blocked (it is trusted by now, so five times 35
    // new ids), for its guesses alone.
    for (int i = 0; i < 1000 && !log.Contains("IPRateLimit"); i++)
        Get(port, "changepassword", "Cookie: orvanta_sess=sguess" + std::to_string(i) + "\r\n");
    EXPECT_TRUE(log.Contains("IPRateLimit: セッションログインを試みる回数が制限を超えました。IPをブロック 127.0.0.1"));
    std::string guessed = Get(port, "changepassword", "Cookie: orvanta_sess=sguessed\r\n");
    EXPECT_EQ(guessed.rfind("HTTP/1.1 302 Found", 0), 0u) << guessed.substr(0, 300);
    EXPECT_NE(guessed.find("Set-Cookie: orvanta_sess=; "), std::string::npos);
    std::string still = Get(port, "changepassword", "Cookie: orvanta_sess=" + kept + "\r\n");
    EXPECT_NE(still.find("ログイン alice@example.jp"), std::string::npos) << still.substr(0, 300);
    EXPECT_EQ(still.find("Set-Cookie"), std::string::npos);
}

TEST_F(LogonEndToEndTest, AssetsAreServedFromTheWebFolder) {
    ASSERT_TRUE(LWebInstallAssets(server->Root().c_str()));
    for (const char* name : {"ajax.js", "datepicker.js", "s.css", "cal.gif"}) {
        const LWebAsset* asset = kWebAssets;
        while (asset->name && strcmp(asset->name, name) != 0) asset++;
        ASSERT_NE(asset->name, nullptr) << name;
        std::string reply = Get(server->Port(), name);
        EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << name;
        EXPECT_EQ(webpagetest::BodyOf(reply), std::string(reinterpret_cast<const char*>(asset->data), asset->size)) << name;
    }
    EXPECT_TRUE(LWebInstallAssets(server->Root().c_str()));
}

}  // namespace
