/*
 * Unpacks a component's archive into a components folder and reports success only when the
 * expected item is there afterwards. ComponentInstallInto does the work; the other two supply its
 * folder or its name.
 */
#include "app/shell/ComponentInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/install/ProgramDownloads.h"
#include "app/shell/Components.h"
#include "framework/core/LDirTree.h"

int ComponentInstallInto(const char* componentsFolder, const char* name, const char* archive, bool deleteArchive) {
    // The name is joined to the folder below, so a slash in it is refused: it could lead the
    // permission change and the deletion elsewhere.
    if (!componentsFolder || !name || !name[0] || strchr(name, '/') || !archive) return 2;
    bool unpacked = UnzipArchive(archive, componentsFolder);
    // The archive goes even when unpacking failed.
    if (deleteArchive) unlink(archive);
    if (!unpacked) return 2;
    std::string item = std::string(componentsFolder) + "/" + name;
    if (strcmp(name, "libunrarx64") == 0) item += ".dylib";
    struct stat st;
    if (lstat(item.c_str(), &st) != 0) return 2;
    // The original opens the item to everyone; here it stays the user's.
    LPathChmodTree(item.c_str());
    if (S_ISDIR(st.st_mode)) LDirDeleteTree((item + "/InstallComponent.app").c_str());
    return 0;
}

int ComponentInstall(const char* name, const char* archive, bool deleteArchive) {
    char folder[260];
    if (!GetComponentsFolder(folder)) return 2;
    return ComponentInstallInto(folder, name, archive, deleteArchive);
}

bool InstallComponentArchive(const char* archive, const char* componentsFolder) {
    const char* slash = archive ? strrchr(archive, '/') : nullptr;
    char name[260];
    // "/tmp/7za3x64.zip" gives "7za3x64"; a null archive gives an empty name, which is answered as
    // a failure.
    ComponentNameOfEntry(slash ? slash + 1 : archive ? archive : "", name);
    return ComponentInstallInto(componentsFolder, name, archive, false) == 0;
}
