#include "framework/core/LFileOpen.h"
#include "framework/web/LWebAssets.h"

#include "framework/core/LFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool FileHolds(const std::string& path, const LWebAsset& asset) {
    struct stat info;
    int fd = LFileOpenRead(path.c_str(), asset.size, LFileTrust::Outside, &info);
    if (fd < 0) return false;
    bool same = uint64_t(info.st_size) == asset.size;
    if (same) {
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

}  // namespace

bool LWebInstallAssets(const char* folder) { return LWebInstallAssetTable(folder, kWebAssets); }

bool LWebInstallAssetTable(const char* folder, const LWebAsset* assets) {
    mkdir(folder, 0700);
    bool ok = true;
    for (const LWebAsset* asset = assets; asset->name; asset++) {
        std::string path = std::string(folder) + "/" + asset->name;
        if (!FileHolds(path, *asset) && !WriteWhole(path, *asset)) ok = false;
    }
    return ok;
}
