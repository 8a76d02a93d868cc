/*
 * Keeps the stored OAuth tokens usable: it tests the cached access token, renews it with the
 * refresh token when the test fails, and records expiry times and scopes. The mail host picks the
 * provider, and each provider has its own settings section and its own rules. Callers normally run
 * OAuthEnsureAccessToken first and fetch the token with OAuthGetAccessToken only after it reports
 * ready, since the fetch tests nothing. Throughout, kWaitTimeout means that no usable token was
 * had, whatever the cause, while kWaitStopped is passed on unchanged so that no further step
 * follows a stop.
 */
#include "framework/net/OAuthTokens.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LJson.h"
#include "framework/core/LMiniJson.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LHttpClient.h"
#include "framework/net/LOAuthProviders.h"

namespace {

constexpr char kAccessToken[] = "AccessToken";
constexpr char kAccessTokenExpires[] = "AccessTokenExpires";
constexpr char kRefreshToken[] = "RefreshToken";
constexpr char kScopes[] = "Scopes";
constexpr char kFormContentType[] = "application/x-www-form-urlencoded";
constexpr unsigned kSmtpRefreshTimeoutMs = 120000;
constexpr unsigned kMailApiRefreshTimeoutMs = 1200000;
constexpr size_t kRefreshTokenKeep = 511;
constexpr size_t kScopeKeep = 259;

int64_t SystemNow() { return static_cast<int64_t>(time(nullptr)); }
// All expiry arithmetic goes through this clock, so replacing it with OAuthSetClock moves storing
// and testing together.
LOAuthClock gClock = SystemNow;

// An empty configured name matches nothing, so a provider that is not set up cannot claim an empty
// host. The comparison is exact, including case.
bool Matches(const char* host, const char* configured) {
    return host && configured && configured[0] != 0 && strcmp(host, configured) == 0;
}

bool IsSmtpTokenHost(const char* host) {
    const LOAuthProviders& p = LOAuthGetProviders();
    return Matches(host, p.consumerSmtpHost) || Matches(host, p.businessSmtpHost);
}

// Token and expiry go together, so that a later token is never judged by an old time. The refresh
// token stays, which lets a renewal follow.
void DeleteAccessToken(const char* section) {
    LSettingsDeleteWithShadow(section, kAccessToken);
    LSettingsDeleteWithShadow(section, kAccessTokenExpires);
}

// Splits at sep into pieces of at most kScopeKeep bytes; calls visit until it says stop.
template <typename Visit>
bool ForEachScope(const char* list, char separator, Visit visit) {
    // The result is false when visit stopped the walk and true when the list ran out, so an empty
    // or null list gives true. Searches below have visit return "differs", which makes
    // !ForEachScope mean "found".
    const char* p = list ? list : "";
    while (*p) {
        const char* end = strchr(p, separator);
        size_t n = end ? static_cast<size_t>(end - p) : strlen(p);
        char scope[kScopeKeep + 1];
        size_t keep = n > kScopeKeep ? kScopeKeep : n;
        memcpy(scope, p, keep);
        scope[keep] = 0;
        // Empty pieces are skipped: "a++b" visits "a" and "b".
        if (keep > 0 && !visit(scope)) return false;
        // Advances by the full length n, not by keep, so the rest of an overlong piece is not
        // visited as a scope of its own.
        p += n;
        if (*p) p++;
    }
    return true;
}

}  // namespace

void OAuthSetClock(LOAuthClock clock) { gClock = clock ? clock : SystemNow; }

int64_t OAuthNow() { return gClock(); }

bool OAuthTokenIsUsable(const char* token, int64_t expiry, int64_t now) {
    // The margin keeps a token from running out while it is being used. The test is strict: a
    // token with exactly the margin left is already refused, and so is an unset expiry of 0 under
    // a normal clock.
    return token && token[0] != 0 && expiry - now > kOAuthExpiryMarginSeconds;
}

bool LEmailIsOAuthHost(const char* host) { return IsSmtpTokenHost(host) || LEmailIsMailApiHost(host); }

bool LEmailIsMailApiHost(const char* host) { return Matches(host, LOAuthGetProviders().mailApiSmtpHost); }

void LUrlEncodeAppend(LLongString& out, const char* text) {
    // Reading through unsigned char passes bytes of 0x80 and above as 128 to 255 instead of
    // negative values. Null text appends nothing.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; p++)
        LStringAppendUrlEncodedChar(out, *p);
}

// Tests locally first, then asks the account URL with the token as bearer, so a token revoked
// before its expiry is noticed as well.
int MicrosoftOAuthCheckToken(LTaskMonitor& monitor) {
    LLongString token;
    LSettingsGetLongString(kSettingsCurrentUser, kOAuthSmtpSection, kAccessToken, "", token);
    int64_t expiry = LUserSettingsGetInt64(kOAuthSmtpSection, kAccessTokenExpires, 0);
    if (token.IsEmpty()) return kWaitTimeout;
    if (!OAuthTokenIsUsable(token.GetText(), expiry, OAuthNow())) {
        DeleteAccessToken(kOAuthSmtpSection);
        return kWaitTimeout;
    }
    LLongString header;
    header.Format("Authorization: Bearer %s", token.GetText());
    LLongString reply;
    int status = 0;
    int r = LHttpGet(monitor, LOAuthGetProviders().smtpAccountUrl, nullptr, header.GetText(), nullptr, &reply,
                     &status, false, nullptr);
    // A stop says nothing about the token, so it is kept. Any other outcome but a 2xx status, a
    // failed request included, drops it below.
    if (r == kWaitStopped) return r;
    if (r == kWaitReady && status >= 200 && status <= 299) return kWaitReady;
    DeleteAccessToken(kOAuthSmtpSection);
    return kWaitTimeout;
}

// Judges by the stored expiry alone, without a request, and leaves an unusable token in the
// settings.
int GoogleOAuthCheckToken(LTaskMonitor& monitor, const char* section) {
    monitor.SetStatusText("アクセストークンを検証中", 0);
    LLongString token;
    LSettingsGetSecretLong(section, kAccessToken, token);
    int64_t expiry = LUserSettingsGetInt64(section, kAccessTokenExpires, 0);
    if (monitor.IsStopRequested()) return kWaitStopped;
    return expiry > 0 && OAuthTokenIsUsable(token.GetText(), expiry, OAuthNow()) ? kWaitReady : kWaitTimeout;
}

int OAuthCheckAccessToken(LTaskMonitor& monitor, const char* host) {
    if (IsSmtpTokenHost(host)) return MicrosoftOAuthCheckToken(monitor);
    if (LEmailIsMailApiHost(host)) return GoogleOAuthCheckToken(monitor, kOAuthMailApiSection);
    return kWaitTimeout;
}

int OAuthEnsureAccessToken(LTaskMonitor& monitor, const char* host) {
    int r = OAuthCheckAccessToken(monitor, host);
    // Ready and stopped are both final; only kWaitTimeout leads on to a renewal.
    if (r != kWaitTimeout) return r;
    const LOAuthProviders& p = LOAuthGetProviders();
    if (IsSmtpTokenHost(host)) return MicrosoftOAuthRefresh(monitor, p.smtpScopes);
    if (LEmailIsMailApiHost(host)) return GoogleOAuthRefresh(monitor, kOAuthMailApiSection, p.mailApiScope);
    return kWaitTimeout;
}

// Each provider's token must be read the way its exchange and refresh write it: a plain user
// string for the SMTP section, a secret for the mail API section. Any other host leaves out empty.
void OAuthGetAccessToken(const char* host, LLongString& out) {
    out.Empty();
    if (IsSmtpTokenHost(host))
        LSettingsGetLongString(kSettingsCurrentUser, kOAuthSmtpSection, kAccessToken, "", out);
    else if (LEmailIsMailApiHost(host))
        LSettingsGetSecretLong(kOAuthMailApiSection, kAccessToken, out);
}

// The outputs are cleared first, but a failure after the token was read leaves accessToken filled,
// so callers must go by the result. A missing refresh token is no failure; refreshToken is then
// empty.
int OAuthParseTokenReply(LTaskMonitor& monitor, LLongString& accessToken, uint64_t* expiry, LLongString& refreshToken,
                         const char* reply) {
    accessToken.Empty();
    refreshToken.Empty();
    *expiry = 0;
    // Taken before parsing, so time spent there cannot push the computed expiry later.
    int64_t now = OAuthNow();
    LJsonParseState state;
    LJsonMember root;
    if (LJsonParse(state, monitor, root, reply ? reply : "") != kWaitReady) return kWaitTimeout;
    LJsonMember* token = root.node.FindMember("access_token");
    if (token && token->node.type == kJsonString) accessToken.SetText(token->node.GetText());
    if (accessToken.IsEmpty()) return kWaitTimeout;
    LJsonMember* expires = root.node.FindMember("expires_in");
    // Only a JSON number is accepted; a lifetime sent as the string "3600" fails the reply.
    if (!expires || expires->node.type != kJsonNumber) return kWaitTimeout;
    // A fraction is cut off: 3599.9 becomes 3599, and 0.5 becomes 0, which the next test refuses.
    int64_t lifetime = expires->node.numberKind == kJsonFloating ? static_cast<int64_t>(expires->node.GetDouble())
                                                                 : expires->node.GetInt64();
    if (lifetime <= 0) return kWaitTimeout;
    *expiry = static_cast<uint64_t>(now + lifetime);
    LJsonMember* refresh = root.node.FindMember("refresh_token");
    if (refresh && refresh->node.type == kJsonString) refreshToken.SetText(refresh->node.GetText());
    return kWaitReady;
}

int MicrosoftOAuthRefresh(LTaskMonitor& monitor, const char* scopes) {
    monitor.SetStatusText("アクセストークンを更新しています", 0);
    LLongString refresh;
    LSettingsGetSecretLong(kOAuthSmtpSection, kRefreshToken, refresh);
    // With nothing to renew from, the answer is whether the current access token still works.
    if (refresh.IsEmpty()) {
        LSubProgress check(&monitor, 0, 0.1);
        return MicrosoftOAuthCheckToken(check);
    }
    // Dropped before the request, so a failed or stopped renewal leaves no access token behind.
    // The refresh token is untouched until a reply has been parsed.
    DeleteAccessToken(kOAuthSmtpSection);
    const LOAuthProviders& p = LOAuthGetProviders();
    LLongString body("client_id=");
    LUrlEncodeAppend(body, p.smtpClientId);
    body.Append("&client_secret=");
    LUrlEncodeAppend(body, p.smtpClientSecret);
    body.Append("&scope=");
    LUrlEncodeAppend(body, scopes);
    body.Append("&refresh_token=");
    LUrlEncodeAppend(body, refresh.GetText());
    body.Append("&grant_type=refresh_token");
    LLongString reply;
    int r;
    {
        // The numbers are a start and a width: 0.1 + 0.8 = 0.9, where parsing takes over the last
        // 0.1.
        LSubProgress post(&monitor, 0.1, 0.8);
        r = LHttpPost(post, p.smtpTokenUrl, body.GetText(), reply, kSmtpRefreshTimeoutMs, kFormContentType, "");
    }
    if (r == kWaitStopped) return r;
    if (r != kWaitReady) {
        monitor.ShowMessage("アクセストークンを要求できませんでした。");
        return kWaitTimeout;
    }
    LLongString token, newRefresh;
    uint64_t expiry = 0;
    LSubProgress parse(&monitor, 0.9, 0.1);
    if (OAuthParseTokenReply(parse, token, &expiry, newRefresh, reply.GetText()) != kWaitReady) {
        monitor.ShowMessage("応答からアクセストークンを解析できませんでした。");
        return kWaitTimeout;
    }
    LSettingsSetUserString(kOAuthSmtpSection, kAccessToken, token.GetText());
    OAuthStoreExpiry(kOAuthSmtpSection, static_cast<int64_t>(expiry));
    LSettingsSetSecretLong(kOAuthSmtpSection, kRefreshToken, newRefresh.GetText());
    return kWaitReady;
}

int GoogleOAuthRefresh(LTaskMonitor& monitor, const char* section, const char* scopes) {
    // Without recorded scopes that cover the request no renewal is tried, and the caller gets
    // kWaitTimeout at once.
    if (!OAuthHasScopes(section, scopes)) return kWaitTimeout;
    LLongString refresh;
    LSettingsGetSecretLong(section, kRefreshToken, refresh);
    if (refresh.GetLength() > kRefreshTokenKeep) refresh.Resize(kRefreshTokenKeep);
    if (refresh.IsEmpty()) return kWaitTimeout;
    const LOAuthProviders& p = LOAuthGetProviders();
    LLongString body("refresh_token=");
    LUrlEncodeAppend(body, refresh.GetText());
    body.Append("&client_id=");
    LUrlEncodeAppend(body, p.mailApiClientId);
    body.Append("&client_secret=");
    LUrlEncodeAppend(body, p.mailApiClientSecret);
    body.Append("&grant_type=refresh_token");
    monitor.SetStatusText("アクセストークンを取得中... ", 0);
    LLongString reply;
    int r = LHttpSend(monitor, "POST", p.mailApiTokenUrl, nullptr, nullptr, body.GetText(), body.GetLength(), &reply,
                      kFormContentType, kMailApiRefreshTimeoutMs);
    // A stop is the user's: the sign-in that a failed refresh leads to must not follow.
    if (r == kWaitStopped) return r;
    // Unlike MicrosoftOAuthRefresh, failures here show no message of their own.
    if (r != kWaitReady) return kWaitTimeout;
    if (monitor.IsStopRequested()) return kWaitStopped;

    LMiniJsonContext context;
    const char* cursor = reply.GetText();
    LMiniJsonObject object;
    LMiniJsonParseObject(context, cursor, object);
    LLongString token, granted;
    LMiniJsonAppendValue(&object, &object, "access_token", &token);
    if (token.IsEmpty()) return kWaitTimeout;
    char expiresIn[kShortTextSize];
    LBoundedTextBuffer expires(expiresIn, sizeof expiresIn);
    LMiniJsonCopyValue(&object, &object, "expires_in", &expires);
    expires.Terminate();
    // The granted scopes are read whole: one cut short could no longer match a wanted one.
    LMiniJsonAppendValue(&object, &object, "scope", &granted);
    const char* grantedText = granted.GetText();
    // Wanted scopes are joined by '+', granted ones by blanks, and order does not matter. Wanted
    // "a+b" passes with "b a"; with "a" alone, "b" finds no match, the outer walk stops and
    // nothing is stored. A reply without a scope value fails the same way.
    bool allGranted = ForEachScope(scopes, '+', [&](const char* wanted) {
        return !ForEachScope(grantedText, ' ', [&](const char* scope) {
            return strncmp(wanted, scope, strlen(scope)) != 0;  // false (stop) on a match
        });
    });
    if (!allGranted) return kWaitTimeout;
    int64_t lifetime = LTextToInt64(expiresIn);
    // A missing expires_in does not fail the renewal; the default lifetime stands in.
    if (lifetime <= 0) lifetime = kOAuthDefaultLifetimeSeconds;
    // Only the access token and its expiry are replaced; the stored refresh token remains in use
    // for the next renewal.
    LSettingsSetSecretLong(section, kAccessToken, token.GetText());
    OAuthStoreExpiry(section, OAuthNow() + lifetime);
    return kWaitReady;
}

void OAuthStoreExpiry(const char* section, int64_t expiry) {
    // The longest 64-bit value, sign included, takes 20 characters and a NUL, so 32 bytes are
    // enough.
    char text[32];
    snprintf(text, sizeof text, "%lld", static_cast<long long>(expiry));
    LSettingsSetUserString(section, kAccessTokenExpires, text);
}

// Adds to the recorded scopes and never removes one: stored "a+b" with scopes "b+c" becomes
// "a+b+c". The first call for a section stores the list as given.
void OAuthStoreScopes(const char* section, const char* scopes) {
    char stored[260];
    LUserSettingsGetString(section, kScopes, "", stored);
    char path[kSettingsKeySize];
    LSettingsMakeKey(path, section, kScopes);
    if (stored[0] == 0) {
        LSettingsCreateParentKeys(kSettingsCurrentUser, path);
        LSettingsSetUserString(section, kScopes, scopes);
        return;
    }
    LLongString merged(stored);
    ForEachScope(scopes, '+', [&](const char* scope) {
        // Here held is true when the inner walk was stopped by an equal scope.
        bool held = !ForEachScope(stored, '+', [&](const char* have) { return strcmp(have, scope) != 0; });
        if (!held) {
            merged.AppendChar('+');
            merged.Append(scope);
        }
        return true;
    });
    LSettingsCreateParentKeys(kSettingsCurrentUser, path);
    LSettingsSetUserString(section, kScopes, merged.GetText());
}

bool OAuthHasScopes(const char* section, const char* scopes) {
    char stored[260];
    LUserSettingsGetString(section, kScopes, "", stored);
    // Nothing recorded counts as nothing granted, even for an empty request.
    if (stored[0] == 0) return false;
    if (strncmp(scopes, stored, strlen(stored)) == 0) return true;
    // Compares whole scopes in any order: with "a+b+c" stored, "c+a" is covered, while "a+d" fails
    // at "d".
    return ForEachScope(scopes, '+', [&](const char* wanted) {
        return !ForEachScope(stored, '+', [&](const char* have) { return strcmp(have, wanted) != 0; });
    });
}
