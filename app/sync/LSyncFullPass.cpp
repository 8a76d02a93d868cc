// The full pass at a start requested by the sync commands, and the scan at every start
// that finds what changed here while the engine did not run.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include <algorithm>

#include "app/records/WorkingDrafts.h"
#include "app/sync/LDropboxClient.h"
#include "app/sync/LSyncEngine.h"
#include "app/sync/LSyncFiles.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LPath.h"

namespace {

// The synced top folders of the shared data folder.
template <typename Accept>
void TopFolders(const std::string& shared, Accept accept, std::vector<std::string>& out) {
    DIR* dir = opendir(shared.c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat st;
        if (lstat((shared + "/" + entry->d_name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (accept(entry->d_name)) out.push_back(entry->d_name);
    }
    closedir(dir);
}

// Files directly in folder (not in its sub-folders).
void DirectFiles(const std::string& folder, std::vector<std::string>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (struct dirent* entry = readdir(dir)) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
        struct stat st;
        if (lstat((folder + "/" + entry->d_name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            out.push_back(entry->d_name);
    }
    closedir(dir);
}

}  // namespace

void LSyncEngine::SyncAll() {
    if (!client) return;
    std::vector<std::string> folders;
    TopFolders(sharedFolder, [this](const char* name) { return IsSyncedPath(std::string(name) + "/x"); }, folders);
    if (!uploadLocalBase) {
        // This device takes the cloud's version: its files go to a dated backup folder
        // (nothing is destroyed), and the listing starts again from the beginning.
        time_t now = time(nullptr);
        struct tm fields;
        localtime_r(&now, &fields);
        char stamp[32];
        strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &fields);
        std::string backup = dataRoot + "/Backups/Sync-" + stamp + "-" + std::to_string(getpid());
        for (const std::string& name : folders) {
            std::vector<std::string> files;
            DirectFiles(sharedFolder + "/" + name, files);
            if (!files.empty()) LDirCreateWithParents((backup + "/" + name).c_str());
            for (const std::string& file : files) {
                std::string from = sharedFolder + "/" + name + "/" + file;
                if (SyncCopyFile(from.c_str(), (backup + "/" + name + "/" + file).c_str()) == LSyncRead::kRead)
                    SyncRemoveFile(from.c_str());
            }
            std::vector<std::string> derived;
            DirectFiles(mirrorFolder + "/" + name, derived);
            for (const std::string& file : derived) unlink((mirrorFolder + "/" + name + "/" + file).c_str());
            derived.clear();
            DirectFiles(referenceFolder + "/" + name, derived);
            for (const std::string& file : derived) unlink((referenceFolder + "/" + name + "/" + file).c_str());
        }
        LLogFormat("同期: このデバイスのファイルを %s に退避しました", backup.c_str());
        client->SaveCursor("");
        return;
    }
    // Under the thread's own monitor: a stop (the user cancelling the first sync, the
    // quit) ends the pass at its next request instead of waiting for every upload, and
    // a pass cut short is run again at the next start.
    for (const std::string& name : folders) {
        if (IsStopRequested()) return;
        UpdateCloudFiles(*this, name);
    }
    // Only a device that never listed starts from the cloud's present state: a stored
    // cursor still holds the other devices' changes since this device last looked.
    LStringLongTemplate<char> cursor;
    LSettingsGetLongString(kSettingsCurrentUser, kDropboxSection, kDropboxCursorName, "", cursor);
    if (cursor.IsEmpty() && !IsStopRequested()) client->GetLatestCursor(*this);
}

int LSyncEngine::UpdateCloudFiles(LTaskMonitor& monitor, const std::string& relativeFolder) {
    monitor.SetStatusText("クラウドファイルをアップデート中", 0);
    monitor.SetProgress(0);
    std::vector<std::string> files;
    SyncListFiles(sharedFolder + "/" + relativeFolder, files);
    std::vector<std::string> later;
    for (const std::string& file : files) {
        if (file == ".DS_Store" || (file.size() >= 9 && file.compare(file.size() - 9, 9, "/.DS_Store") == 0)) continue;
        std::string rel = relativeFolder + "/" + file;
        if (!SyncRelativePathIsSafe(rel.c_str())) continue;
        std::string local = Local(rel), reference = Reference(rel);
        if (FileExists(reference.c_str())) {
            // Agreed before: any difference is a change for the normal rules, which
            // never upload over another device's newer version.
            if (SyncCompareFiles(local.c_str(), reference.c_str()) != LSyncCompare::kSame) later.push_back(local);
            continue;
        }
        std::string bytes;
        if (SyncReadFile(local.c_str(), bytes) != LSyncRead::kRead) {
            later.push_back(local);
            continue;
        }
        // A browser editor's unsaved copy is nobody's draft: it stays on this computer.
        if (DocumentPathIsDraftFile(local.c_str()) && DocumentTextIsWorkingDraft(bytes.c_str())) continue;
        // "add": a file the cloud already has is compared by the rules instead.
        int r = client->UploadFile(monitor, rel.c_str(), local.c_str(), false, nullptr);
        if (r == 0) {
            SyncWriteFile(Mirror(rel).c_str(), bytes);
            SyncWriteFile(reference.c_str(), bytes);
        } else {
            later.push_back(local);
        }
    }
    AppendToList(later, false);
    return 0;
}

void LSyncEngine::ScanForChanges() {
    SyncRemoveTempFiles(mirrorFolder);
    SyncRemoveTempFiles(referenceFolder);
    std::vector<std::string> queue;
    std::vector<std::string> folders;
    TopFolders(sharedFolder, [this](const char* name) { return IsSyncedPath(std::string(name) + "/x"); }, folders);
    auto consider = [&](const std::string& rel) {
        std::string local = Local(rel), reference = Reference(rel);
        struct stat ls, rs;
        bool hasLocal = stat(local.c_str(), &ls) == 0, hasReference = stat(reference.c_str(), &rs) == 0;
        if (!hasLocal && !hasReference) return;
        if (hasLocal && hasReference && ls.st_size == rs.st_size &&
            (ls.st_mtim.tv_sec < rs.st_mtim.tv_sec ||
             (ls.st_mtim.tv_sec == rs.st_mtim.tv_sec && ls.st_mtim.tv_nsec <= rs.st_mtim.tv_nsec)))
            return;  // agreed after the last save
        if (hasLocal && hasReference && SyncCompareFiles(local.c_str(), reference.c_str()) == LSyncCompare::kSame) return;
        queue.push_back(local);
    };
    for (const std::string& name : folders) {
        std::vector<std::string> files;
        SyncListFiles(sharedFolder + "/" + name, files);
        SyncListFiles(referenceFolder + "/" + name, files);
        std::sort(files.begin(), files.end());
        files.erase(std::unique(files.begin(), files.end()), files.end());
        for (const std::string& file : files)
            if (IsSyncedPath(name + "/" + file)) consider(name + "/" + file);
    }
    consider("devices.dat");
    AppendToList(queue, false);
}
