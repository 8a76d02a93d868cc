// Starting and stopping the engine's agent, and telling whether it runs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LFile.h"
#include "framework/core/LLog.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LProcess.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/platform/LLaunchAgent.h"

extern char** environ;

namespace {

constexpr char kAgentCommandName[] = "OrvantaAgent";
// The engine pipe's socket file in the Shared folder (the engine's own name for it).
constexpr char kEnginePipeFile[] = ".spipe.orvantad";
constexpr char kPidFileName[] = "OrvantaAgent.pid";

AgentTimeouts g_timeouts;
char g_failure[512];
// The agent this process spawned: reaped here, so that it never lingers as a zombie
// that still looks like a running agent.
pid_t g_child = 0;
int g_childStatus = -1;

void SetFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetFailure(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(g_failure, sizeof g_failure, format, args);
    va_end(args);
    LLogFormatError("%s", g_failure);
}

// True (and the exit status kept) once the spawned agent has ended.
bool ReapChild() {
    if (g_child <= 0) return false;
    int status = 0;
    pid_t done = waitpid(g_child, &status, WNOHANG);
    if (done == 0) return false;
    g_childStatus = done == g_child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    g_child = 0;
    return true;
}

void UnitName(char* out) { snprintf(out, kShortTextSize, "%s.service", AgentLabel()); }

// Whether pid is a live process of this user that runs the agent program.
bool IsAgentProcess(pid_t pid, const char* program) {
    char path[64], exe[kShortTextSize + 16];
    snprintf(path, sizeof path, "/proc/%d", int(pid));
    struct stat st;
    if (stat(path, &st) != 0 || st.st_uid != getuid()) return false;
    snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    char stat[512];
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (n <= 0) return false;
    stat[n] = 0;
    // "pid (comm) S ...": the name may hold blanks and parentheses, the state follows the last.
    const char* close = strrchr(stat, ')');
    if (!close || close[1] != ' ' || close[2] == 'Z' || close[2] == 'X') return false;
    const char* open = strchr(stat, '(');
    if (!open || size_t(close - open - 1) != strlen(kAgentCommandName) ||
        strncmp(open + 1, kAgentCommandName, strlen(kAgentCommandName)) != 0)
        return false;
    snprintf(path, sizeof path, "/proc/%d/exe", int(pid));
    ssize_t length = readlink(path, exe, sizeof exe - 1);
    if (length <= 0) return false;
    exe[length] = 0;
    size_t want = strlen(program);
    // A program replaced on disk since the process started reads back as deleted.
    return strncmp(exe, program, want) == 0 && (exe[want] == 0 || strcmp(exe + want, " (deleted)") == 0);
}

struct Search {
    const char* program;
    pid_t found;
};

bool FindAgent(void* context, pid_t pid, uid_t uid, const char* name) {
    Search* search = static_cast<Search*>(context);
    if (uid != getuid() || strcmp(name, kAgentCommandName) != 0) return true;
    if (IsAgentProcess(pid, search->program)) search->found = pid;
    return search->found == 0;
}

pid_t RunningAgent() {
    ReapChild();
    LStringShortTemplate<char> program;
    if (!AgentProgramPath(program)) return 0;
    Search search{program.GetText(), 0};
    LProcessForEach(FindAgent, &search);
    return search.found;
}

// A file of the Shared folder; false when the path does not fit.
bool SharedFilePath(const char* name, LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> shared;
    if (!LStandardFolderPath(LStandardFolder::Shared, shared)) return false;
    int n = snprintf(out.GetText(), out.Size(), "%s/%s", shared.GetText(), name);
    return n > 0 && size_t(n) < out.Size();
}

bool EngineAnswers() {
    LStringShortTemplate<char> path;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!SharedFilePath(kEnginePipeFile, path) || strlen(path.GetText()) >= sizeof address.sun_path) return false;
    memcpy(address.sun_path, path.GetText(), strlen(path.GetText()) + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

pid_t ReadPidFile() {
    LStringShortTemplate<char> path;
    if (!AgentPidFilePath(path)) return 0;
    int fd = LFileOpenRead(path.GetText(), kOwnSmallFileMaxBytes, LFileTrust::Own);
    if (fd < 0) return 0;
    char text[32] = {};
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    char* end = nullptr;
    long pid = strtol(text, &end, 10);
    return pid > 1 && pid < 1 << 22 && (*end == 0 || *end == '\n') ? pid_t(pid) : 0;
}

void RemovePidFile() {
    LStringShortTemplate<char> path;
    if (AgentPidFilePath(path)) unlink(path.GetText());
}

bool SpawnAgent() {
    LStringShortTemplate<char> program, pidFile;
    if (!AgentProgramPath(program) || !AgentPidFilePath(pidFile)) return false;
    if (access(program.GetText(), X_OK) != 0) {
        SetFailure("エージェントのプログラムがありません：%s", program.GetText());
        return false;
    }
    ReapChild();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    // Its own session: a terminal's hang-up or the application's process group signals
    // never reach the engine.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    char* argv[] = {program.GetText(), const_cast<char*>("-service"), nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.GetText(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        SetFailure("エージェントを起動できませんでした：%s", strerror(error));
        return false;
    }
    g_child = pid;
    g_childStatus = -1;
    char text[32];
    int n = snprintf(text, sizeof text, "%d\n", int(pid));
    if (!LFileReplaceContents(pidFile.GetText(), text, size_t(n)))
        LLogFormatError("エージェントのプロセスIDを書き込めませんでした：%s", pidFile.GetText());
    return true;
}

// Ends the spawned agent named by the pid file, and nothing else: a stale file may name
// any process by now.
void SignalSpawnedAgent() {
    pid_t pid = ReadPidFile();
    LStringShortTemplate<char> program;
    if (pid > 0 && AgentProgramPath(program) && IsAgentProcess(pid, program.GetText())) kill(pid, SIGTERM);
}

// 0 when gone, 1 stopped by the monitor, 2 still running after the wait.
int WaitUntilGone(LTaskMonitor& monitor, bool showStatus) {
    for (int waited = 0;; waited += g_timeouts.pollMs) {
        if (!RunningAgent()) break;
        if (waited >= g_timeouts.stopMs) {
            SetFailure("Webサーバーのエージェントが終了しませんでした。");
            return 2;
        }
        if (showStatus) monitor.SetStatusText("Webサーバーを停止中...", 0);
        if (monitor.Sleep(unsigned(g_timeouts.pollMs)) || monitor.IsStopRequested()) return 1;
    }
    RemovePidFile();
    // An engine killed without its own shutdown leaves its socket file behind.
    LStringShortTemplate<char> socketPath;
    if (SharedFilePath(kEnginePipeFile, socketPath) && !EngineAnswers()) unlink(socketPath.GetText());
    return 0;
}

// `systemctl --user <verb> <label>.service`; a refusal is kept with its status.
bool ServiceManagerRun(const char* verb, const char* what) {
    char unit[kShortTextSize];
    UnitName(unit);
    int status = LSystemctlUser(verb, unit);
    if (status == 0) return true;
    SetFailure("サービスマネージャーがWebサーバーを%sできませんでした（systemctl の終了状態 %d）。", what, status);
    return false;
}

// Asks the back-end to stop the agent; false when the service manager refused.
bool RequestStop() {
    if (AgentUsesServiceManager()) return ServiceManagerRun("stop", "停止");
    SignalSpawnedAgent();
    return true;
}

}  // namespace

void AgentSetTimeouts(const AgentTimeouts& timeouts) { g_timeouts = timeouts; }
const AgentTimeouts& AgentGetTimeouts() { return g_timeouts; }
const char* AgentLastFailure() { return g_failure; }

bool AgentPidFilePath(LStringShortTemplate<char>& out) { return SharedFilePath(kPidFileName, out); }

bool AgentIsRunning() { return RunningAgent() != 0; }

bool AgentLoad() {
    g_failure[0] = 0;
    if (!AgentUsesServiceManager()) return SpawnAgent();
    return ServiceManagerRun("start", "開始");
}

int AgentStart(LTaskMonitor& monitor) {
    if (monitor.IsStopRequested()) return 1;
    if (!AgentLoad()) return 2;
    for (int waited = 0;; waited += g_timeouts.pollMs) {
        // Only an engine that answers on its pipe counts: a process alone may be one
        // that is about to fail.
        if (EngineAnswers()) return 0;
        if (!AgentUsesServiceManager() && ReapChild()) {
            SetFailure("Webサーバーのエージェントが終了しました（終了状態 %d）。", g_childStatus);
            RemovePidFile();
            return 2;
        }
        if (waited >= g_timeouts.startMs) {
            SetFailure("Webサーバーのエンジンが応答しません。");
            return 2;
        }
        monitor.SetStatusText("Webサーバーを開始中...", 0);
        if (monitor.Sleep(unsigned(g_timeouts.pollMs)) || monitor.IsStopRequested()) return 1;
    }
}

int AgentStop(LTaskMonitor& monitor) {
    if (monitor.IsStopRequested()) return 1;
    g_failure[0] = 0;
    if (!RequestStop()) return 2;
    return WaitUntilGone(monitor, true);
}

bool AgentRemove() {
    g_failure[0] = 0;
    if (!RequestStop()) return false;
    LPlainTaskMonitor monitor;
    return WaitUntilGone(monitor, false) == 0;
}
