/*
 * Starts programs from a command line and, when asked, waits for them to quit. A request is
 * resolved to a desktop entry and turned into a quoted command, which the general starter splits
 * again. A path ending in ".desktop" is read for its program and arguments, launched and watched
 * by process; other commands run directly as an argument vector. Installing a missing program goes
 * through a replaceable function, which has to be set before the first request that needs it.
 */
#include "framework/core/LFileOpen.h"
#include "app/install/RunRelatedProgram.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/install/MakerSites.h"
#include "framework/core/LCommandLineTokenizer.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LPath.h"
#include "framework/core/LProcess.h"
#include "framework/core/LProcessWatcher.h"
#include "framework/core/LSettings.h"
#include "framework/core/LShell.h"
#include "framework/core/LTaskMonitor.h"

namespace {

// Stands in until an installer is set, so that the pointer below can be called without a null
// test.
int NotInstalled(LTaskMonitor&, const RelatedProgramRequest&) { return kWaitTimeout; }

RelatedProgramInstaller g_installer = NotInstalled;

// The search for these is case-sensitive, hence both spellings.
constexpr const char* kMakerIdentifiers[] = {"com.solquen.", "com.Solquen."};

struct DesktopEntry {
    std::string identifier;
    std::vector<std::string> exec;  // the program, then its arguments
};

// The desktop entry's Exec (field codes dropped) and identifier, from its main group.
bool ReadDesktopEntry(const char* path, DesktopEntry& entry) {
    FILE* file = LFileOpenStream(path, kOwnSmallFileMaxBytes, LFileTrust::Outside);
    if (!file) return false;
    char line[4096];
    bool mainGroup = false;
    while (fgets(line, sizeof line, file)) {
        line[strcspn(line, "\r\n")] = 0;
        if (line[0] == '[') {
            mainGroup = strcmp(line, "[Desktop Entry]") == 0;
            continue;
        }
        // Other groups can carry an Exec of their own, which must not replace the one of the main
        // group.
        if (!mainGroup) continue;
        size_t keyLength = strlen(kProgramIdentifierKey);
        // The '=' must follow the key directly, so a longer key that merely begins with this name
        // is not taken for it.
        if (strncmp(line, kProgramIdentifierKey, keyLength) == 0 && line[keyLength] == '=') {
            entry.identifier = line + keyLength + 1;
        } else if (strncmp(line, "Exec=", 5) == 0) {
            // A repeated Exec line replaces the earlier one instead of adding to it.
            entry.exec.clear();
            for (LCommandLineTokenizer tokens(line + 5); tokens.Next();) {
                std::string token = tokens.GetToken();
                // "editor --new %f 50 %%" becomes editor, --new, 50 and %.
                if (token.size() == 2 && token[0] == '%') {
                    if (token[1] == '%') entry.exec.push_back("%");
                    continue;  // %f, %u, %i ... carry nothing when started without files
                }
                entry.exec.push_back(token);
            }
        }
    }
    fclose(file);
    return true;
}

// Back to one line the launcher splits again: a blank inside an argument is escaped.
void AppendArgument(LLongString& line, const std::string& argument) {
    if (line.GetLength()) line.AppendChar(' ');
    for (char c : argument) {
        if (c == ' ' || c == '\t') line.AppendChar('\\');
        line.AppendChar(c);
    }
}

void SetWaitingTexts(LTaskMonitor& monitor, const char* title) {
    ProgressSetTextF(monitor, 0, "%sを待っています", title);
    ProgressSetTextF(monitor, 1, "%sを再開します（%sが終了次第）。", kProductSoftwareName, title);
}

}  // namespace

std::string DesktopEntryIdentifier(const char* path) {
    DesktopEntry entry;
    return ReadDesktopEntry(path, entry) ? entry.identifier : std::string();
}

namespace {

int RunDesktopEntry(LTaskMonitor& monitor, const char* path, const char* arguments, bool wait) {
    DesktopEntry entry;
    // An unreadable file, a missing identifier and an empty Exec all end in the same message,
    // before anything is started.
    if (!ReadDesktopEntry(path, entry) || entry.identifier.empty() || entry.exec.empty()) {
        monitor.ShowMessageFormat("%sの関連ソフト検出に失敗しました", path);
        return kWaitTimeout;
    }
    bool maker = false;
    for (const char* prefix : kMakerIdentifiers) maker = maker || strstr(entry.identifier.c_str(), prefix);
    char program[260];
    if (!LFindProgramPath(program, entry.exec[0].c_str())) {
        monitor.ShowMessageFormat("%sが存在しません", entry.exec[0].c_str());
        return kWaitTimeout;
    }
    LLongString line;
    // Starts at 1 because the first Exec word is the program, which is passed separately.
    for (size_t i = 1; i < entry.exec.size(); i++) AppendArgument(line, entry.exec[i]);
    if (arguments && *arguments) {
        if (line.GetLength()) line.AppendChar(' ');
        // The caller's text is already a command line, so it is appended without escaping; its
        // blanks separate arguments.
        line.Append(arguments);
    }
    int result = LApplicationLaunchAndWait(monitor, program, line.GetText(), maker);
    // A failed or stopped launch ends here even if a wait was asked for, as there is no process to
    // watch.
    if (result != kWaitReady || !wait) return result;

    LStringShortTemplate<char> title;
    LPathGetTitle(title, path);
    SetWaitingTexts(monitor, title.GetText());
    // A program that quit before it could be watched (or handed its work to a copy
    // already running) has nothing left to wait for.
    pid_t pid = 0;
    // The search can also come back empty because the user stopped it, so the stop request is
    // checked before reporting the program as done.
    if (!LProcessFindByBundlePath(monitor, pid, program) || pid == 0)
        return monitor.IsStopRequested() ? kWaitStopped : kWaitReady;
    LProcessWatcher watcher;
    watcher.Start(&monitor, program, pid);
    // Asked after the watcher has started, so a program that quit since the search is reported as
    // ready. The wait itself has no time limit and ends with the signal or a stop.
    result = watcher.IsNotRunning() ? kWaitReady : monitor.WaitForDescriptorForever(watcher.GetSignal());
    watcher.Stop();
    return result;
}

bool EndsWith(const char* text, const char* end) {
    // The length test comes first, as a shorter text would put the comparison before its start.
    size_t a = strlen(text), b = strlen(end);
    return a >= b && strcmp(text + a - b, end) == 0;
}

}  // namespace

int RunProgramAndWait(LTaskMonitor& monitor, const RunCommand& command) {
    char program[260] = {};
    LLongString rest;
    LCommandLineSplitFirst(program, rest, command.command.GetText());
    // An empty command passes this test and is turned away further down, where it yields no words.
    if (program[0] && access(program, F_OK) != 0) {
        monitor.ShowMessageFormat("%sが存在しません", program);
        return kWaitTimeout;
    }
    if (program[0] && EndsWith(program, ".desktop"))
        return RunDesktopEntry(monitor, program, rest.GetText(), command.wait);

    // Any other command: its words are the program's arguments, never shell text.
    std::vector<std::string> words;
    // The whole command is split again, since the vector needs the program itself as its first
    // word.
    for (LCommandLineTokenizer tokens(command.command.GetText()); tokens.Next();) words.push_back(tokens.GetToken());
    if (words.empty()) return kWaitTimeout;
    std::vector<const char*> argv;
    // The vector borrows the strings' buffers, so the words must stay unchanged until the call
    // returns.
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    int exitCode = 0;
    // A wait is limited to 7200000 ms, which is two hours, unlike the wait for a desktop entry.
    // The exit code is not passed on; the result tells only how the wait ended.
    return LShellRunCommand(monitor, argv.data(), command.wait ? kRunCommandWaitMs : 0, &exitCode);
}

int RunRelatedProgram(LTaskMonitor& monitor, const RelatedProgramRequest& request) {
    char path[260];
    if (!LApplicationFind(path, FindRelatedProgram(request.programKey))) return kWaitTimeout;
    // Written before the start, so the mark stays even if the launch then fails.
    LSettingsSetStringInDomain(kSettingsCurrentUser, request.programKey, "Settings", "RelatedProgramsInstalled", "1");
    RunCommand command;
    // Quoted, so that a home folder with a blank still names one file.
    command.command.Format("\"%s\"", path);
    if (request.arguments[0]) {
        command.command.AppendChar(' ');
        // Arguments "-a b" give "\"/x/Editor.desktop\" -a b", which the starter splits into the
        // path and "-a b".
        command.command.Append(request.arguments);
    }
    command.wait = request.waitForQuit;
    if (request.waitForQuit) SetWaitingTexts(monitor, request.programKey);
    return RunProgramAndWait(monitor, command);
}

void RunRelatedSetInstaller(RelatedProgramInstaller installer) { g_installer = installer ? installer : NotInstalled; }

int RunRelatedInstall(LTaskMonitor& monitor, const RelatedProgramRequest& request) { return g_installer(monitor, request); }

int RunOrInstallRelatedProgram(LTaskMonitor& monitor, const RelatedProgramRequest& request) {
    char path[260];
    if (!LApplicationFind(path, FindRelatedProgram(request.programKey))) {
        int installed = RunRelatedInstall(monitor, request);
        // A stop or a failure of the install is returned as it is, and nothing is started.
        if (installed != kWaitReady) return installed;
    }
    // Searches for the entry again, so one that the installer has just added is found.
    return RunRelatedProgram(monitor, request);
}
