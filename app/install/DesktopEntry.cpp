/*
 * Puts the installed program into the desktop's application menu. AddAppToDock works out the
 * install prefix from the program's path, gives up when there is none or when an entry is already
 * found, and otherwise has MakeProgramDesktopEntry fill in the text that it writes to the user's
 * applications folder. Each check comes before the first write, so a refused program leaves no
 * folder or file behind.
 */
#include "app/install/DesktopEntry.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/install/ProgramDownloads.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LDirTree.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "<prefix>/bin/<program>" beside "<prefix>/share/orvanta": the prefix; else empty.
std::string InstalledPrefix(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    std::string folder = path.substr(0, slash);
    if (IsFolder(folder + "/resources")) return {};  // a build tree or an unpacked copy
    // For "/usr/bin/orvanta" the folder is "/usr/bin" and the prefix "/usr", which counts only if
    // "/usr/share/orvanta" is a folder.
    if (folder.size() < 4 || folder.compare(folder.size() - 4, 4, "/bin") != 0) return {};
    std::string prefix = folder.substr(0, folder.size() - 4);
    return IsFolder(prefix + "/share/orvanta") ? prefix : std::string();
}

}  // namespace

void MakeProgramDesktopEntry(const char* path, const char* icon, char* out1024) {
    // The path goes between the quotes unescaped, so callers must check it first. Text beyond 1023
    // bytes is cut off.
    snprintf(out1024, 1024,
             "[Desktop Entry]\nType=Application\nName=Orvanta\nGenericName=請求書作成\nComment=請求書、見積書、注文書"
             "の作成と管理\nExec=\"%s\"\n%s%s%sTerminal=false\nCategories=Office;Finance;\nStartupNotify=true\n",
             path, icon && *icon ? "Icon=" : "", icon && *icon ? icon : "", icon && *icon ? "\n" : "");
}

bool AddAppToDock(const char* path) {
    if (!path || !path[0] || !IsPlainExecPath(path)) return false;
    std::string prefix = InstalledPrefix(path);
    if (prefix.empty()) return false;
    char found[260];
    if (LApplicationFind(found, "orvanta")) return false;
    std::string icon = prefix + "/share/icons/hicolor/128x128/apps/orvanta.png";
    // An icon that fails either check costs only the Icon line; the entry is still written.
    if (access(icon.c_str(), R_OK) != 0 || !IsPlainExecPath(icon.c_str())) icon.clear();
    char text[1024];
    MakeProgramDesktopEntry(path, icon.c_str(), text);
    char folder[260];
    UserDesktopEntryFolder(folder);
    LDirCreateWithParents(folder);
    return WritePrivateTextFile((std::string(folder) + "/orvanta.desktop").c_str(), text);
}
