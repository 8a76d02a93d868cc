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

// The program folder's own "<name>.desktop" names its title, its program file (inside
// the folder) and its identifier; the user's entry points at the installed copy.
bool WriteUserDesktopEntry(const std::string& name, const std::string& programFolder) {
    std::string own;
    if (!ReadText(programFolder + "/" + name + ".desktop", own)) return false;
    std::string exec = EntryValue(own, "Exec"), title = EntryValue(own, "Name");
    std::string identifier = EntryValue(own, kProgramIdentifierKey);
    if (exec.empty() || exec.find('/') != std::string::npos || identifier.empty()) return false;
    std::string program = programFolder + "/" + exec;
    if (!IsRegularFile(program) || !IsPlainExecPath(program.c_str())) return false;
    char folder[260];
    UserDesktopEntryFolder(folder);
    LDirCreateWithParents(folder);
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + (title.empty() ? name : title) + "\nExec=\"" +
                        program + "\"\n" + kProgramIdentifierKey + "=" + identifier + "\n";
    return WritePrivateTextFile((std::string(folder) + "/" + name + ".desktop").c_str(), entry.c_str());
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

int DownloadAndInstallProgram(LTaskMonitor& monitor, const char* host, const RelatedProgramRequest& request) {
    char stem[260];
    RelatedProgramDownloadStem(request.programKey, stem);
    std::string archiveName = std::string(stem) + "maci.zip";
    for (char& c : archiveName) c = char(tolower(static_cast<unsigned char>(c)));
    std::string name = FindRelatedProgram(request.programKey);
    if (name.empty() || NameLeavesFolder(name) || name.find('/') != std::string::npos) return 2;

    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    std::string downloadFolder = MakePrivateFolder(caches.GetText(), "0");
    if (downloadFolder.empty()) return 2;
    std::string archive = downloadFolder + "/" + archiveName;
    int result = DownloadProgramArchive(monitor, host, archiveName.c_str(), archive.c_str(), request);
    if (result == 0) {
        // Unpacked beside its final place, so the program folder moves by a rename.
        char applications[260];
        ProgramApplicationsFolder(applications);
        std::string unpack = MakePrivateFolder(applications, ".unpack-");
        std::string unpacked = unpack + "/" + name;
        std::string target = std::string(applications) + "/" + name;
        result = 2;
        if (!unpack.empty() && UnzipArchive(archive.c_str(), unpack.c_str()) && IsDirectory(unpacked) &&
            PlaceProgramFolder(unpacked, target) && WriteUserDesktopEntry(name, target))
            result = 0;
        if (!unpack.empty()) LDirDeleteTreeForce(unpack.c_str());
    }
    LDirDeleteTreeForce(downloadFolder.c_str());
    return result;
}

int DownloadAndLaunchLanguageVersion(LTaskMonitor& monitor, const LanguageVersionRow& row) {
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    std::string tmp = MakePrivateFolder(caches.GetText(), "0");
    if (tmp.empty()) return 2;
    std::string archive = tmp + "/Installer.zip";
    int result = row.primaryAddress && row.primaryAddress[0]
                     ? HttpDownloadToFile(monitor, row.primaryAddress, archive.c_str(), true)
                     : 2;
    if (result == 2 && row.fallbackAddress && row.fallbackAddress[0])
        result = HttpDownloadToFile(monitor, row.fallbackAddress, archive.c_str(), true);
    if (result == 2) monitor.ShowMessage("インストーラをダウンロードできませんでした。");
    if (result == 0) {
        // The edition's installer comes as a disk image, and there are none here: the
        // archive is checked and unpacked, and nothing is started.
        const char* found = FindRelatedProgram("Orvanta");
        std::string name = found && found[0] ? found : "Orvanta";
        std::string image = tmp + "/" + name + "_i.dmg";
        LDiskImageMount mount;
        result = UnzipArchive(archive.c_str(), tmp.c_str()) && IsRegularFile(image) &&
                         DiskImageMount(&mount, image.c_str()) && mount.mountPoint[0]
                     ? 0
                     : 2;
    }
    LDirDeleteTreeForce(tmp.c_str());
    return result;
}
