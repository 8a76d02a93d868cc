#pragma once
// The one door to cloud storage: the data-folder sync engine and the device-sync page
// reach the provider only through this interface. Every operation that does work
// returns 0 done, 1 stopped (or, for WaitForChanges, no change), 2 failed or not
// supported; other codes of the HTTP client and JSON reader pass through unchanged.
// Network operations take the caller's monitor first. One client is used by one thread
// at a time and keeps no connection open between operations.
#include <cstdint>
#include <ctime>

#include "framework/core/LStringLongTemplate.h"

class LTaskMonitor;

// CloudDownload's answer when the cloud holds no file at that path (any other failure
// is 2 or a transport code).
constexpr int kCloudNotFound = 3;

// One entry of a folder, change or shared-folder listing; lists are linked through
// next and owned by the caller, who deletes the entries one by one.
struct LCloudFileEntry {
    LCloudFileEntry(const char* name, const char* path, bool isFolder, uint64_t size, const char* sharedFolderId);

    LCloudFileEntry* next = nullptr;
    char name[260] = {};
    char path[260] = {};
    bool isFolder = false;
    uint64_t size = 0;
    bool deleted = false;
    char sharedFolderId[260] = {};
};

// One member of a shared folder; access 0 owner or other, 1 editor, 2 viewer.
struct LCloudMember {
    LCloudMember* next = nullptr;
    char email[260] = {};
    int access = 0;
};

void LCloudFileEntryListFree(LCloudFileEntry** head);
// Interface: frees a member list from ListFolderMembers.
void LCloudMemberListFree(LCloudMember** head);

class LCloudStorageClient {
public:
    virtual ~LCloudStorageClient() = default;

    // authState: 0 signed in and the account answered, 1 other failure, 2 sign-in needed.
    virtual int CheckAccount(LTaskMonitor& monitor, int* authState) = 0;
    virtual int Login(LTaskMonitor& monitor) = 0;
    virtual void SignOut() = 0;
    virtual int UploadFile(LTaskMonitor& monitor, const char* cloudPath, const char* localPath, bool overwrite,
                           const char* revision) = 0;
    virtual int DownloadFile(LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                             const char* revision) = 0;
    // The same, giving the revision fetched (empty when unknown) and whether the
    // provider said the path does not exist; either output may be null. The default
    // knows neither.
    virtual int DownloadFileRevision(LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                                     const char* revision, char fetchedRevision[260], bool* pathNotFound = nullptr);
    virtual int DeleteFile(LTaskMonitor& monitor, const char* cloudPath) = 0;
    // Interface: whether a cloud file is there: 0 present, 2 deleted, absent or failed,
    // 1 stopped.
    virtual int IsDeleted(LTaskMonitor& monitor, const char* cloudPath) = 0;
    // Interface: IsDeleted under the name of the metadata request it makes.
    int GetMetadata(LTaskMonitor& monitor, const char* cloudPath) { return IsDeleted(monitor, cloudPath); }
    // Interface: a link anyone holding it can open the file by; the default clears url.
    virtual int CreateSharedLink(LTaskMonitor& monitor, const char* cloudPath, char url[260]);
    // Interface: the files and folders of a folder and everything below it. Lists
    // replace what the caller's list held.
    virtual int ListFolder(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list) = 0;
    virtual int ListSharedFolders(LTaskMonitor& monitor, LCloudFileEntry** list);
    // Interface: ListSharedFolders under the name older callers use.
    virtual int ListSharedFoldersForward(LTaskMonitor& monitor, LCloudFileEntry** list);
    // Interface: a copy of a cloud file or folder at another cloud path.
    virtual int CopyFile(LTaskMonitor& monitor, const char* fromPath, const char* toPath);
    virtual int MoveFile(LTaskMonitor& monitor, const char* fromPath, const char* toPath);
    virtual int MoveFileForward(LTaskMonitor& monitor, const char* fromPath, const char* toPath);
    // Interface: an empty cloud folder.
    virtual int CreateFolder(LTaskMonitor& monitor, const char* folderPath);
    // Interface: invites an e-mail address to a folder, to edit or only to view.
    virtual int ShareFolderWith(LTaskMonitor& monitor, const char* folderPath, const char* email,
                                const char* customMessage, bool viewOnly);
    // Interface: takes an invited address off a shared folder.
    virtual int UnshareFolderWith(LTaskMonitor& monitor, const char* folderPath, const char* email);
    // Interface: takes a folder another account shared into this account's tree.
    virtual int MountSharedFolder(LTaskMonitor& monitor, const LCloudFileEntry& folder, const char* destinationPath);
    // Interface: who a shared folder is shared with; adds to the caller's list without
    // clearing it.
    virtual int ListFolderMembers(LTaskMonitor& monitor, const char* folderPath, LCloudMember** list);
    virtual int GetServerModified(LTaskMonitor& monitor, time_t* out, const char* cloudPath);
    // Interface: the revision the cloud holds of a file, for a later conditional upload.
    virtual int GetRevision(LTaskMonitor& monitor, const char* cloudPath, char revision[260]);
    virtual int ListChanges(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list);
    // One page of changes; with cursorOut the stored cursor is left for the caller to
    // save once the page is applied. The default lists with ListChanges (no more pages,
    // cursorOut left empty).
    virtual int ListChangesPage(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list,
                                LStringLongTemplate<char>* cursorOut, bool* hasMore);
    // backoffMs is set only when the server asks for a pause.
    virtual int WaitForChanges(LTaskMonitor& monitor, int* backoffMs);
    virtual int GetLatestCursor(LTaskMonitor& monitor);
    virtual int SaveCursor(const char* cursor);
    // Whether the provider can carry the data-folder sync.
    virtual bool SupportsSharing();
};

// A download of the current version into localPath with its revision: 0, kCloudNotFound
// when the cloud has no such file, other codes as DownloadFile.
int CloudDownload(LCloudStorageClient& client, LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                  char fetchedRevision[260]);

// Makes a new provider client (its stored token read) the application's client,
// deleting the one held before. The application's client is deleted at exit.
void CreateCloudStorageClient();
// The application's client; null until CreateCloudStorageClient.
LCloudStorageClient* LCloudStorageClientGet();
bool LCloudSyncIsSupported();
