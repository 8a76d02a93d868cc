// Sign-in: the authorization code flow in the system browser, with a random state, a
// PKCE S256 challenge and the redirect taken by a loopback receiver.
#include <cstring>

#include "app/sync/LDropboxClient.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpClient.h"
#include "framework/net/LLoopbackRedirectReceiver.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/LWebParseQueryString.h"
#include "framework/net/OAuthSignIn.h"
#include "framework/net/OAuthTokens.h"

namespace {

// Runs an OAuth sign-in in one call: it opens a local receiver, sends the browser to the
// authorization page, waits for the redirect and trades the returned code for tokens. The order
// matters, because the receiver's redirect URI goes into the authorization URL and again into the
// token request. The state is matched against the redirect, while the verifier stays here until it
// goes out with the code. Two file-wide settings, changed through the setters, choose the browser
// opener and the length of the wait.
constexpr char kRefusedMessage[] = "アプリケーションが承認されませんでした。";
constexpr char kRequestFailedMessage[] = "アクセストークンを要求できませんでした。";
constexpr int kStateLetters = 32;

// While this is null, the URL goes to LOpenUrlActivateApplication.
LDropboxBrowserOpener g_opener = nullptr;
unsigned g_loginTimeoutMs = kDropboxLoginTimeoutMs;

}  // namespace

void LDropboxSetBrowserOpener(LDropboxBrowserOpener opener) { g_opener = opener; }

void LDropboxSetLoginTimeoutMs(unsigned timeoutMs) {
    // Zero restores the default; it does not mean an endless wait.
    g_loginTimeoutMs = timeoutMs ? timeoutMs : kDropboxLoginTimeoutMs;
}

// Failures found here return 2; a nonzero result of the wait or of the token request is passed on
// as it came.
int LDropboxClient::Login(LTaskMonitor& monitor) {
    const LOAuthProviders& p = LOAuthGetProviders();
    LLoopbackRedirectReceiver receiver;
    if (!receiver.Open()) return 2;
    char redirect[64];
    receiver.RedirectUri(redirect);
    char state[kStateLetters + 1];
    LLongString verifier, challenge;
    if (!OAuthMakeState(state, kStateLetters) || !OAuthMakePkce(verifier, challenge)) return 2;

    LLongString url(p.cloudWebUrl);
    url.Append("/oauth2/authorize?response_type=code&client_id=");
    LUrlEncodeAppend(url, p.cloudAppKey);
    url.Append("&redirect_uri=");
    LUrlEncodeAppend(url, redirect);
    url.Append("&state=");
    url.Append(state);
    url.Append("&code_challenge=");
    url.Append(challenge.GetText());
    url.Append("&code_challenge_method=S256&token_access_type=offline");
    bool opened = g_opener ? g_opener(url.GetText()) : LOpenUrlActivateApplication(url.GetText());
    if (!opened) return 2;

    LLongString query;
    int r = receiver.Wait(monitor, g_loginTimeoutMs, query);
    // Closed before the result is looked at, so each path below runs with the receiver already
    // shut.
    receiver.Close();
    if (r != 0) return r;
    LStringTreeMap pairs;
    LWebParseQueryString(&pairs, query.GetText());
    // A redirect that does not carry our state was not started by this sign-in.
    if (strcmp(pairs.Get("state"), state) != 0) return 2;
    // Looked at only after the state matched, so a foreign redirect cannot bring up the refusal
    // message.
    if (pairs.Get("error")[0]) {
        monitor.ShowMessage(kRefusedMessage);
        return 2;
    }

    LLongString body("code=");
    LUrlEncodeAppend(body, pairs.Get("code"));
    body.Append("&grant_type=authorization_code&client_id=");
    LUrlEncodeAppend(body, p.cloudAppKey);
    if (p.cloudAppSecret[0]) {
        body.Append("&client_secret=");
        LUrlEncodeAppend(body, p.cloudAppSecret);
    }
    // OAuth wants the same redirect URI here as in the authorization request, so both are encoded
    // from one buffer.
    body.Append("&redirect_uri=");
    LUrlEncodeAppend(body, redirect);
    body.Append("&code_verifier=");
    body.Append(verifier.GetText());
    LLongString tokenUrl(p.cloudApiUrl);
    tokenUrl.Append("/oauth2/token");
    LLongString reply;
    r = LHttpSend(monitor, "POST", tokenUrl.GetText(), nullptr, nullptr, body.GetText(), body.GetLength(), &reply,
                  "application/x-www-form-urlencoded", kDropboxRequestTimeoutMs);
    if (r == 2) monitor.ShowMessage(kRequestFailedMessage);
    if (r != 0) return r;
    return StoreTokenReply(monitor, reply.GetText());
}
