/*
 * Works out where the background agent's program and agent file live, and installs both. The path
 * functions build on each other: the agent folder gives the program path, and the back-end choice
 * gives the agent file's folder and suffix. AgentInstall copies the source program and writes the
 * agent file, while AgentIsInstalled compares that same source with the installed copy. The chosen
 * back-end and source are process-wide state, so set them before asking for paths or installing.
 */
#include "framework/core/LFileOpen.h"
#include "framework/platform/LEngineAgent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LFile.h"
#include "framework/core/LFileCopy.h"
#include "framework/core/LMD5.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LSystem.h"
#include "framework/platform/LLaunchAgent.h"

namespace {

constexpr char kAgentMakerFolder[] = "Solquen";
constexpr char kAgentProgramName[] = "OrvantaAgent";

// snprintf returns the length it wanted to write, so a result equal to kShortTextSize already
// means the text was cut to make room for the terminator.
bool Fits(int n) { return n > 0 && n < int(kShortTextSize); }

AgentBackend g_backend = AgentBackend::Automatic;
char g_source[kShortTextSize];

bool SourcePath(char* out) {
    if (g_source[0]) {
        snprintf(out, kShortTextSize, "%s", g_source);
        return true;
    }
    return LProgramGetOwnPath(out);
}

// Copies from to a temporary file beside to (0700) and renames it over to: a running
// agent keeps the program it was started from, and nobody sees half a program.
bool CopyProgramInPlace(const char* from, const char* to) {
    int in = LFileOpenRead(from, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (in < 0) return false;
    // ".XXXXXX" adds seven characters, and the extra eight bytes hold them even after the longest
    // path that fits.
    char temp[kShortTextSize + 8];
    snprintf(temp, sizeof temp, "%s.XXXXXX", to);
    int out = mkostemp(temp, O_CLOEXEC);
    // mkostemp creates the file without execute permission; fchmod adds it whatever the umask is.
    bool ok = out >= 0 && fchmod(out, 0700) == 0;
    char buffer[65536];
    ssize_t n = 0;
    while (ok && (n = read(in, buffer, sizeof buffer)) > 0) ok = LWriteAll(out, buffer, size_t(n));
    // Zero means the end of the file was reached; -1 is a read error, and a partial copy must not
    // be renamed into place.
    ok = ok && n == 0;
    close(in);
    if (out >= 0) {
        // The call stands left of "&& ok" so that it runs even after an earlier failure; the
        // descriptor is closed in every case.
        ok = fsync(out) == 0 && ok;
        ok = close(out) == 0 && ok;
        if (ok) ok = rename(temp, to) == 0;
        if (!ok) unlink(temp);
    }
    return ok;
}

}  // namespace

const char* AgentLabel() {
    static char label[kShortTextSize];
    if (!label[0]) snprintf(label, sizeof label, "%s.agent", LBundleGetIdentifier());
    return label;
}

// A relative XDG_DATA_HOME is ignored and the home folder used instead. A path that was cut is
// still stored in out, so callers must go by the return value.
bool AgentFolderPath(LStringShortTemplate<char>& out) {
    char path[kShortTextSize];
    const char* data = getenv("XDG_DATA_HOME");
    int n;
    if (data && data[0] == '/') {
        n = snprintf(path, sizeof path, "%s/%s/%s", data, kAgentMakerFolder, kProductFolderName);
    } else {
        LStringShortTemplate<char> home;
        LUserHomePath(home);
        n = snprintf(path, sizeof path, "%s/.local/share/%s/%s", home.GetText(), kAgentMakerFolder,
                     kProductFolderName);
    }
    out.Set(path);
    return Fits(n);
}

void AgentSetBackend(AgentBackend backend) { g_backend = backend; }

// A forced back-end wins; Automatic asks about the service manager again on each call.
bool AgentUsesServiceManager() {
    if (g_backend != AgentBackend::Automatic) return g_backend == AgentBackend::ServiceManager;
    return LSystemdUserAvailable();
}

// Null or "" returns to this program's own path.
void AgentSetProgramSource(const char* path) { snprintf(g_source, sizeof g_source, "%s", path ? path : ""); }

bool AgentPlistFolderPath(LStringShortTemplate<char>& out) {
    char folder[kShortTextSize];
    bool made = LLaunchAgentFolder(AgentUsesServiceManager(), folder);
    out.Set(made ? folder : "");
    return made;
}

bool AgentFilePath(LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> folder;
    if (!AgentPlistFolderPath(folder)) return false;
    char path[kShortTextSize];
    int n = snprintf(path, sizeof path, "%s/%s%s", folder.GetText(), AgentLabel(),
                     AgentUsesServiceManager() ? ".service" : ".desktop");
    out.Set(path);
    return Fits(n);
}

bool AgentProgramPath(LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> folder;
    if (!AgentFolderPath(folder)) return false;
    char path[kShortTextSize];
    int n = snprintf(path, sizeof path, "%s/%s", folder.GetText(), kAgentProgramName);
    out.Set(path);
    return Fits(n);
}

// The cheap file checks come before the two hashes. An updated program has another MD5 than the
// installed copy, so this turns false until AgentInstall runs again. An empty digest counts as not
// installed.
bool AgentIsInstalled() {
    LStringShortTemplate<char> program, file;
    char own[kShortTextSize];
    if (!AgentProgramPath(program) || !AgentFilePath(file) || !SourcePath(own)) return false;
    if (access(program.GetText(), X_OK) != 0 || access(file.GetText(), R_OK) != 0) return false;
    char installed[33], running[33];
    LMd5FileHex(program.GetText(), installed);
    LMd5FileHex(own, running);
    return installed[0] && strcmp(installed, running) == 0;
}

bool AgentInstall() {
    bool systemd = AgentUsesServiceManager();
    LStringShortTemplate<char> folder, program, file, fileFolder;
    char own[kShortTextSize];
    // All paths are settled before the disk is touched, so one that does not fit leaves an
    // existing installation as it was.
    if (!AgentFolderPath(folder) || !AgentProgramPath(program) || !AgentFilePath(file) || !SourcePath(own) ||
        !AgentPlistFolderPath(fileFolder))
        return false;
    if (!LLaunchAgentMakeFolders(folder.GetText())) return false;
    // The program goes in before the agent file, so a newly written file never names a program
    // that failed to copy.
    if (!CopyProgramInPlace(own, program.GetText())) return false;
    LLongString text;
    if (!LLaunchAgentFileText(systemd, program.GetText(), "-service", false, text)) return false;
    if (!LLaunchAgentMakeFolders(fileFolder.GetText())) return false;
    // Written whole under a temporary name and renamed: 0600 from the start.
    if (!LFileReplaceContents(file.GetText(), text.GetText(), text.GetLength())) return false;
    // systemd works from the units it has already loaded, so a rewritten unit file takes effect
    // only after a reload; a desktop entry needs none.
    if (systemd) LSystemctlUser("daemon-reload");
    return true;
}
