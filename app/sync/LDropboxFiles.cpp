// File operations not carried yet: each fails as "not supported" so callers see 2.
#include "app/sync/LDropboxClient.h"

int LDropboxClient::UploadFile(LTaskMonitor&, const char*, const char*, bool, const char*) { return 2; }
int LDropboxClient::DownloadFile(LTaskMonitor&, const char*, const char*, const char*) { return 2; }
int LDropboxClient::DeleteFile(LTaskMonitor&, const char*) { return 2; }
int LDropboxClient::IsDeleted(LTaskMonitor&, const char*) { return 2; }
int LDropboxClient::ListFolder(LTaskMonitor&, const char*, LCloudFileEntry** list) {
    LCloudFileEntryListFree(list);
    return 2;
}
