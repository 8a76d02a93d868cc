#include "framework/web/LWebAssets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool FileHolds(const std::string& path, const LWebAsset& asset) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info;
    bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) == asset.size;
    if (same) {
        std::string bytes(asset.size, '\0');
        same = read(fd, bytes.data(), asset.size) == ssize_t(asset.size) && memcmp(bytes.data(), asset.data, asset.size) == 0;
    }
    close(fd);
    return same;
}

bool WriteWhole(const std::string& path, const LWebAsset& asset) {
    // A temp file renamed over the old one: the server never serves half a script.
    std::string temp = path + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = write(fd, asset.data, asset.size) == ssize_t(asset.size);
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace

const LWebAsset* LWebFindAsset(const char* name) {
    for (const LWebAsset* asset = kWebAssets; asset->name; asset++)
        if (strcmp(asset->name, name) == 0) return asset;
    return nullptr;
}

bool LWebInstallAssets(const char* folder) {
    mkdir(folder, 0700);
    bool ok = true;
    for (const LWebAsset* asset = kWebAssets; asset->name; asset++) {
        std::string path = std::string(folder) + "/" + asset->name;
        if (!FileHolds(path, *asset) && !WriteWhole(path, *asset)) ok = false;
    }
    return ok;
}
