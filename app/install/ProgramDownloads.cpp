#include "framework/core/LFileOpen.h"
#include "app/install/ProgramDownloads.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctype.h>
#include <string>

#include "app/install/MakerSites.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LProcess.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpDownload.h"

namespace {

ProgramDownloadHooks g_hooks;

std::string DataHome() {
    LStringShortTemplate<char> root;
    LDataRootPath(root);  // "$XDG_DATA_HOME/Orvanta": its parent is the data home
    std::string path = root.GetText();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name unzip would place outside the target, or one that cannot be told apart safely.
bool NameLeavesFolder(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// Every entry is a plain file or a folder with a name staying inside the target. The
// names come from one listing and the kinds from another in the same order.
bool ArchiveEntriesAreSafe(const char* archive) {
    LLongString names, details;
    int status = -1;
    const char* namesArgv[] = {"/usr/bin/unzip", "-Z1", archive, nullptr};
    if (!LShellCaptureOutput(names, namesArgv, &status, true) || status != 0) return false;
    const char* kindArgv[] = {"/usr/bin/zipinfo", "-s", archive, nullptr};
    if (!LShellCaptureOutput(details, kindArgv, &status, true) || status != 0) return false;
    std::string nameText = names.GetText(), detailText = details.GetText();
    size_t count = 0;
    for (size_t start = 0; start < nameText.size();) {
        size_t end = nameText.find('\n', start);
        if (end == std::string::npos) end = nameText.size();
        if (NameLeavesFolder(nameText.substr(start, end - start))) return false;
        count++;
        start = end + 1;
    }
    // Entry lines of zipinfo's short listing start with the Unix-style mode; the header
    // ("Archive:", "Zip file size:") and the closing total start otherwise.
    size_t entries = 0;
    for (size_t start = 0; start < detailText.size();) {
        size_t end = detailText.find('\n', start);
        if (end == std::string::npos) end = detailText.size();
        std::string line = detailText.substr(start, end - start);
        start = end + 1;
        if (line.size() < 10 || line.rfind("Archive:", 0) == 0 || line.rfind("Zip file size:", 0) == 0) continue;
        if (isdigit(static_cast<unsigned char>(line[0]))) continue;  // "3 files, ..."
        if (line[0] != '-' && line[0] != 'd') return false;
        entries++;
    }
    return count > 0 && entries == count;
}

// Owner-only modes, and no link or special file anywhere (in case unzip made one).
bool SealTree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return chmod(path.c_str(), (st.st_mode & S_IXUSR) ? 0700 : 0600) == 0;
    if (!S_ISDIR(st.st_mode)) return false;
    if (chmod(path.c_str(), 0700) != 0) return false;
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    bool ok = true;
    while (dirent* entry = readdir(dir)) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
        if (!SealTree(path + "/" + entry->d_name)) {
            ok = false;
            break;
        }
    }
    closedir(dir);
    return ok;
}

std::string MakePrivateFolder(const std::string& parent, const char* prefix) {
    LDirCreateWithParents(parent.c_str());
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    chmod(pattern.c_str(), 0700);
    return pattern;
}

// The value of key in a desktop entry's text; empty when absent.
std::string EntryValue(const std::string& text, const char* key) {
    std::string prefix = std::string(key) + "=";
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, prefix.size(), prefix) == 0) return text.substr(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return {};
}

bool ReadText(const std::string& path, std::string& out) {
    FILE* file = LFileOpenStream(path.c_str(), kOutsideFileMaxBytes, LFileTrust::Outside);
    if (!file) return false;
    char buffer[4096];
    size_t n;
    out.clear();
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && out.size() < 65536) out.append(buffer, n);
    fclose(file);
    return true;
}

// What the program folder's own "<name>.desktop" says: its title, its program file
// (inside the folder) and its identifier. False when any is missing or the program is
// not a plain file a desktop entry can name.
struct OwnEntry {
    std::string title, program, identifier;
};
bool ReadOwnEntry(const std::string& name, const std::string& programFolder, OwnEntry& out) {
    std::string own;
    if (!ReadText(programFolder + "/" + name + ".desktop", own)) return false;
    std::string exec = EntryValue(own, "Exec");
    out.title = EntryValue(own, "Name");
    out.identifier = EntryValue(own, kProgramIdentifierKey);
    if (exec.empty() || exec.find('/') != std::string::npos || out.identifier.empty()) return false;
    out.program = programFolder + "/" + exec;
    return IsRegularFile(out.program) && IsPlainExecPath(out.program.c_str());
}

// The user's entry points at the installed copy.
bool WriteUserDesktopEntry(const std::string& name, const std::string& programFolder) {
    OwnEntry own;
    if (!ReadOwnEntry(name, programFolder, own)) return false;
    char folder[260];
    UserDesktopEntryFolder(folder);
    LDirCreateWithParents(folder);
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + (own.title.empty() ? name : own.title) +
                        "\nExec=\"" + own.program + "\"\n" + kProgramIdentifierKey + "=" + own.identifier + "\n";
    return WritePrivateTextFile((std::string(folder) + "/" + name + ".desktop").c_str(), entry.c_str());
}

// A name the programs folder can hold as one folder of its own.
bool IsPlainName(const std::string& name) {
    return !name.empty() && !NameLeavesFolder(name) && name.find('/') == std::string::npos && name != ".";
}

// The address to fetch: an edition is a program to run, so only https; the hooks may
// name a host in place of the maker's site the address names.
bool SiteAddress(const char* address, std::string& out) {
    static constexpr char kScheme[] = "https://";
    if (!address || strncmp(address, kScheme, sizeof kScheme - 1) != 0) return false;
    const char* host = address + sizeof kScheme - 1;
    size_t length = strcspn(host, "/");
    std::string named(host, length);
    const char* sites[2] = {kMakerSites.secondSite, kMakerSites.mainSite};
    out = address;
    for (int i = 0; i < 2; i++)
        if (g_hooks.siteHosts[i] && named == sites[i])
            out = kScheme + std::string(g_hooks.siteHosts[i]) + (host + length);
    return true;
}

int FetchLanguageArchive(LTaskMonitor& monitor, const char* address, const std::string& archive) {
    std::string url;
    if (!SiteAddress(address, url)) return 2;
    return HttpsDownloadToFile(monitor, url.c_str(), archive.c_str(), true,
                               g_hooks.connectTimeoutMs ? g_hooks.connectTimeoutMs : kHttpDownloadConnectMs);
}

// The new program folder takes the old one's place; the old copy goes only once the new
// one stands, so a failed move keeps the installed program.
bool PlaceProgramFolder(const std::string& unpacked, const std::string& target) {
    std::string old;
    if (IsDirectory(target)) {
        old = target + ".old";
        LDirDeleteTreeForce(old.c_str());
        if (rename(target.c_str(), old.c_str()) != 0) return false;
    }
    if (rename(unpacked.c_str(), target.c_str()) != 0) {
        if (!old.empty()) rename(old.c_str(), target.c_str());
        return false;
    }
    if (!old.empty()) LDirDeleteTreeForce(old.c_str());
    return true;
}

}  // namespace

void ProgramDownloadsSetHooks(const ProgramDownloadHooks& hooks) { g_hooks = hooks; }

void ProgramApplicationsFolder(char* out260) {
    if (g_hooks.applicationsFolder) {
        snprintf(out260, 260, "%s", g_hooks.applicationsFolder);
        return;
    }
    snprintf(out260, 260, "%s/Solquen/Applications", DataHome().c_str());
}

bool IsPlainExecPath(const char* path) {
    for (const char* p = path; *p; p++)
        if (strchr("\"`$\\%", *p) || static_cast<unsigned char>(*p) < 0x20) return false;
    return true;
}

bool WritePrivateTextFile(const char* path, const char* text) {
    std::string temp = std::string(path) + ".new";
    int fd = LFileCreateNew(temp.c_str(), 0600, true);
    if (fd < 0) return false;
    size_t length = strlen(text);
    bool ok = write(fd, text, length) == ssize_t(length);
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path) == 0) return true;
    unlink(temp.c_str());
    return false;
}

void UserDesktopEntryFolder(char* out260) { snprintf(out260, 260, "%s/applications", DataHome().c_str()); }

bool UnzipArchive(const char* archive, const char* targetFolder) {
    if (!archive || !targetFolder || !ArchiveEntriesAreSafe(archive)) return false;
    LDirCreateWithParents(targetFolder);
    LLongString ignored;
    int status = -1;
    const char* argv[] = {"/usr/bin/unzip", "-qq", "-o", archive, "-d", targetFolder, nullptr};
    if (!LShellCaptureOutput(ignored, argv, &status, true) || status != 0) return false;
    return SealTree(targetFolder);
}

bool DiskImageMount(LDiskImageMount* mount, const char* imagePath) {
    if (mount) {
        mount->imagePath = imagePath;
        mount->mountFolder[0] = mount->mountPoint[0] = 0;
    }
    return false;
}

int DownloadProgramArchive(LTaskMonitor& monitor, const char* host, const char* archiveName, const char* filePath,
                           const RelatedProgramRequest& request) {
    char webFolder[260];
    RelatedProgramWebFolder(request.programKey, webFolder);
    const std::string urls[] = {
        std::string("https://") + host + "/components/jp/" + archiveName,
        std::string("https://") + host + "/components/" + archiveName,
        std::string("https://") + host + "/" + webFolder + "/" + archiveName,
    };
    int result = 2;
    for (const std::string& url : urls) {
        result = HttpsDownloadToFile(monitor, url.c_str(), filePath, true,
                                     g_hooks.connectTimeoutMs ? g_hooks.connectTimeoutMs : kHttpDownloadConnectMs);
        if (result != 2) break;
    }
    return result;
}

int InstallAppFromDiskImage(LTaskMonitor& monitor, const char* archive, const char* name) {
    if (monitor.IsStopRequested()) return 1;
    if (!archive || !name || !IsPlainName(name)) return 2;
    // Unpacked beside its final place, so the program folder moves by a rename.
    char applications[260];
    ProgramApplicationsFolder(applications);
    std::string unpack = MakePrivateFolder(applications, ".unpack-");
    if (unpack.empty()) return 2;
    std::string unpacked = unpack + "/" + name;
    std::string target = std::string(applications) + "/" + name;
    OwnEntry own;
    int result = UnzipArchive(archive, unpack.c_str()) && IsDirectory(unpacked) && ReadOwnEntry(name, unpacked, own) &&
                         PlaceProgramFolder(unpacked, target) && WriteUserDesktopEntry(name, target)
                     ? 0
                     : 2;
    LDirDeleteTreeForce(unpack.c_str());
    return result;
}

int LaunchAppBundle(const char* programFolder) {
    if (!programFolder) return 2;
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    size_t slash = folder.rfind('/');
    std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    OwnEntry own;
    if (!IsPlainName(name) || !IsDirectory(folder) || !ReadOwnEntry(name, folder, own)) return 2;
    const char* argv[] = {own.program.c_str(), nullptr};
    return LProcessStartDetached(argv) ? 0 : 2;
}

int DownloadAndInstallProgram(LTaskMonitor& monitor, const char* host, const RelatedProgramRequest& request) {
    char stem[260];
    RelatedProgramDownloadStem(request.programKey, stem);
    std::string archiveName = std::string(stem) + "maci.zip";
    for (char& c : archiveName) c = char(tolower(static_cast<unsigned char>(c)));
    std::string name = FindRelatedProgram(request.programKey);
    if (!IsPlainName(name)) return 2;

    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    std::string downloadFolder = MakePrivateFolder(caches.GetText(), "0");
    if (downloadFolder.empty()) return 2;
    std::string archive = downloadFolder + "/" + archiveName;
    int result = DownloadProgramArchive(monitor, host, archiveName.c_str(), archive.c_str(), request);
    if (result == 0) result = InstallAppFromDiskImage(monitor, archive.c_str(), name.c_str());
    LDirDeleteTreeForce(downloadFolder.c_str());
    return result;
}

int DownloadAndLaunchLanguageVersion(LTaskMonitor& monitor, const LanguageVersionRow& row) {
    static constexpr char kNotDownloaded[] = "インストーラをダウンロードできませんでした。";
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    std::string tmp = MakePrivateFolder(caches.GetText(), "0");
    if (tmp.empty()) {
        monitor.ShowMessage(kNotDownloaded);
        return 2;
    }
    std::string archive = tmp + "/Installer.zip";
    int result = FetchLanguageArchive(monitor, row.primaryAddress, archive);
    if (result == 2 && row.fallbackAddress && row.fallbackAddress[0])
        result = FetchLanguageArchive(monitor, row.fallbackAddress, archive);
    if (result == 0) {
        // The edition is this program in another language: the catalogue's name for it.
        const char* found = FindRelatedProgram("Orvanta");
        std::string name = found && found[0] ? found : "Orvanta";
        result = InstallAppFromDiskImage(monitor, archive.c_str(), name.c_str());
        if (result == 0) {
            char applications[260];
            ProgramApplicationsFolder(applications);
            result = LaunchAppBundle((std::string(applications) + "/" + name).c_str());
        }
    }
    // An archive without the edition, or one that cannot be placed or started, is no
    // installer either: the user hears of it as of a failed download.
    if (result == 2) monitor.ShowMessage(kNotDownloaded);
    LDirDeleteTreeForce(tmp.c_str());
    return result;
}
