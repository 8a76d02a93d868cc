/*
 * Keeps the sign-in usable: the bearer token is held in memory, mirrored in the protected settings
 * and renewed when it runs out. A token reply enters through StoreTokenReply, which writes the
 * setting before the copy in memory. GetCurrentAccount renews ahead of its request when the stored
 * expiry is near, and again after a first 401, then turns the outcome into an auth state. SignOut
 * clears both copies.
 */
#include "app/sync/LDropboxClient.h"

#include <cstdio>
#include <cstring>

#include "app/sync/LDropboxApi.h"
#include "framework/core/LJson.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"

namespace {

constexpr char kFormContentType[] = "application/x-www-form-urlencoded";
constexpr char kTokenParseMessage[] = "応答からアクセストークンを解析できませんでした。";

// Stored as decimal text, which RefreshIfDue reads back as a number.
void StoreExpiry(int64_t expiry) {
    char text[32];
    snprintf(text, sizeof text, "%lld", static_cast<long long>(expiry));
    LSettingsSetUserString(kDropboxSection, kDropboxExpiryName, text);
}

}  // namespace

LDropboxClient::LDropboxClient() { ReadStoredToken(); }

LDropboxClient::~LDropboxClient() { token.Free(); }

// Emptied again after a failed read, so that an empty token stands for being signed out.
void LDropboxClient::ReadStoredToken() {
    token.Empty();
    if (!LSettingsGetSecretLong(kDropboxSection, kDropboxTokenName, token)) token.Empty();
}

void LDropboxClient::AuthorizationHeader(LLongString& out) const {
    out.SetText("Authorization: Bearer ");
    out.Append(token.GetText());
}

int LDropboxClient::StoreTokenReply(LTaskMonitor& monitor, const char* reply) {
    LJsonMember root;
    int r = DropboxParseReply(monitor, reply, root);
    if (r == 2) monitor.ShowMessage(kTokenParseMessage);
    if (r != 0) return r;
    LJsonMember* access = root.node.FindMember("access_token");
    if (!access || access->node.type != kJsonString || access->node.text.IsEmpty()) {
        monitor.ShowMessage(kTokenParseMessage);
        return 2;
    }
    // Kept whole: the provider's tokens run far beyond a short text.
    if (!LSettingsSetSecretLong(kDropboxSection, kDropboxTokenName, access->node.GetText())) return 2;
    // Set only once the setting is written: if that fails, the old token stays in force.
    token.SetText(access->node.GetText());
    // A reply without a refresh token leaves the stored one in place for later renewals.
    LJsonMember* refresh = root.node.FindMember("refresh_token");
    if (refresh && refresh->node.type == kJsonString && !refresh->node.text.IsEmpty())
        LSettingsSetSecretLong(kDropboxSection, kDropboxRefreshTokenName, refresh->node.GetText());
    LJsonMember* expiresIn = root.node.FindMember("expires_in");
    if (expiresIn && expiresIn->node.type == kJsonNumber) {
        int64_t seconds = expiresIn->node.numberKind == kJsonInteger
                              ? expiresIn->node.GetInt64()
                              : static_cast<int64_t>(expiresIn->node.GetDouble());
        // A negative lifetime counts as 0, so the token is due at once. An expires_in of 14400
        // puts the expiry four hours ahead.
        StoreExpiry(OAuthNow() + (seconds > 0 ? seconds : 0));
    } else {
        // The old expiry belonged to the old token. Once it is gone, RefreshIfDue reads 0 and
        // leaves the new token alone.
        LSettingsDelete(kSettingsCurrentUser, kDropboxSection, kDropboxExpiryName);
    }
    return 0;
}

// The form carries the refresh token itself, so no Authorization header is sent. Values are
// URL-encoded because a raw & or + would change the form's meaning.
int LDropboxClient::RefreshToken(LTaskMonitor& monitor) {
    LLongString refresh;
    if (!LSettingsGetSecretLong(kDropboxSection, kDropboxRefreshTokenName, refresh) || refresh.IsEmpty()) return 2;
    const LOAuthProviders& p = LOAuthGetProviders();
    LLongString body("grant_type=refresh_token&refresh_token=");
    LUrlEncodeAppend(body, refresh.GetText());
    body.Append("&client_id=");
    LUrlEncodeAppend(body, p.cloudAppKey);
    if (p.cloudAppSecret[0]) {
        body.Append("&client_secret=");
        LUrlEncodeAppend(body, p.cloudAppSecret);
    }
    LLongString url(p.cloudApiUrl);
    url.Append("/oauth2/token");
    LLongString reply;
    int status = 0;
    int r = LHttpPost(monitor, url.GetText(), body.GetText(), reply, kDropboxAccountTimeoutMs, kFormContentType, "",
                      &status);
    if (r != 0) return r;
    if (status < 200 || status > 299) return 2;
    // A refresh that fails to parse is not the user's business: no message.
    DropboxQuietMonitor quiet(monitor);
    // Every failure to read or keep the reply becomes 2, so a 1 from here comes from the post
    // alone.
    return StoreTokenReply(quiet, reply.GetText()) == 0 ? 0 : 2;
}

int LDropboxClient::RefreshIfDue(LTaskMonitor& monitor) {
    int64_t expiry = LUserSettingsGetInt64(kDropboxSection, kDropboxExpiryName, 0);
    // Without a stored expiry nothing is renewed ahead of time; a stale token then shows up as a
    // 401.
    if (expiry <= 0 || OAuthTokenIsUsable(token.GetText(), expiry, OAuthNow())) return 0;
    return RefreshToken(monitor);
}

int LDropboxClient::GetCurrentAccount(LTaskMonitor& monitor, LLongString& reply, int* authState) {
    reply.Empty();
    if (authState) *authState = 0;
    monitor.SetStatusText("リクエストするアカウント", 0);
    monitor.SetStatusText("リクエストの準備中...", 1);
    monitor.SetProgress(0);
    if (token.IsEmpty()) {
        if (authState) *authState = 2;
        return 2;
    }
    // Only a stop ends the call here. After a failed renewal the old token is still tried, and the
    // provider's answer decides.
    if (RefreshIfDue(monitor) == 1) return 1;
    LLongString url(LOAuthGetProviders().cloudApiUrl);
    url.Append("/2/users/get_current_account");
    int status = 0;
    // At most two requests: a 401 on the first renews the token and goes round again, a 401 on the
    // second is final. The header is built inside the loop to pick up the renewed token.
    for (int attempt = 0;; attempt++) {
        LLongString header;
        AuthorizationHeader(header);
        int r = LHttpPost(monitor, url.GetText(), "", reply, kDropboxAccountTimeoutMs, "application/json",
                          header.GetText(), &status);
        if (r != 0) return r;
        if (status != 401 || attempt > 0) break;
        int refreshed = RefreshToken(monitor);
        if (refreshed == 1) return 1;
        if (refreshed != 0) break;
    }
    if (status >= 200 && status <= 299) {
        monitor.SetStatusText("リクエストが完了しました", 1);
        monitor.SetProgress(1);
        return 0;
    }
    // 2 means the sign-in was not accepted, 1 any other refusal, such as a 500. When the post
    // itself failed, the method has already returned with 0 here.
    if (authState) *authState = (status == 401 || status == 403) ? 2 : 1;
    return 2;
}

int LDropboxClient::CheckAccount(LTaskMonitor& monitor, int* authState) {
    LLongString reply;
    int state = 0;
    int r = GetCurrentAccount(monitor, reply, &state);
    if (authState) *authState = state;
    return r;
}

// Clears the copy in memory too, so this client stops sending the token at once. The expiry was
// stored as a plain user string and is removed by the plain delete.
void LDropboxClient::SignOut() {
    token.Empty();
    LSettingsDeleteWithShadow(kDropboxSection, kDropboxTokenName);
    LSettingsDeleteWithShadow(kDropboxSection, kDropboxRefreshTokenName);
    LSettingsDelete(kSettingsCurrentUser, kDropboxSection, kDropboxExpiryName);
}
