// Webmail sign-in in the system browser: a recording browser opener answers the
// provider's page by calling the receiver's redirect address (as the provider sends the
// browser there), and a fake token server over TLS (test CA) takes the code's exchange.
// What the page is asked, what the exchange sends, what is cached, and the refusals.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/settings/EmailOAuthSignIn.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TestPki.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"
#include "framework/platform/LTlsSession.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;
using testfakes::FakeHttpServer;
using testfakes::HttpReply;

namespace {

std::string g_address;          // what the browser was asked to open
std::string g_answer;           // the query the "provider" redirects with; "{state}" replaced
std::thread g_browser;
int g_opened = 0;
// The panel the sign-in waited under when the browser opened. It lives on the
// sign-in's stack: once the sign-in returned, only its title is looked at.
LWindow* g_panel = nullptr;
std::string g_panelTitle;

std::string Title(LWindow* window) {
    const char* text = window ? gtk_window_get_title(GtkWindowOf(window)) : nullptr;
    return text ? text : "";
}

// Whether a window with this title is on screen.
bool Showing(const char* title) {
    bool found = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        const char* text = gtk_window_get_title(GTK_WINDOW(l->data));
        if (text && strcmp(text, title) == 0 && gtk_widget_get_visible(GTK_WIDGET(l->data))) found = true;
    }
    g_list_free(windows);
    return found;
}

bool g_checkingBehind = false;  // the token check's progress window was open under the panel

void KeepPanel() {
    g_panel = LWindowBackend::Get()->GetModalWindow();
    g_panelTitle = Title(g_panel);
    g_checkingBehind = Showing("ユーザー認証中");
}

// A browser in which the user never finishes signing in.
bool IgnoreInBrowser(const char*) {
    g_opened++;
    KeepPanel();
    return true;
}
GtkWindow* CurrentPanel() { return g_panel && g_panel->IsAlive() ? GtkWindowOf(g_panel) : nullptr; }

std::string Param(const std::string& address, const std::string& name) {
    size_t at = address.find("&" + name + "=");
    if (at == std::string::npos) at = address.find("?" + name + "=");
    if (at == std::string::npos) return "";
    size_t start = at + name.size() + 2, end = address.find('&', start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The browser: follows the provider's redirect to the receiver (on a thread of its own:
// the program waits for it in a progress window).
bool Browser(const char* address) {
    g_opened++;
    KeepPanel();
    g_address = address;
    std::string redirect = Decode(Param(g_address, "redirect_uri"));
    std::string query = g_answer;
    size_t at = query.find("{state}");
    if (at != std::string::npos) query.replace(at, 7, Param(g_address, "state"));
    int port = atoi(redirect.substr(redirect.rfind(':') + 1).c_str());
    g_browser = std::thread([port, query] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a) == 0) {
            std::string request = "GET /?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            (void)!write(fd, request.data(), request.size());
            char buffer[512];
            while (read(fd, buffer, sizeof buffer) > 0) {
            }
        }
        close(fd);
    });
    return true;
}

std::string g_log;  // the program log's lines meanwhile (main thread)
void KeepLogLine(const char*, const char* text, int) { g_log += std::string(text) + "\n"; }

std::string Secret(const char* section, const char* key) {
    LStringLongTemplate<char> text;
    LSettingsGetSecretLong(section, key, text);
    return text.GetText();
}

std::string Plain(const char* section, const char* key) {
    char text[260];
    LUserSettingsGetString(section, key, "", text);
    return text;
}

class OAuthSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pki.Ok());
        LTlsSetCaBundlePath(pki.CaBundle().c_str());
        testfakes::PeerOptions tls;
        tls.tls = true;
        http = std::make_unique<FakeHttpServer>(tls, &pki);
        tokenUrl = http->BaseUrl() + "/token";
        msTokenUrl = http->BaseUrl() + "/ms/token";
        providers.mailApiTokenUrl = tokenUrl.c_str();
        providers.mailApiAuthorizeUrl = "https://accounts.test/o/oauth2/v2/auth";
        providers.mailApiClientId = "gid";
        providers.mailApiClientSecret = "g-secret";
        providers.mailApiScope = "https://mail.test/send";
        providers.smtpTokenUrl = msTokenUrl.c_str();
        providers.smtpAuthorizeUrl = "https://login.test/authorize";
        providers.smtpClientId = "mid";
        providers.smtpScopes = "https://mail.test/SMTP.Send offline_access";
        LOAuthSetProviders(&providers);
        EmailOAuthSetBrowserOpener(Browser);
        EmailOAuthSetRedirectTimeoutMs(60000);
        g_opened = 0;
        g_address.clear();
        g_panel = nullptr;
        g_panelTitle.clear();
        for (const char* section : {kOAuthMailApiSection, kOAuthSmtpSection}) LSettingsDeleteSection(kSettingsCurrentUser, section);
    }
    void TearDown() override {
        if (g_browser.joinable()) g_browser.join();
        EmailOAuthSetBrowserOpener(nullptr);
        EmailOAuthSetRedirectTimeoutMs(0);
        LOAuthSetProviders(nullptr);
        LTlsSetCaBundlePath(nullptr);
    }
    // Runs sign-in; every message box that shows is answered and its texts kept, one
    // line each.
    int Run(const char* host, std::string* box = nullptr) {
        std::string shown;
        std::function<void()> arm = [&] {
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* window) {
                if (!shown.empty()) shown += "\n";
                shown += StringProperty(window, "text") + "|" + StringProperty(window, "secondary-text");
                SendKeyTo(window, GDK_KEY_Return);
                arm();
            });
        };
        arm();
        int r = LEmailOAuthSignIn(nullptr, host);
        if (g_browser.joinable()) g_browser.join();
        PumpUntilIdle();
        CancelPendingAnswers();
        if (box) *box = shown;
        else EXPECT_EQ(shown, "");
        return r;
    }

    testfakes::TestPki pki;
    std::unique_ptr<FakeHttpServer> http;
    std::string tokenUrl, msTokenUrl;
    LOAuthProviders providers;
};

TEST_F(OAuthSignIn, TheFirstProvidersCodeIsExchangedWithItsVerifierAndCached) {
    http->SetReply("/token", HttpReply(200, "{\"access_token\":\"ya29.T0ken\",\"expires_in\":3599,"
                                            "\"refresh_token\":\"1//R3fresh\",\"scope\":\"https://mail.test/send\"}"));
    g_answer = "state={state}&code=4/C0de-123&scope=https://mail.test/send";
    g_log.clear();
    LLogSetBroadcaster(KeepLogLine);
    EXPECT_EQ(Run("smtp.gmail.com"), 0);
    LLogSetBroadcaster(nullptr);
    // The code from the receiver ended the panel the sign-in waited under, in front of
    // the token check's window; both are gone.
    EXPECT_EQ(g_panelTitle, "Googleメールを認証中");
    EXPECT_FALSE(Showing(g_panelTitle.c_str()));
    EXPECT_TRUE(g_checkingBehind);
    EXPECT_FALSE(Showing("ユーザー認証中"));
    EXPECT_EQ(g_address.rfind("https://accounts.test/o/oauth2/v2/auth?client_id=gid&redirect_uri=http%3A%2F%2F127.0.0.1%3A", 0), 0u)
        << g_address;
    for (const char* part : {"&response_type=code", "&include_granted_scopes=true", "&scope=https%3A%2F%2Fmail.test%2Fsend",
                             "&code_challenge_method=S256"})
        EXPECT_NE(g_address.find(part), std::string::npos) << part;
    EXPECT_EQ(Param(g_address, "state").size(), 32u);
    EXPECT_EQ(Param(g_address, "code_challenge").size(), 43u);
    auto requests = http->Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& body = requests[0].body;
    EXPECT_EQ(Decode(Param("?" + body, "code")), "4/C0de-123") << body;
    EXPECT_EQ(Param("?" + body, "client_id"), "gid");
    EXPECT_EQ(Param("?" + body, "grant_type"), "authorization_code");
    EXPECT_EQ(Decode(Param("?" + body, "redirect_uri")), Decode(Param(g_address, "redirect_uri")));
    EXPECT_EQ(Param("?" + body, "code_verifier").size(), 43u);
    EXPECT_EQ(Secret(kOAuthMailApiSection, "AccessToken"), "ya29.T0ken");
    EXPECT_EQ(Secret(kOAuthMailApiSection, "RefreshToken"), "1//R3fresh");
    EXPECT_NE(Plain(kOAuthMailApiSection, "AccessTokenExpires"), "");
    EXPECT_TRUE(OAuthHasScopes(kOAuthMailApiSection, "https://mail.test/send"));
    // No token, code or verifier in the log (the boxes are checked by Run: none showed).
    for (const std::string& secret : {std::string("ya29.T0ken"), std::string("1//R3fresh"), std::string("C0de-123"),
                                      Param("?" + body, "code_verifier")})
        EXPECT_FALSE(g_log.find(secret) != std::string::npos) << secret;
    // A usable token needs no browser.
    EXPECT_EQ(Run("smtp.gmail.com"), 0);
    EXPECT_EQ(g_opened, 1);
}

TEST_F(OAuthSignIn, TheFirstProvidersRefusalsStoreNothing) {
    struct Case {
        const char* answer;
        int result;
        const char* box;  // "" none
    } cases[] = {
        {"state={state}&error=access_denied", 1, ""},
        {"state={state}&code=x&hint=error_page", 1, ""},
        {"state={state}&scope=x", 2, "ログインに失敗しました。アプリケーションを使ってログインする権利があることを確認してください。"},
        {"state=someone-else&code=4/C0de", 2, "ログインに失敗しました。アプリケーションを使ってログインする権利があることを確認してください。"},
    };
    for (const Case& c : cases) {
        g_answer = c.answer;
        std::string box;
        EXPECT_EQ(Run("smtp.gmail.com", &box), c.result) << c.answer;
        EXPECT_EQ(box.empty() ? "" : box.substr(box.find('|') + 1), c.box) << c.answer;
        EXPECT_EQ(Secret(kOAuthMailApiSection, "AccessToken"), "") << c.answer;
    }
    EXPECT_TRUE(http->Requests().empty());
}

TEST_F(OAuthSignIn, TheSecondProviderStartsFromAnEmptyCache) {
    LSettingsSetString(kSettingsCurrentUser, kOAuthSmtpSection, "AccessToken", "old");
    LSettingsSetString(kSettingsCurrentUser, kOAuthSmtpSection, "AccessTokenExpires", "1");
    LSettingsSetSecretLong(kOAuthSmtpSection, "RefreshToken", "old-refresh");
    http->SetReply("/ms/token", HttpReply(400, "{\"error\":\"invalid_grant\"}"));
    g_answer = "error=access_denied&state={state}";
    std::string box;
    EXPECT_EQ(Run("smtp-mail.outlook.com", &box), 2);
    // The refresh the old cache allowed is refused in the token check's window first.
    EXPECT_EQ(box, "ユーザー認証中|応答からアクセストークンを解析できませんでした。\n"
                   "ログインに失敗しました|アプリケーションが承認されませんでした。");
    EXPECT_EQ(Plain(kOAuthSmtpSection, "AccessToken"), "");
    EXPECT_EQ(Plain(kOAuthSmtpSection, "AccessTokenExpires"), "");
    EXPECT_EQ(Secret(kOAuthSmtpSection, "RefreshToken"), "");
    EXPECT_EQ(g_address.rfind("https://login.test/authorize?client_id=mid&response_type=code&scope=", 0), 0u) << g_address;
    EXPECT_NE(g_address.find("&response_mode=query&redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos);

    http->SetReply("/ms/token", HttpReply(200, "{\"access_token\":\"eyJ.T0ken\",\"expires_in\":3600,"
                                               "\"refresh_token\":\"M.R3fresh\"}"));
    g_answer = "code=M.C0de%23frag&state={state}";
    EXPECT_EQ(Run("smtp-mail.outlook.com"), 0);
    EXPECT_EQ(g_panelTitle, "マイクロソフトアカウントへログイン");
    // The first request was the refresh the old cache allowed; the last is the exchange.
    auto requests = http->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Decode(Param("?" + requests[1].body, "code")), "M.C0de") << requests[1].body;
    EXPECT_EQ(Param("?" + requests[1].body, "code_verifier").size(), 43u);
    EXPECT_EQ(Plain(kOAuthSmtpSection, "AccessToken"), "eyJ.T0ken");
    EXPECT_EQ(Secret(kOAuthSmtpSection, "RefreshToken"), "M.R3fresh");
}

// The user gives up: the first provider's panel by its Cancel button, the second's by
// its close box (it has no buttons). Nothing is stored, no code is exchanged, no box
// shows, and the second provider's old values are gone all the same.
TEST_F(OAuthSignIn, ClosingThePanelStoresNothing) {
    struct Case {
        const char* host;
        const char* title;
        bool byCancel;
        const char* golden;
    } cases[] = {{"smtp.gmail.com", "Googleメールを認証中", true, "google-login"},
                 {"smtp-mail.outlook.com", "マイクロソフトアカウントへログイン", false, "microsoft-login"}};
    EmailOAuthSetBrowserOpener(IgnoreInBrowser);
    for (const Case& c : cases) {
        // An expired token without a refresh token: the second provider's sign-in starts.
        if (!c.byCancel) {
            LSettingsSetString(kSettingsCurrentUser, kOAuthSmtpSection, "AccessToken", "old");
            LSettingsSetString(kSettingsCurrentUser, kOAuthSmtpSection, "AccessTokenExpires", "1");
        }
        g_panel = nullptr;
        int width = 0, height = 0, screenWidth = 0, charWidth = 0;
        bool hadCancel = false;
        float scale = 1;
        AnswerWhenShown(CurrentPanel, [&](GtkWindow* window) {
            LWindow* shown = g_panel;
            PumpUntilIdle();
            shown->GetClientSizePixels(&width, &height);
            int left = 0, top = 0, right = 0, bottom = 0;
            shown->GetScreenWorkArea(&left, &top, &right, &bottom);
            screenWidth = right - left;
            charWidth = int(shown->GetCharWidthPx());
            hadCancel = shown->HasControl(kCommandCancel);
            EXPECT_TRUE(MatchesGolden(shown, c.golden));
            scale = shown->GetBackingScale();
            if (c.byCancel) ClickControl(shown, kCommandCancel);
            else gtk_window_close(window);
        });
        EXPECT_EQ(Run(c.host), 1) << c.host;
        EXPECT_EQ(g_panelTitle, c.title);
        EXPECT_FALSE(Showing(c.title)) << c.host;
        EXPECT_EQ(hadCancel, c.byCancel) << c.host;
        // 520 × 300 points; 120 characters wide at least, unless the screen is narrower.
        if (c.byCancel) EXPECT_EQ(width, int(1040 * scale + 0.5f));
        else EXPECT_GE(width, std::min(120 * charWidth, screenWidth) - 1);
        EXPECT_EQ(Secret(kOAuthMailApiSection, "AccessToken"), "") << c.host;
        EXPECT_EQ(Plain(kOAuthSmtpSection, "AccessToken"), "") << c.host;
        EXPECT_EQ(Plain(kOAuthSmtpSection, "AccessTokenExpires"), "") << c.host;
        EXPECT_EQ(Secret(kOAuthSmtpSection, "RefreshToken"), "") << c.host;
    }
    EXPECT_EQ(g_opened, 2);
    EXPECT_TRUE(http->Requests().empty());
}

TEST_F(OAuthSignIn, WithoutAClientRegistrationNoBrowserOpens) {
    providers.mailApiClientId = "";
    LOAuthSetProviders(&providers);
    std::string box;
    EXPECT_EQ(Run("smtp.gmail.com", &box), 2);
    EXPECT_EQ(box, "ログインに失敗しました|このプロバイダーのクライアント登録が設定されていません。");
    EXPECT_EQ(g_opened, 0);
}

}  // namespace
