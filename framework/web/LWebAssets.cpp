/*
 * Writes tables of built-in assets into a folder and remembers which table went into which folder.
 * LWebInstallAssetTable notes the pair in g_own, then rewrites the files that are missing or
 * differ; LWebOwnAsset later searches the same list under the same lock.
 */
#include "framework/core/LFileOpen.h"
#include "framework/web/LWebAssets.h"

#include "framework/core/LFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

bool FileHolds(const std::string& path, const LWebAsset& asset) {
    struct stat info;
    int fd = LFileOpenRead(path.c_str(), asset.size, LFileTrust::Outside, &info);
    if (fd < 0) return false;
    bool same = uint64_t(info.st_size) == asset.size;
    if (same) {
        // The buffer is made only once the sizes agree. A short read counts as a difference, so
        // the file is written again.
        std::string bytes(asset.size, '\0');
        same = read(fd, bytes.data(), asset.size) == ssize_t(asset.size) && memcmp(bytes.data(), asset.data, asset.size) == 0;
    }
    close(fd);
    return same;
}

bool WriteWhole(const std::string& path, const LWebAsset& asset) {
    // The server never serves half a script.
    return LFileReplaceContents(path.c_str(), asset.data, asset.size);
}

std::mutex g_ownLock;  // guards g_own
// Each folder with the tables installed into it.
std::vector<std::pair<std::string, const LWebAsset*>> g_own;
std::atomic<int64_t> g_ownSince{0};

void NoteOwn(const char* folder, const LWebAsset* assets) {
    std::lock_guard<std::mutex> guard(g_ownLock);
    int64_t unset = 0;
    // Succeeds only while the value is still 0, so later installs keep the time of the first.
    g_ownSince.compare_exchange_strong(unset, int64_t(time(nullptr)));
    for (const auto& [path, table] : g_own)
        if (table == assets && path == folder) return;
    g_own.emplace_back(folder, assets);
}

}  // namespace

const LWebAsset* LWebOwnAsset(const char* folder, const char* name) {
    if (!folder || !name) return nullptr;
    std::lock_guard<std::mutex> guard(g_ownLock);
    for (const auto& [path, table] : g_own) {
        // Folders are compared as text: the caller must spell the path as it was at the install.
        if (path != folder) continue;
        for (const LWebAsset* asset = table; asset->name; asset++)
            if (strcmp(asset->name, name) == 0) return asset;
    }
    return nullptr;
}

int64_t LWebOwnAssetsSince() { return g_ownSince.load(); }

bool LWebInstallAssets(const char* folder) { return LWebInstallAssetTable(folder, kWebAssets); }

bool LWebInstallAssetTable(const char* folder, const LWebAsset* assets) {
    mkdir(folder, 0700);
    // Noted before the files are written, so LWebOwnAsset can answer even when a write fails. The
    // table is kept by pointer and must outlive its use here.
    NoteOwn(folder, assets);
    bool ok = true;
    for (const LWebAsset* asset = assets; asset->name; asset++) {
        std::string path = std::string(folder) + "/" + asset->name;
        // A failure is remembered but does not stop the loop, so the remaining assets are still
        // installed.
        if (!FileHolds(path, *asset) && !WriteWhole(path, *asset)) ok = false;
    }
    return ok;
}
