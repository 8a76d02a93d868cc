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
// Test seam: the tests sign in through a fake browser. Null restores the desktop's.
void LDropboxSetBrowserOpener(LDropboxBrowserOpener opener);
// Test seam: the tests wait less for the sign-in. Null (0) restores
// kDropboxLoginTimeoutMs.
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
    int IsDeleted(LTaskMonitor& monitor, const char* cloudPath) override;
    int ListFolder(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list) override;
    int CopyFile(LTaskMonitor& monitor, const char* fromPath, const char* toPath) override;
    int MoveFile(LTaskMonitor& monitor, const char* fromPath, const char* toPath) override;
    int MoveFileForward(LTaskMonitor& monitor, const char* fromPath, const char* toPath) override {
        return MoveFile(monitor, fromPath, toPath);
    }
    int CreateFolder(LTaskMonitor& monitor, const char* folderPath) override;
    // Unix seconds of the server's UTC stamp.
    int GetServerModified(LTaskMonitor& monitor, time_t* out, const char* cloudPath) override;
    int GetRevision(LTaskMonitor& monitor, const char* cloudPath, char revision[260]) override;
    int ListChanges(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list) override;
    // One page of changes. With cursorOut the stored cursor is left alone: the caller
    // stores the new cursor (cursorOut) itself once it has applied the page.
    int ListChangesPage(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list,
                        LStringLongTemplate<char>* cursorOut, bool* hasMore) override;
    int WaitForChanges(LTaskMonitor& monitor, int* backoffMs) override;
    int GetLatestCursor(LTaskMonitor& monitor) override;
    int SaveCursor(const char* cursor) override;
    bool SupportsSharing() override { return true; }

    // Folder sharing. Refusals give 2 without a message.
    int ShareFolderWith(LTaskMonitor& monitor, const char* folderPath, const char* email, const char* customMessage,
                        bool viewOnly) override;
    int UnshareFolderWith(LTaskMonitor& monitor, const char* folderPath, const char* email) override;
    // Mounts a folder from ListSharedFolders and moves it from the root to destinationPath.
    int MountSharedFolder(LTaskMonitor& monitor, const LCloudFileEntry& folder, const char* destinationPath) override;
    // Folders shared with this account for editing that are not mounted yet.
    int ListSharedFolders(LTaskMonitor& monitor, LCloudFileEntry** list) override;
    int ListSharedFoldersForward(LTaskMonitor& monitor, LCloudFileEntry** list) override {
        return ListSharedFolders(monitor, list);
    }
    // Members ordered owner, editors, viewers, each group in the provider's order.
    int ListFolderMembers(LTaskMonitor& monitor, const char* folderPath, LCloudMember** list) override;
    int CreateSharedLink(LTaskMonitor& monitor, const char* cloudPath, char url[260]) override;

    // The id of the shared folder whose root is path: 0 found, 2 not a shared root or failed.
    int GetSharedFolderId(LTaskMonitor& monitor, const char* path, char id[260]);

    int RequestMetadata(LTaskMonitor& monitor, const char* cloudPath, LStringLongTemplate<char>& reply);
    // The metadata reply read as JSON: the request in the monitor's first half, the
    // reading in its second.
    int ReadMetadata(LTaskMonitor& monitor, const char* cloudPath, LJsonMember& root);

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
    // Copy or move: {"from_path":F,"to_path":T}; a reply's "error_summary" is shown and fails.
    int TransferFile(LTaskMonitor& monitor, const char* status, const char* endpoint, const char* fromPath,
                     const char* toPath);
    // "Authorization: Bearer <token>".
    void AuthorizationHeader(LStringLongTemplate<char>& out) const;

    // Makes path a shared folder; email only names the step in the status line.
    int ShareFolder(LTaskMonitor& monitor, const char* path, const char* email, char id[260]);
    int AddFolderMember(LTaskMonitor& monitor, const char* sharedFolderId, const char* email,
                        const char* customMessage, bool viewOnly);
    int MountFolder(LTaskMonitor& monitor, const char* sharedFolderId);
    // Appends the mountable folders of an "entries" array at tail (0), 2 when it is no
    // array, 1 when stopped.
    int ParseSharedFolderEntries(LTaskMonitor& monitor, const LJsonMember* entries, LCloudFileEntry**& tail);
    // One sharing request on the API host: the request drawn in [from, middle], the
    // reply parsed in [middle, to]. A void reply parses as an empty object; a reply
    // carrying "error_summary" gives 2.
    int SharingRequest(LTaskMonitor& monitor, const char* endpoint, const char* argument, double from, double middle,
                       double to, LJsonMember& root);

    LStringLongTemplate<char> token;
};
