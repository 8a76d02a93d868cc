/*
 * Gets a usable OAuth2 token for a mail host, asking the user only when the cached one cannot
 * serve. LEmailOAuthSignIn tries the token check first and goes on to a provider's login only on
 * its result 2. Each login opens a Round, builds the provider's address from it, waits under a
 * panel for the redirect, checks the state and trades the code for tokens in a progress task. The
 * Round must outlive both windows, which borrow its receiver, redirect and verifier.
 */
#include "app/settings/EmailOAuthSignIn.h"

#include "app/settings/LWebLoginWindow.h"

#include <cstdio>
#include <cstring>

#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LWindow.h"
#include "framework/net/LLoopbackRedirectReceiver.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/LWebParseQueryString.h"
#include "framework/net/OAuthSignIn.h"
#include "framework/net/OAuthTokens.h"

namespace {

constexpr char kFailedHeading[] = "ログインに失敗しました";
constexpr int kStateLetters = 32;
// 600000 ms / 1000 / 60 = 10 minutes.
constexpr unsigned kDefaultRedirectTimeoutMs = 600000;

LEmailBrowserOpener g_opener = nullptr;
unsigned g_redirectTimeoutMs = kDefaultRedirectTimeoutMs;

LViewHandle ViewOf(LWindow* window) { return window ? window->GetViewHandle() : LViewHandle(0); }

void Fail(LWindow* parent, const char* detail) {
    LMessageBox box(ViewOf(parent), detail, kFailedHeading);
    box.style = kMessageBoxCritical;
    box.Run();
}

// Waits under its panel while the provider's page is open in the user's browser, until
// the redirect's query reaches the receiver or the user closes the panel.
class LEmailLoginWindow : public LWebLoginWindow {
public:
    LEmailLoginWindow(const LWebLoginLook& look, LLoopbackRedirectReceiver& receiver, const char* address)
        : LWebLoginWindow(look), m_receiver(receiver), m_address(address) {}
    // Gives 2 at once when the browser cannot be opened, since no redirect could then arrive;
    // otherwise the receiver's own result.
    int Run() override {
        bool opened = g_opener ? g_opener(m_address) : LOpenUrlActivateApplication(m_address);
        if (!opened) return 2;
        return m_receiver.Wait(*this, g_redirectTimeoutMs, query);
    }
    // Filled by the receiver's wait and read by the login after Execute, so the panel object has
    // to live until the query is parsed.
    LLongString query;

private:
    LLoopbackRedirectReceiver& m_receiver;
    // Borrowed from the caller's url string, which must stay unchanged while the panel runs.
    const char* m_address;
};

// Trades the authorization code for tokens under a progress window. It keeps only pointers, so the
// caller's strings must stay alive and unwiped until Execute returns. The section is used for
// Google only; the Microsoft login passes null.
class LExchangeTask : public LProgressTask {
public:
    LExchangeTask(const char* title, bool google, const char* code, const char* section, const char* redirect,
                  const char* verifier)
        : LProgressTask(title), m_google(google), m_code(code), m_section(section), m_redirect(redirect),
          m_verifier(verifier) {}
    int Run() override {
        BeginIndeterminateProgress();
        return m_google ? GoogleOAuthExchangeCode(*this, m_code, m_section, m_redirect, m_verifier)
                        : MicrosoftOAuthExchangeCode(*this, m_code, m_redirect, m_verifier);
    }

private:
    bool m_google;
    const char *m_code, *m_section, *m_redirect, *m_verifier;
};

// The state, the verifier and the receiver of one sign-in.
struct Round {
    LLoopbackRedirectReceiver receiver;
    char redirect[64] = {};
    char state[kStateLetters + 1] = {};
    // The challenge travels in the browser's address, the verifier only with the exchange. The
    // provider hashes the verifier and compares, so a code is of no use without this Round.
    LLongString verifier, challenge;
    // The redirect is filled only when all three steps succeed; after false the Round must not be
    // used. The receiver has to be open before its address is asked for, because the address
    // contains the port.
    bool Open() {
        if (!receiver.Open() || !OAuthMakeState(state, kStateLetters) || !OAuthMakePkce(verifier, challenge))
            return false;
        receiver.RedirectUri(redirect);
        return true;
    }
    // Expects an address that already has its "?" and a first parameter, as the text begins with
    // "&". The state and challenge go in as they are, without URL encoding.
    void AppendCommon(LLongString& url) const {
        url.Append("&state=");
        url.Append(state);
        url.Append("&code_challenge=");
        url.Append(challenge.GetText());
        url.Append("&code_challenge_method=S256");
    }
};

constexpr char kGoogleExplanation[] =
    "ブラウザでGoogleアカウントにログインし、このアプリケーションによるメールの送信を許可してください。\n"
    "許可が終わると、このウィンドウは自動的に閉じます。\n\n"
    "ログインをやめるときは、[キャンセル]をクリックしてください。";
constexpr char kMicrosoftExplanation[] =
    "ブラウザでマイクロソフトアカウントにログインし、このアプリケーションによるメールの送信を許可してください。\n"
    "許可が終わると、このウィンドウは自動的に閉じます。\n\n"
    "ログインをやめるときは、このウィンドウを閉じてください。";

// A null and an empty client id both count as not registered.
bool HasRegistration(const char* host) {
    const LOAuthProviders& p = LOAuthGetProviders();
    const char* clientId = LEmailIsMailApiHost(host) ? p.mailApiClientId : p.smtpClientId;
    return clientId && *clientId;
}

}  // namespace

// The first provider's panel: the caller's title, 520 × 300 points, a Cancel button.
class LGoogleLoginWindow : public LEmailLoginWindow {
public:
    LGoogleLoginWindow(const char* title, LLoopbackRedirectReceiver& receiver, const char* address)
        : LEmailLoginWindow({title, nullptr, 520, 300, true, false, true, kGoogleExplanation}, receiver, address) {}
};

// The second provider's panel: no buttons, 120 × 40 characters at least, its frame kept.
class LMicrosoftLoginWindow : public LEmailLoginWindow {
public:
    LMicrosoftLoginWindow(LLoopbackRedirectReceiver& receiver, const char* address)
        : LEmailLoginWindow({"マイクロソフトアカウントへログイン", "MicrosoftAuthDlg", 120, 40, false, true, false,
                             kMicrosoftExplanation},
                            receiver, address) {}
};

namespace {

int SignIn(LWindow* parent, const char* host, LTaskMonitor& progress) {
    // A token still usable (or refreshed without the user) needs no browser.
    int r = OAuthEnsureAccessToken(progress, host);
    // Only 2 leads on to the browser: 0 means a token is ready, 1 that the user stopped the check.
    if (r != 2) return r;
    // A stop requested during a check that ended in 2 still counts as a cancel, so no browser
    // opens after it.
    if (progress.IsStopRequested()) return 1;
    // Without the program's registration the provider would refuse the request: no
    // browser is opened for it.
    if (!HasRegistration(host)) {
        Fail(parent, "このプロバイダーのクライアント登録が設定されていません。");
        return 2;
    }
    const LOAuthProviders& p = LOAuthGetProviders();
    // Hosts without OAuth were turned away by LEmailOAuthSignIn, so whatever is not the mail API
    // host belongs to the second provider.
    if (LEmailIsMailApiHost(host)) return GoogleOAuthLogin(parent, "Googleメールを認証中", kOAuthMailApiSection, p.mailApiScope);
    return MicrosoftOAuthLogin(parent, p.smtpScopes);
}

}  // namespace

void EmailOAuthSetBrowserOpener(LEmailBrowserOpener opener) { g_opener = opener; }

void EmailOAuthSetRedirectTimeoutMs(unsigned ms) { g_redirectTimeoutMs = ms ? ms : kDefaultRedirectTimeoutMs; }

int GoogleOAuthLogin(LWindow* parent, const char* title, const char* section, const char* scopes) {
    const LOAuthProviders& p = LOAuthGetProviders();
    Round round;
    if (!round.Open()) {
        Fail(parent, "ログインに失敗しました。アプリケーションを使ってログインする権利があることを確認してください。");
        return 2;
    }
    LLongString url(p.mailApiAuthorizeUrl);
    url.Append("?client_id=");
    LUrlEncodeAppend(url, p.mailApiClientId);
    url.Append("&redirect_uri=");
    LUrlEncodeAppend(url, round.redirect);
    // With include_granted_scopes the new grant also covers scopes the user allowed this client
    // earlier.
    url.Append("&response_type=code&include_granted_scopes=true&scope=");
    LUrlEncodeAppend(url, scopes);
    round.AppendCommon(url);
    LGoogleLoginWindow wait(title, round.receiver, url.GetText());
    int r = wait.Execute(ViewOf(parent));
    // Closed before the result is looked at, so every way out below leaves the port released.
    round.receiver.Close();
    // A refusal at the provider (or a closed window) ends the sign-in without a word.
    if (r != 0 || strstr(wait.query.GetText(), "error")) return 1;
    LStringTreeMap pairs;
    LWebParseQueryString(&pairs, wait.query.GetText());
    const char* code = pairs.Get("code");
    // A redirect that does not carry this sign-in's state was not started by it.
    if (strcmp(pairs.Get("state"), round.state) != 0 || !*code) {
        Fail(parent, "ログインに失敗しました。アプリケーションを使ってログインする権利があることを確認してください。");
        return 2;
    }
    char codeText[260];
    snprintf(codeText, sizeof codeText, "%s", code);
    LExchangeTask exchange("Orvantaを使ってのGoogleアカウントへログイン中", true, codeText, section, round.redirect,
                           round.verifier.GetText());
    r = exchange.Execute(ViewOf(parent));
    // Wiped only now, because the exchange task reads this buffer through its pointer.
    memset(codeText, 0, sizeof codeText);
    // Recorded only after a successful exchange, so a failed or cancelled one does not note scopes
    // that were not obtained.
    if (r == 0) OAuthStoreScopes(section, scopes);
    return r;
}

int MicrosoftOAuthLogin(LWindow* parent, const char* scopes) {
    // Done before anything can fail, so a sign-in cancelled at the panel leaves no earlier token
    // in the settings.
    for (const char* key : {"AccessToken", "AccessTokenExpires", "RefreshToken"})
        LSettingsDeleteWithShadow(kOAuthSmtpSection, key);
    const LOAuthProviders& p = LOAuthGetProviders();
    Round round;
    if (!round.Open()) {
        Fail(parent, "アクセストークンを要求できませんでした。");
        return 2;
    }
    LLongString url(p.smtpAuthorizeUrl);
    url.Append("?client_id=");
    LUrlEncodeAppend(url, p.smtpClientId);
    url.Append("&response_type=code&scope=");
    LUrlEncodeAppend(url, scopes);
    // The answer is asked for in the query because a browser does not send a fragment to the
    // server, and the receiver would not see it.
    url.Append("&response_mode=query&redirect_uri=");
    LUrlEncodeAppend(url, round.redirect);
    round.AppendCommon(url);
    LMicrosoftLoginWindow wait(round.receiver, url.GetText());
    int r = wait.Execute(ViewOf(parent));
    round.receiver.Close();
    // Only a cancel is silent here; the other failures share the message below.
    if (r == 1) return 1;
    LStringTreeMap pairs;
    LWebParseQueryString(&pairs, wait.query.GetText());
    if (r != 0 || strcmp(pairs.Get("state"), round.state) != 0 || pairs.Get("error")[0] || !pairs.Get("code")[0]) {
        Fail(parent, "アプリケーションが承認されませんでした。");
        return 2;
    }
    char code[260];
    snprintf(code, sizeof code, "%s", pairs.Get("code"));
    // Keeps what stands before the first "#": "abc#x" becomes "abc".
    if (char* fragment = strchr(code, '#')) *fragment = 0;
    LExchangeTask exchange("マイクロソフトアカウントへログイン", false, code, nullptr, round.redirect,
                           round.verifier.GetText());
    r = exchange.Execute(ViewOf(parent));
    memset(code, 0, sizeof code);
    return r;
}

// A host that takes no OAuth gives 2 without a message. SignIn is a separate function so that its
// many returns all come back through the one End below.
int LEmailOAuthSignIn(LWindow* parent, const char* host) {
    if (!LEmailIsOAuthHost(host)) return 2;
    // The check may refresh the token over the network: the user sees it and may stop
    // it. The window stays behind the sign-in that may follow.
    LManualProgressTask progress("ユーザー認証中");
    progress.Begin(ViewOf(parent));
    int r = SignIn(parent, host, progress);
    progress.End();
    return r;
}
