#include "framework/core/LFileOpen.h"
#include "app/install/InstallTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/LDesktopServices.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LPath.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Owner-only access for a copied file, on the file itself (never through a link).
void MakePrivate(int folder, const char* name) {
    // Nor through a second name: the mode would change a file kept elsewhere.
    int fd = LFileOpenReadAt(folder, name, kStreamedFileMaxBytes, LFileTrust::Own);
    if (fd < 0) return;
    fchmod(fd, 0600);
    close(fd);
}

void CopyFolder(int source, int target, const std::string& relative) {
    int listing = dup(source);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) close(listing);
        return;
    }
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        struct stat from;
        if (fstatat(source, name, &from, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::string path = relative.empty() ? std::string(name) : relative + "/" + name;
        if (S_ISDIR(from.st_mode)) {
            if (mkdirat(target, name, 0700) != 0 && errno != EEXIST) continue;
            int sub = openat(source, name, kFolderFlags);
            int subTarget = openat(target, name, kFolderFlags);
            if (sub >= 0 && subTarget >= 0) CopyFolder(sub, subTarget, path);
            if (sub >= 0) close(sub);
            if (subTarget >= 0) close(subTarget);
        } else if (S_ISREG(from.st_mode)) {
            struct stat existing;
            bool exists = fstatat(target, name, &existing, AT_SYMLINK_NOFOLLOW) == 0;
            // A refreshed file is written beside and renamed over the old one (or over
            // a link planted in its place), so a reader never sees half a file.
            if (exists && !IsRefreshedInstallFile(path.c_str())) continue;
            if (LFileCopyAt(source, name, target, name)) MakePrivate(target, name);
        }
    }
    closedir(dir);
}

}  // namespace

void GetResourcesSubfolder(const char* name, char* out260) {
    char resources[260];
    if (!LBundleGetResourcesPath(resources, sizeof resources)) {
        out260[0] = 0;
        return;
    }
    snprintf(out260, 260, "%s/%s", resources, name);
}

void GetInstallResourcesPath(char* out260) { GetResourcesSubfolder("install", out260); }

void CopyInstallTree(const char* root, const char* source, const char* target) {
    if (!root || !source || !target) return;
    int from = open(source, kFolderFlags);
    if (from < 0) return;
    LDirCreateWithParents(target);
    int to = open(target, kFolderFlags);
    if (to >= 0) {
        LStringShortTemplate<char> relative;
        if (!LPathMakeRelative(relative, root, source)) relative.Set("");
        std::string prefix = relative.GetText();
        while (!prefix.empty() && prefix.front() == '/') prefix.erase(0, 1);
        CopyFolder(from, to, prefix);
        close(to);
    }
    close(from);
}

void InstallerCopySharedFiles(const char* sharedFolder) {
    char install[260];
    GetInstallResourcesPath(install);
    if (!install[0]) return;
    // The folders are made 0700 and the files 0600: the Shared folder is the user's alone.
    CopyInstallTree(install, install, sharedFolder);
}
