/*
 * Writes, checks and removes the file that starts the program at log-in, as a systemd user unit or
 * as a desktop autostart entry. Install, check and remove each ask afresh whether the user's
 * service manager answers, and that answer decides the folder, the file name and whether systemctl
 * is run. One text builder serves both writing and checking, so a file is current exactly when it
 * equals what would be written now. The same builder also makes the unit for an engine that is
 * started on demand.
 */
#include "framework/core/LFileOpen.h"
#include "framework/platform/LLaunchAgent.h"

#include "framework/core/LFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LLog.h"
#include "framework/core/LProcess.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LSystem.h"

namespace {

// An empty HOME counts as unset, and the password database is asked next. The returned string
// belongs to the environment or to getpwuid, so it must not be freed or kept for long.
const char* HomeFolder() {
    const char* home = getenv("HOME");
    if (home && *home) return home;
    struct passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_dir : "";
}

// Has to give the same name as AgentLocation does for systemd, since systemctl finds the written
// file by it. The buffer must hold kShortTextSize bytes.
void UnitName(char* out) { snprintf(out, kShortTextSize, "%s.service", LBundleGetIdentifier()); }

// Folder and file of the agent of one backend (each 260 bytes); false when too long.
bool AgentLocation(bool systemd, char* folder, char* path) {
    if (!LLaunchAgentFolder(systemd, folder)) return false;
    // snprintf returns the length it needed, so a value of kShortTextSize or more means the path
    // was cut.
    int n = snprintf(path, kShortTextSize, "%s/%s%s", folder, LBundleGetIdentifier(), systemd ? ".service" : ".desktop");
    return n > 0 && n < static_cast<int>(kShortTextSize);
}

}  // namespace

int LSystemctlUser(const char* a, const char* b) {
    // A null b ends the argument list early, so commands without a unit name, such as
    // daemon-reload, work too.
    const char* argv[] = {"systemctl", "--user", a, b, nullptr};
    LLongString ignored;
    int status = -1;
    if (!LShellCaptureOutput(ignored, argv, &status)) return -1;
    return status;
}

namespace {

int RunSystemctl(const char* a, const char* b = nullptr) { return LSystemctlUser(a, b); }

// systemd reads ExecStart with C-like quoting and expands '%' and '$'.
void AppendSystemdQuoted(LLongString& text, const char* path) {
    text.AppendChar('"');
    for (const char* p = path; *p; p++) {
        if (*p == '"' || *p == '\\') text.AppendChar('\\');
        // Doubling makes the character literal: /opt/50%/app is written as "/opt/50%%/app".
        if (*p == '%' || *p == '$') text.AppendChar(*p);
        text.AppendChar(*p);
    }
    text.AppendChar('"');
}

// A desktop entry's Exec quotes the argument for the launcher, then the value is
// escaped once more as a string; '%' starts a field code.
void AppendDesktopQuoted(LLongString& text, const char* path) {
    text.AppendChar('"');
    for (const char* p = path; *p; p++) {
        if (*p == '"' || *p == '`' || *p == '$') text.AppendChar('\\');
        // One backslash ends up as four: doubled for the quoted argument, and each of those
        // doubled again for the string value.
        if (*p == '\\') text.Append("\\\\\\");
        if (*p == '%') text.AppendChar('%');
        text.AppendChar(*p);
    }
    text.AppendChar('"');
}

// Environment= takes C-like quoting and expands '%' specifiers, but no variables.
bool AppendEnvironment(LLongString& text, const char* variable, const char* fallbackUnderHome) {
    const char* value = getenv(variable);
    char made[kShortTextSize];
    // Only an absolute path is taken from the environment. With XDG_CACHE_HOME unset and /home/u
    // as home, the entry becomes Environment="XDG_CACHE_HOME=/home/u/.cache".
    if (!value || value[0] != '/') {
        snprintf(made, sizeof made, "%s/%s", HomeFolder(), fallbackUnderHome);
        value = made;
    }
    // A line break would end the entry and start a key of the path's choosing.
    if (strpbrk(value, "\r\n")) return false;
    text.Append("Environment=\"");
    text.Append(variable);
    text.AppendChar('=');
    for (const char* p = value; *p; p++) {
        if (*p == '"' || *p == '\\') text.AppendChar('\\');
        if (*p == '%') text.AppendChar('%');
        text.AppendChar(*p);
    }
    text.Append("\"\n");
    return true;
}

// The backend is read off the file name, so writing and checking need only the path. At least one
// character must stand before the suffix.
bool IsSystemdUnit(const char* path) {
    size_t n = strlen(path);
    return n > 8 && strcmp(path + n - 8, ".service") == 0;
}

// The program's present path goes into the text, so after the program has moved an older file no
// longer compares as current.
bool AgentText(bool systemd, LLongString& text) {
    char program[kShortTextSize];
    if (!LProgramGetOwnPath(program)) return false;
    return LLaunchAgentFileText(systemd, program, nullptr, true, text);
}

}  // namespace

bool LLaunchAgentMakeFolders(const char* folder) {
    struct stat st;
    // An existing folder is accepted with the permissions it has; only newly made ones get 0700.
    if (stat(folder, &st) == 0) return S_ISDIR(st.st_mode);
    char part[kShortTextSize];
    snprintf(part, sizeof part, "%s", folder);
    // Starts at 1 to skip the leading slash, then cuts the path at each slash in turn: /home,
    // /home/u, /home/u/.config and so on. A parent that already exists gives EEXIST and is passed
    // over, and the slash is put back before going on.
    for (size_t i = 1;; i++) {
        char c = part[i];
        if (c != '/' && c != 0) continue;
        part[i] = 0;
        if (mkdir(part, 0700) != 0 && errno != EEXIST) return false;
        part[i] = c;
        if (!c) break;
    }
    // The process's umask can take bits away from the mode given to mkdir, so the last folder's
    // mode is set outright.
    return chmod(folder, 0700) == 0;
}

namespace {

bool ReadWhole(const char* path, LLongString& text) {
    int fd = LFileOpenRead(path, kOwnSmallFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return false;
    text.Empty();
    char buffer[4096];
    ssize_t n;
    // The text stops growing at 65536 bytes and still counts as read, while a read error (n below
    // 0) returns false.
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.GetLength() < 65536)
        text.Append(buffer, static_cast<uint64_t>(n));
    close(fd);
    return n == 0 || text.GetLength() >= 65536;
}

}  // namespace

bool LLaunchAgentFolder(bool systemd, char* folder) {
    const char* config = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in favour of .config under the home folder.
    int n = config && config[0] == '/'
                ? snprintf(folder, kShortTextSize, "%s/%s", config, systemd ? "systemd/user" : "autostart")
                : snprintf(folder, kShortTextSize, "%s/.config/%s", HomeFolder(), systemd ? "systemd/user" : "autostart");
    return n > 0 && n < static_cast<int>(kShortTextSize);
}

bool LLaunchAgentFileText(bool systemd, const char* program, const char* argument, bool atLogin, LLongString& text) {
    // Line breaks in the path would start new keys in the file; the argument is one
    // plain word.
    if (!program || !*program || strpbrk(program, "\r\n")) return false;
    // The argument is appended without quoting, so anything that would need quoting or be expanded
    // is refused, and so is an empty one.
    if (argument && (!*argument || strpbrk(argument, " \t\r\n\"'\\%$`"))) return false;
    const char* name = atLogin ? "Orvanta" : "Orvanta engine";
    text.Empty();
    if (systemd) {
        text.AppendFormat("[Unit]\nDescription=%s\n\n[Service]\nType=simple\nExecStart=", name);
        AppendSystemdQuoted(text, program);
    } else {
        text.AppendFormat("[Desktop Entry]\nType=Application\nName=%s\nExec=", name);
        AppendDesktopQuoted(text, program);
    }
    if (argument) {
        text.AppendChar(' ');
        text.Append(argument);
    }
    // The leading line break ends the ExecStart line, which is still open here. The [Install]
    // section is what "systemctl enable" acts on; the engine's unit has none and so is not enabled
    // for log-in.
    if (systemd && atLogin) {
        text.Append("\nRestart=no\n\n[Install]\nWantedBy=default.target\n");
    } else if (systemd) {
        // The engine is started and stopped only by the application, and must find the
        // same data, settings and pipe as the application that started it.
        text.Append("\nRestart=no\n");
        // On failure the text is left half built, so callers must not use it when false is
        // returned.
        if (!AppendEnvironment(text, "XDG_DATA_HOME", ".local/share") ||
            !AppendEnvironment(text, "XDG_CONFIG_HOME", ".config") || !AppendEnvironment(text, "XDG_CACHE_HOME", ".cache"))
            return false;
    }
    if (!systemd)  // the engine is started by the application, never by the session
        text.Append(atLogin ? "\nX-GNOME-Autostart-enabled=true\n" : "\nX-GNOME-Autostart-enabled=false\nHidden=true\n");
    return true;
}

// Starts a process on each call where systemctl is found, as the answer is not kept. Finding the
// program is not enough: show-environment has to get its answer from the running manager and exit
// with 0.
bool LSystemdUserAvailable() {
    // Many sessions have no user service manager (containers, minimal desktops): that
    // is a normal case, told once in the log; systemctl's own complaint is not shown.
    static std::atomic<bool> told{false};
    char systemctl[kShortTextSize];
    bool available = false;
    if (LFindProgramPath(systemctl, "systemctl")) {
        const char* argv[] = {"systemctl", "--user", "show-environment", nullptr};
        LLongString ignored;
        int status = -1;
        available = LShellCaptureOutput(ignored, argv, &status, true) && status == 0;
    }
    // The exchange returns the former value, so just one caller logs even when several threads
    // arrive together.
    if (!available && !told.exchange(true))
        LLogFormat("No user service manager answers: the engine runs as a process of its own");
    return available;
}

// The text is built before anything touches the disk, so a failure there leaves the folders and
// any older file as they were.
bool LLaunchAgentWrite(const char* folder, const char* path) {
    LLongString text;
    if (!AgentText(IsSystemdUnit(path), text)) return false;
    if (!LLaunchAgentMakeFolders(folder)) return false;
    return LFileReplaceContents(path, text.GetText(), text.GetLength());
}

bool LLaunchAgentIsCurrent(const char* path) {
    LLongString text, want;
    if (!ReadWhole(path, text) || !AgentText(IsSystemdUnit(path), want)) return false;
    // Compared byte for byte, so a file edited by hand also counts as not current.
    return strcmp(text.GetText(), want.GetText()) == 0;
}

bool LLaunchAgentInstall() {
    bool systemd = LSystemdUserAvailable();
    char folder[kShortTextSize], path[kShortTextSize], unit[kShortTextSize];
    if (!AgentLocation(systemd, folder, path)) return false;
    // Deleted before the file is written, so the preference stays deleted even when a later step
    // fails.
    LSettingsDeleteWithShadow("Settings", kDisableLaunchAtLoginKey);
    if (!LLaunchAgentWrite(folder, path)) return false;
    // A desktop entry needs no enabling; its presence in the autostart folder is enough.
    if (!systemd) return true;
    UnitName(unit);
    // The manager has to reread its units before it can enable the new text. This status is
    // ignored; the one from enable decides the result.
    RunSystemctl("daemon-reload");
    return RunSystemctl("enable", unit) == 0;
}

bool LLaunchAgentCheck() {
    bool systemd = LSystemdUserAvailable();
    char folder[kShortTextSize], path[kShortTextSize], unit[kShortTextSize];
    if (!AgentLocation(systemd, folder, path) || access(path, F_OK) != 0) return false;
    UnitName(unit);
    // This check can change things: a unit that is present but not enabled is removed, and a
    // successful removal also stores the preference as "1".
    if (systemd && RunSystemctl("is-enabled", unit) != 0) {
        LLaunchAgentRemove();
        return false;
    }
    return LLaunchAgentIsCurrent(path);
}

bool LLaunchAgentRemove() {
    bool systemd = LSystemdUserAvailable();
    char folder[kShortTextSize], path[kShortTextSize], unit[kShortTextSize];
    if (!AgentLocation(systemd, folder, path)) return false;
    UnitName(unit);
    // Disabled while the unit file still exists, so systemctl can still look it up. Its status is
    // ignored, and the file is deleted either way.
    if (systemd) RunSystemctl("disable", unit);
    // A missing file fails here as well, and the preference is then left unchanged.
    if (unlink(path) != 0) return false;
    LSettingsSetUserString("Settings", kDisableLaunchAtLoginKey, "1");
    return true;
}
