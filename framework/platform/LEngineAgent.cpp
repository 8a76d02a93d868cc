#include "framework/platform/LEngineAgent.h"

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

bool Fits(int n) { return n > 0 && n < int(kShortTextSize); }

}  // namespace

const char* AgentLabel() {
    static char label[kShortTextSize];
    if (!label[0]) snprintf(label, sizeof label, "%s.agent", LBundleGetIdentifier());
    return label;
}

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

bool AgentPlistFolderPath(LStringShortTemplate<char>& out) {
    char folder[kShortTextSize];
    bool made = LLaunchAgentFolder(LSystemdUserAvailable(), folder);
    out.Set(made ? folder : "");
    return made;
}

bool AgentFilePath(LStringShortTemplate<char>& out) {
    bool systemd = LSystemdUserAvailable();
    char folder[kShortTextSize], path[kShortTextSize];
    if (!LLaunchAgentFolder(systemd, folder)) return false;
    int n = snprintf(path, sizeof path, "%s/%s%s", folder, AgentLabel(), systemd ? ".service" : ".desktop");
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

bool AgentIsInstalled() {
    LStringShortTemplate<char> program, file;
    char own[kShortTextSize];
    if (!AgentProgramPath(program) || !AgentFilePath(file) || !LProgramGetOwnPath(own)) return false;
    if (access(program.GetText(), X_OK) != 0 || access(file.GetText(), R_OK) != 0) return false;
    char installed[33], running[33];
    LMd5FileHex(program.GetText(), installed);
    LMd5FileHex(own, running);
    return installed[0] && strcmp(installed, running) == 0;
}

bool AgentInstall() {
    bool systemd = LSystemdUserAvailable();
    LStringShortTemplate<char> folder, program, file;
    char own[kShortTextSize], fileFolder[kShortTextSize];
    if (!AgentFolderPath(folder) || !AgentProgramPath(program) || !AgentFilePath(file) || !LProgramGetOwnPath(own) ||
        !LLaunchAgentFolder(systemd, fileFolder))
        return false;
    if (!LLaunchAgentMakeFolders(folder.GetText())) return false;
    if (!LFileCopy(own, program.GetText()) || chmod(program.GetText(), 0755) != 0) return false;
    LLongString text;
    if (!LLaunchAgentFileText(systemd, program.GetText(), "-service", false, text)) return false;
    if (!LLaunchAgentMakeFolders(fileFolder)) return false;
    if (!LFileReplaceContents(file.GetText(), text.GetText(), text.GetLength())) return false;
    if (chmod(file.GetText(), 0644) != 0) return false;
    if (systemd) LSystemctlUser("daemon-reload");
    return true;
}
