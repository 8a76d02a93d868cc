/*
 * Holds the application's one cloud client and supplies the base behaviour for operations a
 * provider may leave out. Most defaults just answer 2, while the paged listing and the download
 * with revision fall back on the plainer virtual calls, so a provider that implements only those
 * still works through the richer ones. The client must be created before the getter returns
 * anything but null.
 */
#include "app/sync/LCloudStorageClient.h"

#include <cstdio>
#include <memory>

#include "app/sync/LDropboxClient.h"

LCloudFileEntry::LCloudFileEntry(const char* nameText, const char* pathText, bool folder, uint64_t bytes,
                                 const char* sharedId)
    : isFolder(folder), size(bytes) {
    // Null texts become empty and long ones are cut to 259 bytes. The entry starts unlinked and
    // not deleted; whoever builds the list sets those fields.
    snprintf(name, sizeof name, "%s", nameText ? nameText : "");
    snprintf(path, sizeof path, "%s", pathText ? pathText : "");
    snprintf(sharedFolderId, sizeof sharedFolderId, "%s", sharedId ? sharedId : "");
}

void LCloudFileEntryListFree(LCloudFileEntry** head) {
    while (*head) {
        // The head moves on before the delete because next lives inside the entry. It ends null,
        // so freeing an empty or already freed list does nothing.
        LCloudFileEntry* entry = *head;
        *head = entry->next;
        delete entry;
    }
}

void LCloudMemberListFree(LCloudMember** head) {
    while (*head) {
        // Same order as for file entries, and the caller's pointer also ends null.
        LCloudMember* member = *head;
        *head = member->next;
        delete member;
    }
}

int LCloudStorageClient::CreateSharedLink(LTaskMonitor&, const char*, char url[260]) {
    // Cleared so that a caller who overlooks the 2 does not read an unset buffer.
    url[0] = 0;
    return 2;
}
// These defaults leave lists and other outputs untouched, so callers must go by the code before
// using them.
int LCloudStorageClient::ListSharedFolders(LTaskMonitor&, LCloudFileEntry**) { return 2; }
int LCloudStorageClient::ListSharedFoldersForward(LTaskMonitor&, LCloudFileEntry**) { return 2; }
int LCloudStorageClient::CopyFile(LTaskMonitor&, const char*, const char*) { return 2; }
int LCloudStorageClient::MoveFile(LTaskMonitor&, const char*, const char*) { return 2; }
int LCloudStorageClient::MoveFileForward(LTaskMonitor&, const char*, const char*) { return 2; }
int LCloudStorageClient::CreateFolder(LTaskMonitor&, const char*) { return 2; }
int LCloudStorageClient::ShareFolderWith(LTaskMonitor&, const char*, const char*, const char*, bool) { return 2; }
int LCloudStorageClient::UnshareFolderWith(LTaskMonitor&, const char*, const char*) { return 2; }
int LCloudStorageClient::MountSharedFolder(LTaskMonitor&, const LCloudFileEntry&, const char*) { return 2; }
int LCloudStorageClient::ListFolderMembers(LTaskMonitor&, const char*, LCloudMember**) { return 2; }
int LCloudStorageClient::GetServerModified(LTaskMonitor&, time_t*, const char*) { return 2; }
int LCloudStorageClient::GetRevision(LTaskMonitor&, const char*, char[260]) { return 2; }
int LCloudStorageClient::ListChanges(LTaskMonitor&, const char*, LCloudFileEntry**) { return 2; }
int LCloudStorageClient::ListChangesPage(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list,
                                         LStringLongTemplate<char>* cursorOut, bool* hasMore) {
    // Set before listing, so even a failed call leaves hasMore false and a paging loop ends.
    if (cursorOut) cursorOut->Empty();
    if (hasMore) *hasMore = false;
    return ListChanges(monitor, folderPath, list);
}
int LCloudStorageClient::DownloadFileRevision(LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                                              const char* revision, char fetchedRevision[260], bool* pathNotFound) {
    // Here an empty revision and a false pathNotFound mean unknown, not that the path exists.
    if (fetchedRevision) fetchedRevision[0] = 0;
    if (pathNotFound) *pathNotFound = false;
    return DownloadFile(monitor, cloudPath, localPath, revision);
}

int CloudDownload(LCloudStorageClient& client, LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                  char fetchedRevision[260]) {
    bool notFound = false;
    int r = client.DownloadFileRevision(monitor, cloudPath, localPath, nullptr, fetchedRevision, &notFound);
    // Success and a stop pass through even if the flag is set. A 2 with the flag becomes 3;
    // without it, it stays 2.
    return r != 0 && r != 1 && notFound ? kCloudNotFound : r;
}
// Answers 2 rather than 1, which would read as a wait that saw no change.
int LCloudStorageClient::WaitForChanges(LTaskMonitor&, int*) { return 2; }
int LCloudStorageClient::GetLatestCursor(LTaskMonitor&) { return 2; }
int LCloudStorageClient::SaveCursor(const char*) { return 2; }
bool LCloudStorageClient::SupportsSharing() { return false; }

namespace {
// The one owning pointer; its destructor deletes the client at exit.
std::unique_ptr<LCloudStorageClient> g_client;
}  // namespace

void CreateCloudStorageClient() {
    // The old client is deleted before the new one is built, so the two never coexist. Pointers
    // handed out earlier are dead from here on.
    g_client.reset();
    g_client.reset(new LDropboxClient());
}

// The pointer is only lent: callers must not delete it or keep it across a new creation.
LCloudStorageClient* LCloudStorageClientGet() { return g_client.get(); }

bool LCloudSyncIsSupported() { return true; }
