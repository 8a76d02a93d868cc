#pragma once
// The cloud storage provider's client over its HTTP API version 2 with an OAuth2
// bearer token. The token (and, when the provider gave them, a refresh token and the
// expiry) live as protected preferences of section "DropboxV2"; the token is refreshed
// shortly before it expires, or once after a 401. Sign-in runs the code flow in the
// system browser with PKCE and a loopback redirect. Tokens, codes and verifiers never
// reach logs, status lines or messages.
#include "app/sync/LCloudStorageClient.h"
#include "framework/core/LStringLongTemplate.h"

struct LJsonMember;

constexpr char kDropboxSection[] = "DropboxV2";
constexpr char kDropboxTokenName[] = "Token";
constexpr char kDropboxRefreshTokenName[] = "RefreshToken";
constexpr char kDropboxExpiryName[] = "TokenExpiry";
constexpr char kDropboxCursorName[] = "Cursor";
// How long the sign-in waits for the browser's redirect.
constexpr unsigned kDropboxLoginTimeoutMs = 600000;
constexpr unsigned kDropboxAccountTimeoutMs = 40000;
constexpr unsigned kDropboxRequestTimeoutMs = 1200000;

// Opens the authorization address in the user's browser; true when it started.
using LDropboxBrowserOpener = bool (*)(const char* url);
// Null restores the desktop's opener. Tests set a fake browser.
void LDropboxSetBrowserOpener(LDropboxBrowserOpener opener);
// Null (0) restores kDropboxLoginTimeoutMs.
void LDropboxSetLoginTimeoutMs(unsigned timeoutMs);

class LDropboxClient : public LCloudStorageClient {
public:
    LDropboxClient();
    ~LDropboxClient() override;

    void ReadStoredToken();
    int GetCurrentAccount(LTaskMonitor& monitor, LStringLongTemplate<char>& reply, int* authState);

    int CheckAccount(LTaskMonitor& monitor, int* authState) override;
    int Login(LTaskMonitor& monitor) override;
    void SignOut() override;
    int UploadFile(LTaskMonitor& monitor, const char* cloudPath, const char* localPath, bool overwrite,
                   const char* revision) override;
    int DownloadFile(LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                     const char* revision) override;
    // The same, giving the revision that was fetched and whether the provider said the
    // path (or revision) does not exist; either output may be null.
    int DownloadFileRevision(LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                             const char* revision, char fetchedRevision[260], bool* pathNotFound = nullptr) override;
    int DeleteFile(LTaskMonitor& monitor, const char* cloudPath) override;
    // Unix seconds of the server's UTC stamp.
    int GetServerModified(LTaskMonitor& monitor, time_t* out, const char* cloudPath) override;
    int ListChanges(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list) override;
    // One page of changes. With cursorOut the stored cursor is left alone: the caller
    // stores the new cursor (cursorOut) itself once it has applied the page.
    int ListChangesPage(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list,
                        LStringLongTemplate<char>* cursorOut, bool* hasMore) override;
    int WaitForChanges(LTaskMonitor& monitor, int* backoffMs) override;
    int GetLatestCursor(LTaskMonitor& monitor) override;
    int SaveCursor(const char* cursor) override;
    bool SupportsSharing() override { return true; }

    int RequestMetadata(LTaskMonitor& monitor, const char* cloudPath, LStringLongTemplate<char>& reply);

    // Test seam: the bearer token in force (empty when signed out), which the tests of
    // sign-in, refresh and sign-out read without a request.
    const char* Token() const { return token.GetText(); }

protected:
    // Renews the token with the stored refresh token: 0 renewed and stored, 1 stopped,
    // 2 no refresh token or the provider refused.
    int RefreshToken(LTaskMonitor& monitor);
    // Refreshes first when the stored expiry is near and a refresh token is stored.
    int RefreshIfDue(LTaskMonitor& monitor);
    // Keeps a token reply: access token, and refresh token and expiry when present.
    // 0 stored; 2 (with the parse message) when the reply holds no usable token.
    int StoreTokenReply(LTaskMonitor& monitor, const char* reply);
    // One JSON request to a host of the provider: argument as body, reply into reply.
    // 429 and 503 are retried after the pause the server names (through the monitor);
    // a cut or oversized reply fails (2).
    int ApiCall(LTaskMonitor& monitor, const char* baseUrl, const char* path, const char* argument,
                LStringLongTemplate<char>& reply, bool withAuthorization = true);
    // "Authorization: Bearer <token>".
    void AuthorizationHeader(LStringLongTemplate<char>& out) const;


    LStringLongTemplate<char> token;
};
