// OAuth2 tokens against a local token endpoint and mail API (TLS, test CA): the XOAUTH2
// line, the expiry margin, the refresh request, the reply parser and the API send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MailTestUtil.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeSmtpServer.h"
#include "fakes/TestMonitor.h"
#include "framework/core/LBase64.h"
#include "framework/core/LByteBuffer.h"
#include "framework/core/LProcess.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/LSmtpSendRequest.h"
#include "framework/net/OAuthTokens.h"
#include "framework/net/SmtpClient.h"
#include "support/SourceDir.h"

using testfakes::FakeHttpServer;
using testfakes::FakeSmtpServer;
using testfakes::HttpReply;
using testfakes::TestMonitor;

namespace {

// A fixed time lets the tests check expiry limits to the second.
constexpr int64_t kNow = 1800000000;
int64_t FixedNow() { return kNow; }

// A missing key reads as an empty string, so the tests compare with "" to see that nothing is
// stored.
std::string Get(const char* section, const char* key) {
    char out[260];
    LUserSettingsGetString(section, key, "", out);
    return out;
}

void Set(const char* section, const char* key, const std::string& value) {
    LSettingsSetString(kSettingsCurrentUser, section, key, value.c_str());
}

}  // namespace

// Runs the mail client against a TLS token endpoint and an SMTP server, both with certificates of
// the test CA. The provider table points at strings kept as members here, so they live as long as
// the table is registered.
class OAuthTokensTest : public MailTest {
protected:
    void SetUp() override {
        // The base class goes first because it checks the test authority that both servers get
        // their certificates from.
        MailTest::SetUp();
        testfakes::PeerOptions tls;
        tls.tls = true;
        http = std::make_unique<FakeHttpServer>(tls, s_pki);
        smtp = std::make_unique<FakeSmtpServer>(*s_pki);
        base = http->BaseUrl();
        smtpHost = smtp->HostSpec();
        urls[0] = base + "/consumers/oauth2/v2.0/token";
        urls[1] = base + "/v1.0/me";
        urls[2] = base + "/token";
        urls[3] = base + "/gmail/v1/users/me/messages/send";
        // Just the consumer entry names the fake SMTP server. The other two hosts stay empty, so a
        // send to smtpHost takes that provider's path.
        providers.consumerSmtpHost = smtpHost.c_str();
        providers.businessSmtpHost = "";
        providers.mailApiSmtpHost = "";
        providers.smtpTokenUrl = urls[0].c_str();
        providers.smtpAccountUrl = urls[1].c_str();
        providers.mailApiTokenUrl = urls[2].c_str();
        providers.mailApiSendUrl = urls[3].c_str();
        providers.smtpClientId = "cid";
        // The space and the ampersand are there to show whether the refresh request encodes its
        // form values.
        providers.smtpClientSecret = "c s&cret";
        providers.smtpScopes = "https://mail.test/SMTP.Send offline_access";
        providers.mailApiClientId = "gid";
        providers.mailApiClientSecret = "g-secret";
        providers.mailApiScope = "https://mail.test/send";
        // The table is registered by address; MailApiScopesRefreshAndSend changes it afterwards
        // and relies on the change being seen.
        LOAuthSetProviders(&providers);
        OAuthSetClock(FixedNow);
        http->SetReply("/v1.0/me", HttpReply(200, "{}"));
    }
    void TearDown() override {
        // The clock and the providers are reset before the servers go, so the registered table no
        // longer points at servers that have ended.
        OAuthSetClock(nullptr);
        LOAuthSetProviders(nullptr);
        smtp.reset();
        http.reset();
        MailTest::TearDown();
    }

    // Sends without a password in the request, so the login has to come from the stored OAuth
    // token for the host.
    int Send(TestMonitor& monitor) {
        LSmtpSendRequest request;
        request.to = "a@b.test";
        request.subject = "件名";
        request.body = "本文";
        request.host = smtpHost.c_str();
        request.userName = "me@mail.test";
        return SmtpSendMessage(monitor, request);
    }

    std::unique_ptr<FakeHttpServer> http;
    std::unique_ptr<FakeSmtpServer> smtp;
    std::string base, smtpHost, urls[4];
    LOAuthProviders providers;
};

TEST_F(OAuthTokensTest, OAuthHostsMatchExactly) {
    EXPECT_TRUE(LEmailIsOAuthHost(smtpHost.c_str()));
    // The match neither trims spaces nor accepts a longer name. The empty string must fail too,
    // although two provider hosts are empty here.
    for (std::string other : {" " + smtpHost, smtpHost + " ", smtpHost + "0", std::string(""), std::string("X")})
        EXPECT_FALSE(LEmailIsOAuthHost(other.c_str())) << other;
}

TEST_F(OAuthTokensTest, TokenWithMarginIsUsedAsIs) {
    Set(kOAuthSmtpSection, "AccessToken", "tok-XYZ");
    // 1200 seconds left is the smallest lifetime that still counts as enough; the next test uses
    // 1199 and expects a refresh.
    Set(kOAuthSmtpSection, "AccessTokenExpires", std::to_string(kNow + 1200));
    TestMonitor monitor;
    ASSERT_EQ(Send(monitor), 0) << Join(monitor.messages);
    auto sessions = smtp->Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    // The octal escape ends after three digits, so the letter that follows stays text. A hex
    // escape would take the "a" of "auth" as another digit.
    std::string sasl = "user=me@mail.test\001auth=Bearer tok-XYZ\001\001";
    LLongString encoded;
    // Line breaks are switched off because the encoded text has to fit on the single AUTH line.
    Base64EncodeToString(sasl.data(), sasl.size(), encoded, kBase64NoLineBreaks);
    EXPECT_TRUE(Contains(sessions[0].transcript, std::string("AUTH XOAUTH2 ") + encoded.GetText() + "\r\n"));
    EXPECT_EQ(sessions[0].authSecret, sasl);
    auto requests = http->Requests();
    ASSERT_EQ(requests.size(), 1u);  // the account check only
    EXPECT_EQ(requests[0].target, "/v1.0/me");
    EXPECT_TRUE(Contains(requests[0].head, "Authorization: Bearer tok-XYZ\r\n"));
}

TEST_F(OAuthTokensTest, TokenInsideMarginIsRefreshed) {
    Set(kOAuthSmtpSection, "AccessToken", "old");
    Set(kOAuthSmtpSection, "AccessTokenExpires", std::to_string(kNow + 1199));
    // The refresh token is kept as a secret, unlike the access token above. Its slash and plus
    // sign must arrive encoded in the form body.
    ASSERT_TRUE(LSettingsSetSecretLong(kOAuthSmtpSection, "RefreshToken", "r/t+1"));
    http->SetReply("/consumers/oauth2/v2.0/token",
                   HttpReply(200, "{\"token_type\":\"Bearer\",\"access_token\":\"new-tok\",\"expires_in\":3600,"
                                  "\"refresh_token\":\"r2\"}"));
    TestMonitor monitor;
    ASSERT_EQ(Send(monitor), 0) << Join(monitor.messages);
    auto requests = http->Requests();
    // The refresh is the one request made: a token that has just been fetched is not followed by
    // the account check.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // Spaces become %20 and not a plus sign, so the secret "c s&cret" is sent as c%20s%26cret and
    // the token "r/t+1" as r%2Ft%2B1.
    EXPECT_EQ(requests[0].body,
              "client_id=cid&client_secret=c%20s%26cret&scope=https%3A%2F%2Fmail.test%2FSMTP.Send%20offline_access"
              "&refresh_token=r%2Ft%2B1&grant_type=refresh_token");
    EXPECT_TRUE(Contains(requests[0].head, "Content-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_EQ(Get(kOAuthSmtpSection, "AccessToken"), "new-tok");
    // The stored expiry is a point in time, the fixed clock plus expires_in: 1800003600.
    EXPECT_EQ(Get(kOAuthSmtpSection, "AccessTokenExpires"), std::to_string(kNow + 3600));
    LLongString refresh;
    LSettingsGetSecretLong(kOAuthSmtpSection, "RefreshToken", refresh);
    // A new refresh token in the reply replaces the stored one.
    EXPECT_STREQ(refresh.GetText(), "r2");
    EXPECT_TRUE(Contains(smtp->Sessions()[0].authSecret, "auth=Bearer new-tok"));
}

TEST_F(OAuthTokensTest, RefreshReplyWithoutExpiryFailsTheSend) {
    Set(kOAuthSmtpSection, "AccessToken", "old");
    Set(kOAuthSmtpSection, "AccessTokenExpires", std::to_string(kNow + 10));
    LSettingsSetSecretLong(kOAuthSmtpSection, "RefreshToken", "r");
    http->SetReply("/consumers/oauth2/v2.0/token", HttpReply(200, "{\"access_token\":\"new-tok\"}"));
    TestMonitor monitor;
    EXPECT_EQ(Send(monitor), 2);
    EXPECT_EQ(Join(monitor.messages), "応答からアクセストークンを解析できませんでした。\n");
    // The session with the SMTP server was already open when the refresh failed, but no login may
    // be tried on it.
    EXPECT_FALSE(Contains(smtp->Sessions()[0].transcript, "AUTH"));
    // The old access token must be gone as well, so a later send cannot pick it up.
    EXPECT_EQ(Get(kOAuthSmtpSection, "AccessToken"), "");
}

TEST_F(OAuthTokensTest, TokenReplies) {
    // A fraction is cut off, so 60.9 counts as 60. A zero or quoted lifetime fails the reply, yet
    // the token read before it is still handed back. A token that is not a string leaves
    // everything empty.
    struct Case {
        const char* reply;
        int result;
        const char* token;
        uint64_t expiry;
        const char* refresh;
    } cases[] = {
        {"{\"access_token\":\"a\",\"expires_in\":60,\"refresh_token\":\"r\"}", 0, "a", kNow + 60, "r"},
        {"{\"access_token\":\"a\",\"expires_in\":60.9}", 0, "a", kNow + 60, ""},
        {"{\"access_token\":\"a\",\"expires_in\":0}", 2, "a", 0, ""},
        {"{\"access_token\":\"a\",\"expires_in\":\"60\"}", 2, "a", 0, ""},
        {"{\"access_token\":7,\"expires_in\":60}", 2, "", 0, ""},
        {"{\"error\":\"invalid_grant\"}", 2, "", 0, ""},
        {"not json", 2, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        TestMonitor monitor;
        LLongString token, refresh;
        // Starts at 1 so that the zero expected in the failing rows proves the parser wrote it.
        uint64_t expiry = 1;
        EXPECT_EQ(OAuthParseTokenReply(monitor, token, &expiry, refresh, c.reply), c.result);
        EXPECT_STREQ(token.GetText(), c.token);
        EXPECT_EQ(expiry, c.expiry);
        EXPECT_STREQ(refresh.GetText(), c.refresh);
    }
}

TEST_F(OAuthTokensTest, MailApiScopesRefreshAndSend) {
    // Moves the same fake SMTP host from the consumer entry to the mail API entry, so the sends
    // below go out over HTTP.
    providers.consumerSmtpHost = "";
    providers.mailApiSmtpHost = smtpHost.c_str();

    // Without the scopes a sign-in recorded, no request is made.
    LSettingsSetSecretLong(kOAuthMailApiSection, "RefreshToken", "g/r");
    TestMonitor monitor;
    // A refresh token is stored by now, so the missing scopes are what stops the refresh.
    EXPECT_EQ(GoogleOAuthRefresh(monitor, kOAuthMailApiSection, providers.mailApiScope), 2);
    EXPECT_TRUE(http->Requests().empty());

    OAuthStoreScopes(kOAuthMailApiSection, providers.mailApiScope);
    // The reply grants one scope more than was asked for, which must not count as a mismatch.
    http->SetReply("/token", HttpReply(200, "{\"access_token\":\"g-new\",\"expires_in\":3599,"
                                            "\"scope\":\"https://mail.test/send other\"}"));
    EXPECT_EQ(GoogleOAuthRefresh(monitor, kOAuthMailApiSection, providers.mailApiScope), 0);
    ASSERT_EQ(http->Requests().size(), 1u);
    // This provider's request has its own field order and carries no scope.
    EXPECT_EQ(http->Requests()[0].body, "refresh_token=g%2Fr&client_id=gid&client_secret=g-secret&grant_type=refresh_token");
    EXPECT_EQ(Get(kOAuthMailApiSection, "AccessTokenExpires"), std::to_string(kNow + 3599));

    // The API's error with an empty body is a failure; its "SENT" label a send.
    http->SetReply("/gmail/v1/users/me/messages/send", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    TestMonitor failing;
    // This uses the token refreshed above: 3599 seconds are left, more than the margin of 1200.
    EXPECT_EQ(Send(failing), 2);
    http->SetReply("/gmail/v1/users/me/messages/send", HttpReply(200, "{\"id\":\"1\",\"labelIds\":[\"SENT\"]}"));
    testsupport::TempDir dir;
    std::string pdf = dir.Sub("ACME-請求書-10001.pdf");
    ASSERT_TRUE(testsupport::WriteFile(pdf, "%PDF-1.4 tiny"));
    const char* attachments[] = {pdf.c_str()};
    LSmtpSendRequest request;
    request.to = "a@b.test";
    request.subject = "請求書のご送付";
    request.body = "本文です。\r\n";
    request.attachments = attachments;
    request.attachmentCount = 1;
    request.host = smtpHost.c_str();
    TestMonitor sending;
    ASSERT_EQ(SmtpSendMessage(sending, request), 0) << Join(sending.messages);

    auto requests = http->Requests();
    // The refresh and the failed send are in the list too, so the last request is the one to look
    // at.
    ASSERT_EQ(requests.back().target, "/gmail/v1/users/me/messages/send");
    EXPECT_TRUE(Contains(requests.back().head, "Authorization: Bearer g-new\r\n"));
    const std::string& body = requests.back().body;
    ASSERT_EQ(body.rfind("{\"raw\":\"", 0), 0u);
    // Cuts the 8 characters of the opening {"raw":" and the 2 that close the object, 10 in all.
    std::string raw = body.substr(8, body.size() - 10);
    // The API takes the URL-safe form of Base64 without padding, so none of these three characters
    // may appear.
    EXPECT_EQ(raw.find_first_of("+/="), std::string::npos);
    // Turns the URL-safe characters back into the standard alphabet for LBase64Decode: a hyphen
    // into a plus sign, an underscore into a slash.
    for (char& c : raw) c = c == '-' ? '+' : c == '_' ? '/' : c;
    LByteBuffer decoded;
    LBase64Decode(raw.c_str(), raw.size(), decoded);
    std::string eml = dir.Sub("api.eml");
    // The message goes into a file so that Python's email package can read it, which tests it with
    // a parser that shares no code with the writer.
    ASSERT_TRUE(testsupport::WriteFile(eml, std::string(reinterpret_cast<const char*>(decoded.data), decoded.size)));
    std::string checker = std::string(testsupport::SourcePath("tests/fakes/mail_check.py"));
    const char* argv[] = {"/usr/bin/python3", checker.c_str(), eml.c_str(), nullptr};
    LLongString report;
    int status = -1;
    ASSERT_TRUE(LShellCaptureOutput(report, argv, &status));
    EXPECT_TRUE(Contains(report.GetText(), "subject:請求書のご送付\nplain:本文です。\\n")) << report.GetText();
    EXPECT_TRUE(Contains(report.GetText(), "attachment:ACME-請求書-10001.pdf:")) << report.GetText();
    // The SMTP server itself never saw a message.
    for (const auto& s : smtp->Sessions(2)) EXPECT_FALSE(Contains(s.transcript, "MAIL FROM"));
}
