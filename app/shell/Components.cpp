/*
 * Fills a components folder from a source folder and tightens the permissions inside it.
 * InstallComponentsFrom turns each source entry into a component name, skips what ComponentGetPath
 * already finds, and copies or unpacks the rest. The copy functions judge success by whether the
 * target exists afterwards, not by the copy call. The permission pass is separate and walks the
 * tree by descriptors instead of paths.
 */
#include "app/shell/Components.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/install/InstallTree.h"
#include "app/shell/ComponentPaths.h"
#include "app/shell/ShellSeams.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LStandardFolders.h"

namespace {

// Sorting makes the install order independent of the file system. It matters when two entries give
// one name: of "minizip2x64a" and "minizip2x64i" the first is tried first, and once it is found
// installed the second is skipped. A folder that cannot be opened gives an empty list.
std::vector<std::string> SortedEntries(const char* folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder);
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool HasZipExtension(const char* name) {
    size_t n = strlen(name);
    return n >= 4 && strcasecmp(name + n - 4, ".zip") == 0;
}

// Works on the descriptor of an entry opened without following links.
bool FixTree(int dirFd) {
    bool ok = true;
    struct stat self;
    if (fstat(dirFd, &self) != 0) return false;
    // Removes write access for group and others, keeps the special bits and gives the owner full
    // access: 0775 becomes 0755, 0500 becomes 0700.
    mode_t wanted = (self.st_mode & 07755 & ~mode_t(S_IWGRP | S_IWOTH)) | S_IRWXU;
    if ((self.st_mode & 07777) != wanted && fchmod(dirFd, wanted) != 0) ok = false;
    // closedir also closes the descriptor given to fdopendir, so the listing gets a duplicate;
    // dirFd stays open for openat and for the caller, who closes it.
    int listFd = dup(dirFd);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) close(listFd);
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        // O_NOFOLLOW makes a link fail to open, so the walk does not leave the tree through one;
        // O_NONBLOCK keeps a named pipe from waiting for a writer.
        int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;  // a link, or gone
        struct stat st;
        if (fstat(fd, &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                // The call stands before "&& ok" so that a subfolder is still walked after an
                // earlier failure.
                ok = FixTree(fd) && ok;
            } else if (S_ISREG(st.st_mode)) {
                // Unlike for folders, the special bits go too, while existing execute bits stay:
                // 04775 becomes 0755, 0444 becomes 0644.
                mode_t fileMode = (st.st_mode & 0755 & ~mode_t(S_IWGRP | S_IWOTH)) | S_IRUSR | S_IWUSR;
                if ((st.st_mode & 07777) != fileMode && fchmod(fd, fileMode) != 0) ok = false;
            }
        }
        close(fd);
    }
    closedir(dir);
    return ok;
}

}  // namespace

bool GetComponentsFolder(char* out260) {
    LStringShortTemplate<char> path;
    LDataSubfolderPath("Components", path);
    // Written before the check, so out260 can hold the path even when the answer is false.
    snprintf(out260, 260, "%s", path.GetText());
    struct stat st;
    return out260[0] && stat(out260, &st) == 0 && S_ISDIR(st.st_mode);
}

void ComponentNameOfEntry(const char* entry, char* out260) {
    snprintf(out260, 260, "%s", entry);
    // Only the last extension goes, and a leading dot is not taken for one: "libavcodec.52.dylib"
    // becomes "libavcodec.52".
    if (char* dot = strrchr(out260, '.'); dot && dot != out260) *dot = 0;
    // An empty name tells InstallComponentsFrom to skip the entry.
    if (strcmp(out260, "arm64") == 0) {
        out260[0] = 0;
        return;
    }
    size_t n = strlen(out260);
    // One trailing 'a' or 'i' is dropped, so "minizip2x64a.zip" ends as "minizip2x64"; a name of a
    // single letter is kept.
    if (n > 1 && (out260[n - 1] == 'a' || out260[n - 1] == 'i')) out260[n - 1] = 0;
}

void GetBundledComponentsPath(char* out260) { GetResourcesSubfolder("components", out260); }

namespace {

// componentsFolder + name, the user's folder standing in for a null one; "" when none.
std::string ComponentTarget(const char* name, const char* componentsFolder) {
    // Declared outside the if because componentsFolder may point to it until the return.
    char folder[260];
    if (!componentsFolder) {
        if (!GetComponentsFolder(folder)) return {};
        componentsFolder = folder;
    }
    return std::string(componentsFolder) + "/" + name;
}

// What was installed is the user's alone, as an unpacked archive is.
int ExistsAfterwards(const std::string& target) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0) return 2;
    LPathChmodTree(target.c_str());
    return 0;
}

}  // namespace

int ComponentCopyToSupportFolder(const char* name, const char* file, const char* componentsFolder) {
    std::string target = ComponentTarget(name, componentsFolder);
    if (target.empty()) return 2;
    LFileCopy(file, target.c_str());
    return ExistsAfterwards(target);
}

int ComponentCopyFolderToSupportFolder(const char* name, const char* folder, const char* componentsFolder) {
    std::string target = ComponentTarget(name, componentsFolder);
    if (target.empty()) return 2;
    CopyInstallTree(folder, folder, target.c_str());
    return ExistsAfterwards(target);
}

void InstallComponentsFrom(const char* source, const char* componentsFolder) {
    for (const std::string& entry : SortedEntries(source)) {
        char name[260];
        ComponentNameOfEntry(entry.c_str(), name);
        char installed[260];
        // What is already found is not overwritten, so a repeated run adds only what is missing. A
        // folder component lacking one of its files counts as not installed and is copied again.
        if (!name[0] || ComponentGetPath(name, installed, componentsFolder)) continue;
        std::string from = std::string(source) + "/" + entry;
        struct stat st;
        // lstat does not follow links, so a link is neither a folder nor a regular file below and
        // is passed over.
        if (lstat(from.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // Listing a folder needs read access and entering it needs execute access.
            if (access(from.c_str(), R_OK | X_OK) != 0) continue;
            ComponentCopyFolderToSupportFolder(name, from.c_str(), componentsFolder);
        } else if (S_ISREG(st.st_mode)) {
            // An archive goes to the seam with its path alone, without the name worked out here.
            // No result is looked at, so one failed component does not stop the others.
            if (HasZipExtension(entry.c_str()))
                ShellSeamsCurrent().installComponentArchive(from.c_str(), componentsFolder);
            else
                ComponentCopyToSupportFolder(name, from.c_str(), componentsFolder);
        }
    }
}

void InstallComponentsFromBundle() {
    char source[260];
    GetBundledComponentsPath(source);
    struct stat st;
    if (!source[0] || stat(source, &st) != 0 || !S_ISDIR(st.st_mode)) return;
    char target[260];
    if (!GetComponentsFolder(target)) return;
    InstallComponentsFrom(source, target);
}

bool FixComponentsFolderPermissions(const char* folder) {
    // Refuses a link or a plain file in place of the folder itself, as FixTree does for links
    // further down.
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = FixTree(fd);
    close(fd);
    return ok;
}

void FixComponentsFolderPermissions() {
    char folder[260];
    if (GetComponentsFolder(folder)) FixComponentsFolderPermissions(folder);
}
