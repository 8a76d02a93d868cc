/*
 * Makes the random values a browser sign-in starts with and turns the authorization code that
 * comes back into stored tokens. The verifier whose challenge went out with the sign-in must be
 * the one handed to the exchange, because the token endpoint hashes it and compares. Each exchange
 * builds a form body from the configured provider values, posts it and checks the reply. Settings
 * are written only after those checks, so a failed or stopped exchange leaves the earlier tokens
 * as they were.
 */
#include "framework/net/OAuthSignIn.h"

#include <cstdio>

#include "framework/core/LBase64.h"
#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LMiniJson.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LRandom.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpClient.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"
#include "framework/platform/LSha256.h"

namespace {

constexpr char kFormContentType[] = "application/x-www-form-urlencoded";
constexpr unsigned kGoogleExchangeTimeoutMs = 1200000;
constexpr unsigned kMicrosoftExchangeTimeoutMs = 120000;
// 32 bytes become 43 characters without padding: the first 30 give 40 and the last two give 3.
// PKCE asks for at least 43, so fewer bytes would make the verifier too short.
constexpr size_t kVerifierBytes = 32;

// Base64 with the URL alphabet and no padding.
void Base64Url(const void* data, size_t n, LLongString& out) {
    Base64EncodeToString(data, n, out, kBase64NoPadding | kBase64NoLineBreaks);
    // The two alphabets differ only in these two characters, so swapping in place keeps the
    // length: "a+b/" becomes "a-b_".
    for (uint64_t i = 0; i < out.GetLength(); i++) {
        if (out.data[i] == '+') out.data[i] = '-';
        if (out.data[i] == '/') out.data[i] = '_';
    }
}

}  // namespace

bool OAuthMakeState(char* out, int letters) { return LRandomSecureLetters(out, letters); }

bool OAuthMakePkce(LLongString& verifier, LLongString& challenge) {
    unsigned char bytes[kVerifierBytes];
    // On failure verifier and challenge are left untouched.
    if (!LRandomSecureBytes(bytes, sizeof bytes)) return false;
    Base64Url(bytes, sizeof bytes, verifier);
    unsigned char digest[kSha256Size];
    // The digest covers the encoded text, not the raw bytes, because that text is what the
    // endpoint receives and hashes.
    LSha256(verifier.GetText(), verifier.GetLength(), digest);
    Base64Url(digest, sizeof digest, challenge);
    return true;
}

int GoogleOAuthExchangeCode(LTaskMonitor& monitor, const char* code, const char* section, const char* redirectUri,
                            const char* verifier) {
    if (monitor.IsStopRequested()) return kWaitStopped;
    monitor.SetStatusText("アクセストークンを要求中", 0);
    const LOAuthProviders& p = LOAuthGetProviders();
    LLongString body("code=");
    LUrlEncodeAppend(body, code);
    body.Append("&client_id=");
    LUrlEncodeAppend(body, p.mailApiClientId);
    body.Append("&client_secret=");
    LUrlEncodeAppend(body, p.mailApiClientSecret);
    body.Append("&redirect_uri=");
    LUrlEncodeAppend(body, redirectUri);
    body.Append("&grant_type=authorization_code&code_verifier=");
    LUrlEncodeAppend(body, verifier);
    LLongString reply;
    int r = LHttpSend(monitor, "POST", p.mailApiTokenUrl, nullptr, nullptr, body.GetText(), body.GetLength(), &reply,
                      kFormContentType, kGoogleExchangeTimeoutMs);
    if (r == kWaitTimeout) monitor.ShowMessage("ログイン要求を出せません。 ");
    // A stop goes back without a message; only kWaitTimeout has shown one.
    if (r != kWaitReady) return r;
    LMiniJsonContext context;
    const char* cursor = reply.GetText();
    LMiniJsonObject object;
    LMiniJsonParseObject(context, cursor, object);
    LLongString token, refresh;
    char expiresIn[kShortTextSize];
    LBoundedTextBuffer expires(expiresIn, sizeof expiresIn);
    LMiniJsonAppendValue(&object, &object, "access_token", &token);
    LMiniJsonCopyValue(&object, &object, "expires_in", &expires);
    expires.Terminate();
    LMiniJsonAppendValue(&object, &object, "refresh_token", &refresh);
    // All three values are required here. An error reply without them ends up here too, before
    // anything is stored.
    if (token.IsEmpty() || !expiresIn[0] || refresh.IsEmpty()) {
        monitor.ShowMessage("トークンが無効です");
        return kWaitTimeout;
    }
    // Last chance to stop before the stored tokens are replaced. The granted scopes are not
    // recorded here, and GoogleOAuthRefresh refuses a section until OAuthStoreScopes has recorded
    // some.
    if (monitor.IsStopRequested()) return kWaitStopped;
    LSettingsSetSecretLong(section, "AccessToken", token.GetText());
    // The reply gives a lifetime in seconds, the settings hold a point in time: "3599" received at
    // 1000000 is stored as 1003599.
    OAuthStoreExpiry(section, OAuthNow() + LTextToInt64(expiresIn));
    LSettingsSetSecretLong(section, "RefreshToken", refresh.GetText());
    return kWaitReady;
}

int MicrosoftOAuthExchangeCode(LTaskMonitor& monitor, const char* code, const char* redirectUri, const char* verifier) {
    const LOAuthProviders& p = LOAuthGetProviders();
    monitor.SetStatusText("アクセストークンを要求中", 0);
    LLongString body("client_id=");
    LUrlEncodeAppend(body, p.smtpClientId);
    // The parameter is left out altogether when no secret is configured.
    if (p.smtpClientSecret[0]) {
        body.Append("&client_secret=");
        LUrlEncodeAppend(body, p.smtpClientSecret);
    }
    body.Append("&scope=");
    LUrlEncodeAppend(body, p.smtpScopes);
    body.Append("&code=");
    LUrlEncodeAppend(body, code);
    body.Append("&redirect_uri=");
    LUrlEncodeAppend(body, redirectUri);
    body.Append("&grant_type=authorization_code&code_verifier=");
    LUrlEncodeAppend(body, verifier);
    LLongString reply;
    int r = LHttpPost(monitor, p.smtpTokenUrl, body.GetText(), reply, kMicrosoftExchangeTimeoutMs, kFormContentType, "");
    if (r == kWaitTimeout) monitor.ShowMessage("アクセストークンを要求できませんでした。");
    if (r != kWaitReady) return r;
    LLongString token, refresh;
    uint64_t expiry = 0;
    // The parser reports to this monitor instead of the caller's, so a bad reply shows just the
    // one message below.
    LPlainTaskMonitor quiet;
    if (OAuthParseTokenReply(quiet, token, &expiry, refresh, reply.GetText()) != kWaitReady) {
        monitor.ShowMessage("応答からアクセストークンを解析できませんでした。");
        return kWaitTimeout;
    }
    LSettingsSetUserString(kOAuthSmtpSection, "AccessToken", token.GetText());
    OAuthStoreExpiry(kOAuthSmtpSection, int64_t(expiry));
    LSettingsSetSecretLong(kOAuthSmtpSection, "RefreshToken", refresh.GetText());
    return kWaitReady;
}
