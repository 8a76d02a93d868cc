#pragma once
// OAuth2 access tokens of the two webmail providers: the cached tokens in the user's
// preferences, their check and refresh, the token-reply parser, and the first
// provider's mail-API send. Results 0 done, 1 stopped, 2 failed or not applicable.
// Opens no window; runs on whatever thread sends the mail.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

class LTaskMonitor;
struct LSmtpSendRequest;

// Sections of the token caches.
constexpr char kOAuthMailApiSection[] = "GmailAuthCache";
constexpr char kOAuthSmtpSection[] = "MicrosoftAuth";
// A token is used while more than this many seconds remain before its expiry.
constexpr int64_t kOAuthExpiryMarginSeconds = 1199;
// The stored lifetime of a first-provider token whose reply named none.
constexpr int64_t kOAuthDefaultLifetimeSeconds = 31557600;

// Exact, case-sensitive match against the provider table's three SMTP hosts.
bool LEmailIsOAuthHost(const char* host);
// The first provider's host, whose mail goes to its mail API.
bool LEmailIsMailApiHost(const char* host);

int OAuthCheckAccessToken(LTaskMonitor& monitor, const char* host);
int OAuthEnsureAccessToken(LTaskMonitor& monitor, const char* host);
void OAuthGetAccessToken(const char* host, LStringLongTemplate<char>& out);
int MicrosoftOAuthCheckToken(LTaskMonitor& monitor);
int GoogleOAuthCheckToken(LTaskMonitor& monitor, const char* section);
int MicrosoftOAuthRefresh(LTaskMonitor& monitor, const char* scopes);
int GoogleOAuthRefresh(LTaskMonitor& monitor, const char* section, const char* scopes);
// A token endpoint's JSON reply: 0 with a token and its absolute expiry, else 2.
int OAuthParseTokenReply(LTaskMonitor& monitor, LStringLongTemplate<char>& accessToken, uint64_t* expiry,
                         LStringLongTemplate<char>& refreshToken, const char* reply);
// Stores a token's absolute expiry (Unix seconds) as section/AccessTokenExpires.
void OAuthStoreExpiry(const char* section, int64_t expiry);
void OAuthStoreScopes(const char* section, const char* scopes);
bool OAuthHasScopes(const char* section, const char* scopes);
// True while a cached token has more than the margin left (64-bit seconds).
bool OAuthTokenIsUsable(const char* token, int64_t expiry, int64_t now);

// The clock of the token checks (Unix seconds).
using LOAuthClock = int64_t (*)();
int64_t OAuthNow();
// Test seam: the tests set their own clock (null restores the wall clock).
void OAuthSetClock(LOAuthClock clock);

// Appends text URL-encoded: letters, digits and "!-._~" stay, every other byte %XX.
void LUrlEncodeAppend(LStringLongTemplate<char>& out, const char* text);

// HTTPS POST of body; the reply body (of any status) into reply. status (optional)
// gets the reply's status code (0 when none was read).
// info (optional) gets what the head said beyond the status: Retry-After in seconds (-1
// when absent) and whether the body arrived as long as Content-Length announced.
struct LHttpReplyInfo {
    int retryAfterSeconds = -1;
    int64_t contentLength = -1;
    bool complete = true;
};
int LHttpPost(LTaskMonitor& monitor, const char* address, const char* body, LStringLongTemplate<char>& reply,
              unsigned timeoutMs, const char* contentType, const char* extraHeaders, int* status = nullptr,
              LHttpReplyInfo* info = nullptr);
// Posts the message to the first provider's mail API: 0 only for a 2xx reply that
// lists the message as sent.
int GmailSendViaApi(LTaskMonitor& monitor, const LSmtpSendRequest& request);
