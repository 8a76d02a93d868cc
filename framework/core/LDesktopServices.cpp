/*
 * Locates the program's resources and installed desktop entries, builds valid addresses, and hands
 * folders and addresses to helpers such as xdg-open, gio and dbus-send. Helpers are launched
 * through Run, which uses a replacement runner when one is set. Revealing a folder turns its path
 * into a file address first and, if the file manager request cannot be launched, opens that folder
 * through the general address opener. The resources override and the runner are shared between
 * threads under one mutex, held only while they are copied or set.
 */
#include "framework/core/LDesktopServices.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LProcess.h"
#include "framework/core/LShell.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LSystem.h"
#include "framework/core/LTextEscape.h"

namespace {

constexpr char kResourcesFolderName[] = "resources";
constexpr char kSharedResourcesFolder[] = "share/orvanta";

std::mutex g_lock;  // guards g_resourcesOverride and g_runner
std::string g_resourcesOverride;
LDesktopRunner g_runner = nullptr;

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The helper's exit code is dropped: 0 tells the caller that the launch worked, not that the
// helper achieved anything.
int RunDetached(const char* const* argv) {
    LPlainTaskMonitor monitor;
    int exitCode = 0;
    return LShellRunCommand(monitor, argv, 0, &exitCode) == 0 ? 0 : -1;
}

int Run(const char* const* argv) {
    LDesktopRunner runner;
    {
        // The pointer is copied under the lock and called after its release, so a slow runner
        // blocks nobody and a runner may itself call functions that take g_lock.
        std::lock_guard<std::mutex> guard(g_lock);
        runner = g_runner;
    }
    return runner ? runner(argv) : RunDetached(argv);
}

bool HasProgram(const char* name) {
    char path[kShortTextSize];
    return LFindProgramPath(path, name);
}

// Bytes an address may hold as they are (RFC 3986, with '%' checked apart).
bool IsAddressByte(unsigned char c) {
    if (c <= 32 || c >= 127) return false;
    return !strchr("\"<>\\^`{|}", c);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsValidAddress(const char* text) {
    if (!*text) return false;
    for (const char* p = text; *p; p++) {
        if (*p == '%') {
            // A text ending in "%" or "%4" is refused without reading past its end: the terminator
            // is not a hex digit, and the test stops at the first failure.
            if (!IsHex(p[1]) || !IsHex(p[2])) return false;
            p += 2;
            continue;
        }
        if (!IsAddressByte((unsigned char)*p)) return false;
    }
    return true;
}

void AppendFileUri(LLongString& out, const char* path) {
    out.Append("file://");
    for (const char* p = path; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c == '/' || (c > 32 && c < 127 && !strchr("\"<>\\^`{|}%#?[] ", c)))
            out.AppendChar(*p);
        else
            LStringAppendUrlEncodedChar(out, c);
    }
}

}  // namespace

bool LBundleFindResourcesFor(const char* programPath, char* out, size_t size) {
    if (!out || size == 0) return false;
    out[0] = 0;
    if (!programPath || !*programPath) return false;
    std::string folder(programPath);
    size_t slash = folder.rfind('/');
    folder.erase(slash == std::string::npos ? 0 : slash);
    std::string beside = folder + "/" + kResourcesFolderName;
    std::string shared = folder + "/../" + kSharedResourcesFolder;
    std::string found;
    char real[4096];
    // The folder beside the program wins over the installed one. realpath removes the "..", so
    // "/usr/bin/app" gives "/usr/share/orvanta" and not "/usr/bin/../share/orvanta".
    if (IsFolder(beside))
        found = beside;
    else if (IsFolder(shared) && realpath(shared.c_str(), real))
        found = real;
    // A length equal to size is refused too, because the terminator needs a byte of its own.
    if (found.empty() || found.size() >= size) return false;
    memcpy(out, found.c_str(), found.size() + 1);
    return true;
}

bool LBundleGetResourcesPath(char* out, size_t size) {
    if (!out || size == 0) return false;
    out[0] = 0;
    std::string given;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        given = g_resourcesOverride;
    }
    // An empty override counts as none, which is how passing null to the setter restores the
    // normal search.
    if (given.empty()) {
        char program[kShortTextSize];
        return LProgramGetOwnPath(program) && LBundleFindResourcesFor(program, out, size);
    }
    if (given.size() >= size) return false;
    memcpy(out, given.c_str(), given.size() + 1);
    return true;
}

void LBundleSetResourcesPathOverride(const char* path) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_resourcesOverride = path ? path : "";
}

bool LApplicationFind(char* out, const char* name) {
    out[0] = 0;
    // A slash is refused so that the name stays a plain file name inside the applications folders.
    if (!name || !*name || strchr(name, '/')) return false;
    std::string file(name);
    // The length test must come first: for a shorter name, size() - 8 would wrap around and
    // compare would throw.
    if (file.size() < 8 || file.compare(file.size() - 8, 8, ".desktop") != 0) file += ".desktop";
    std::vector<std::string> folders;
    const char* data = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored as if it were unset, and relative entries of
    // XDG_DATA_DIRS are skipped below.
    if (data && data[0] == '/') {
        folders.push_back(data);
    } else {
        LStringShortTemplate<char> home;
        LUserHomePath(home);
        folders.push_back(std::string(home.GetText()) + "/.local/share");
    }
    const char* dirs = getenv("XDG_DATA_DIRS");
    std::string system = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    // Empty pieces, as in "/a::/b", are skipped. The last piece has no colon, so its end is the
    // text's length and the next start passes the limit.
    for (size_t start = 0; start <= system.size();) {
        size_t end = system.find(':', start);
        if (end == std::string::npos) end = system.size();
        if (end > start && system[start] == '/') folders.push_back(system.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& folder : folders) {
        std::string path = folder + "/applications/" + file;
        snprintf(out, kShortTextSize, "%s", path.c_str());
        // out may hold a cut-off path at this point, so a path that did not fit is never reported
        // as found.
        if (path.size() < kShortTextSize && access(path.c_str(), R_OK) == 0) return true;
    }
    return false;
}

void LSystemGetDisplayModels(LStringList& out) {
    out.Clear();
    const char* display = getenv("DISPLAY");
    if (display && *display) {
        char name[kShortTextSize];
        snprintf(name, sizeof name, "%s", display);
        out.Add(name);
    }
}

bool LUrlFromText(const char* text, LLongString& out) {
    out.Empty();
    if (!text) return false;
    if (IsValidAddress(text)) {
        out.Append(text);
        return true;
    }
    // Only what an address cannot hold is encoded: its own punctuation (":", "/", "?",
    // "#", "&"...) keeps its meaning, and an escape already in the text stays one.
    LLongString escaped;
    for (const char* p = text; *p; p++) {
        unsigned char c = (unsigned char)*p;
        // "50% a%20b" becomes "50%25%20a%20b": the first '%' starts no escape and is encoded,
        // while the existing "%20" is copied unchanged.
        bool keptEscape = c == '%' && IsHex(p[1]) && IsHex(p[2]);
        if (!keptEscape && (c == '%' || !IsAddressByte(c)))
            LStringAppendUrlEncodedChar(escaped, c);
        else
            escaped.AppendChar(*p);
    }
    // An empty text ends here, since nothing was appended and an empty address is not valid.
    if (!IsValidAddress(escaped.GetText())) return false;
    escaped.MoveTo(out);
    return true;
}

void LFileUrlFromPath(const char* path, LLongString& out) { AppendFileUri(out, path ? path : ""); }

void LDesktopSetRunner(LDesktopRunner runner) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_runner = runner;
}

bool LOpenUrlActivateApplication(const char* url) {
    if (!url || !*url || url[0] == '-') return false;
    if (HasProgram("xdg-open")) {
        const char* argv[] = {"xdg-open", url, nullptr};
        if (Run(argv) == 0) return true;
    }
    // Reached when xdg-open is not installed and also when launching it failed.
    const char* argv[] = {"gio", "open", url, nullptr};
    return HasProgram("gio") && Run(argv) == 0;
}

bool LFinderRevealFolder(const char* folder) {
    if (!folder || !*folder || !IsFolder(folder)) return false;
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder)) {
        while (struct dirent* entry = readdir(dir)) {
            // Only "." and ".." are left out; other names starting with a dot can still become the
            // selected file.
            if (entry->d_name[0] == '.' && (!entry->d_name[1] || (entry->d_name[1] == '.' && !entry->d_name[2])))
                continue;
            std::string path = std::string(folder) + "/" + entry->d_name;
            struct stat st;
            if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(path);
        }
        closedir(dir);
    }
    // readdir returns entries in no particular order, so sorting is what makes the choice of file
    // repeatable.
    std::sort(files.begin(), files.end());
    LLongString uri;
    AppendFileUri(uri, files.empty() ? folder : files.front().c_str());
    std::string item = "array:string:" + std::string(uri.GetText());
    // ShowItems opens the parent folder with the item selected, while ShowFolders opens the given
    // folder itself, so the method has to match what uri holds.
    const char* method = files.empty() ? "org.freedesktop.FileManager1.ShowFolders"
                                       : "org.freedesktop.FileManager1.ShowItems";
    const char* argv[] = {"dbus-send", "--session", "--type=method_call", "--dest=org.freedesktop.FileManager1",
                          "/org/freedesktop/FileManager1", method, item.c_str(), "string:", nullptr};
    if (HasProgram("dbus-send") && Run(argv) == 0) return true;
    // No file manager on the bus: the folder opens in whatever shows folders.
    LLongString folderUri;
    AppendFileUri(folderUri, folder);
    return LOpenUrlActivateApplication(folderUri.GetText());
}

// The signal is kept by reference and must outlive this object. An interval of 0 is raised to 1 so
// that the loop pauses between searches.
LWaitApplicationToLaunch::LWaitApplicationToLaunch(const char* path, const LSignalObject& signal, unsigned pollMs)
    : m_path(path ? path : ""), m_signal(signal), m_pollMs(pollMs ? pollMs : 1) {}

// The stop belongs in this destructor: Run uses m_path and m_signal, and m_path is already
// destroyed when the base destructor runs.
LWaitApplicationToLaunch::~LWaitApplicationToLaunch() { Stop(); }

void LWaitApplicationToLaunch::Run() {
    while (!IsStopRequested()) {
        pid_t pid = 0;
        if (LProcessFindByBundlePath(*this, pid, m_path.GetText())) {
            m_signal.Signal();
            return;
        }
        // A true result from Sleep ends the wait without signalling, so the caller's signal is
        // raised at most once per run and only after a match.
        if (Sleep(m_pollMs)) return;
    }
}
