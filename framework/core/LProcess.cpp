/*
 * Starts programs, captures what they print, looks them up on PATH and searches /proc for running
 * ones. There are two ways to start: StartDetached leaves the child to a reaping thread, while
 * LShellSpawn leaves its caller a pid to wait for and two pipe ends to close, as
 * LShellCaptureOutput does. The /proc scans read a list that changes under them, so entries that
 * vanish are skipped and a pid found may already have ended when it is used.
 */
#include "framework/core/LProcess.h"

#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LCommandLineTokenizer.h"
#include "framework/core/LPath.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTaskMonitor.h"

extern char** environ;

namespace {

constexpr int kReadChunk = 259;
constexpr int kPollMilliseconds = 100;
constexpr size_t kCommandNameMax = 15;

// Resetting to -1 makes a second call on the same variable do nothing.
void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Gives fd to a slot that holds -1. A slot with another value keeps it and fd is closed here, so
// the descriptor always has exactly one owner.
void HandOver(int fd, int& slot) {
    if (slot == -1) slot = fd;
    else close(fd);
}

// Waits for a started program in the background so that its end leaves no zombie.
void* ReapChild(void* pid) {
    // The pid travels in the pointer value itself, so there is no memory to free or keep alive.
    pid_t child = static_cast<pid_t>(reinterpret_cast<intptr_t>(pid));
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// Starts argv with its input at end and lets it run alone; false when it did not start.
bool StartDetached(const char* const* argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int error = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, ReapChild, reinterpret_cast<void*>(static_cast<intptr_t>(pid))) == 0)
        pthread_detach(thread);
    return true;
}

// An exit with code 3 gives 3; a program ended by a signal has no exit code and gives -1.
int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Reads what is waiting now; false at end of output or on an error.
bool ReadAvailable(int fd, LLongString& out) {
    char buffer[kReadChunk];
    ssize_t n;
    do n = read(fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    out.Append(buffer, static_cast<uint64_t>(n));
    return true;
}

}  // namespace

// The caller sets readFd and writeFd to -1 beforehand to receive the pipe ends. On failure pid and
// both slots stay as they were, and no descriptor is left open.
bool LShellSpawn(pid_t& pid, int& readFd, int& writeFd, const char* const argv[], bool discardErrors) {
    if (!argv || !argv[0]) return false;
    int output[2], input[2];
    if (pipe2(output, O_CLOEXEC) != 0) return false;
    if (pipe2(input, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so the program keeps its standard streams while the
    // original pipe ends close at exec. A leftover copy of the input's write end would keep it
    // from ever seeing end of input.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    if (discardErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    int error = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The program's ends must be closed here too: while this process held output[1], reading
    // output[0] would never reach end of output.
    close(output[1]);
    close(input[0]);
    if (error != 0) {
        close(output[0]);
        close(input[1]);
        return false;
    }
    pid = child;
    HandOver(output[0], readFd);
    HandOver(input[1], writeFd);
    return true;
}

// True means that the program was started, not that it succeeded; exitStatus tells that, and stays
// -1 when the start failed.
bool LShellCaptureOutput(LLongString& out, const char* const argv[], int* exitStatus, bool discardErrors) {
    out.Empty();
    if (exitStatus) *exitStatus = -1;
    pid_t pid = -1;
    int readFd = -1, writeFd = -1;
    if (!LShellSpawn(pid, readFd, writeFd, argv, discardErrors)) return false;
    CloseIfOpen(writeFd);  // a program that reads its input sees the end at once

    bool reaped = false;
    int status = 0;
    for (;;) {
        struct pollfd p = {readFd, POLLIN, 0};
        int ready = poll(&p, 1, kPollMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        // A hangup also counts as ready. The read then returns 0 once the pipe is drained, which
        // ends the loop.
        if (ready > 0) {
            if (!ReadAvailable(readFd, out)) break;
            continue;
        }
        if (ready < 0) break;
        // Quiet: stop when the program has ended, after taking what it left in the pipe
        // (a background child of it may keep the pipe open without writing).
        if (waitpid(pid, &status, WNOHANG) == pid) {
            reaped = true;
            // The program may have written between the quiet poll and its end. A zero timeout
            // takes only what is already there.
            for (;;) {
                struct pollfd q = {readFd, POLLIN, 0};
                if (poll(&q, 1, 0) <= 0 || !ReadAvailable(readFd, out)) break;
            }
            break;
        }
    }
    CloseIfOpen(readFd);
    // Output ended or poll failed before the program was seen to end, so this waits for it without
    // a time limit. The read end is closed first: a program still writing gets an error instead of
    // blocking on a full pipe.
    if (!reaped) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (exitStatus) *exitStatus = StatusOf(status);
    return true;
}

// out must hold kShortTextSize bytes. A name with a slash is copied without checking that it
// exists, cut to fit; other names give the first executable regular file along PATH, or "".
bool LFindProgramPath(char* out, const char* name) {
    out[0] = 0;
    if (!name || !*name) return false;
    if (strchr(name, '/')) {
        snprintf(out, kShortTextSize, "%s", name);
        return true;
    }
    const char* path = getenv("PATH");
    if (!path || !*path) path = "/usr/local/bin:/usr/bin:/bin";
    char candidate[kShortTextSize];
    for (const char* p = path;;) {
        const char* end = strchr(p, ':');
        size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
        // An empty PATH entry means the current folder: "/usr/bin::/bin" tries /usr/bin/name,
        // ./name, then /bin/name. A candidate too long for the buffer is skipped rather than tried
        // in cut form.
        int n = length == 0 ? snprintf(candidate, sizeof candidate, "./%s", name)
                            : snprintf(candidate, sizeof candidate, "%.*s/%s", static_cast<int>(length), p, name);
        struct stat st;
        if (n > 0 && static_cast<size_t>(n) < sizeof candidate && stat(candidate, &st) == 0 &&
            S_ISREG(st.st_mode) && access(candidate, X_OK) == 0) {
            memcpy(out, candidate, static_cast<size_t>(n) + 1);
            return true;
        }
        if (!end) break;
        p = end + 1;
    }
    return false;
}

void LProcessForEach(LProcessVisitor visit, void* context) {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (struct dirent* entry = readdir(proc)) {
        const char* id = entry->d_name;
        // Process folders are named by their pid, which never starts with 0; this drops ".", ".."
        // and entries such as "meminfo".
        if (*id < '1' || *id > '9') continue;
        char path[300];
        snprintf(path, sizeof path, "/proc/%s/comm", id);
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;  // the process ended meanwhile
        struct stat st;
        bool owned = fstat(fd, &st) == 0;
        char comm[32];
        ssize_t n = read(fd, comm, sizeof comm - 1);
        close(fd);
        if (n <= 0 || !owned) continue;
        // The kernel ends the name with a newline: "bash\n" is read as 5 bytes and becomes "bash".
        if (comm[n - 1] == '\n') n--;
        comm[n] = 0;
        if (!visit(context, (pid_t)atoi(id), st.st_uid, comm)) break;
    }
    closedir(proc);
}

bool LProcessIsRunning(const char* name) {
    // The kernel keeps at most 15 characters of a command name, so a longer name could never
    // match.
    if (!name || !*name || strlen(name) > kCommandNameMax) return false;
    struct Search {
        const char* name;
        bool found;
    } search{name, false};
    LProcessForEach(
        [](void* context, pid_t, uid_t, const char* comm) {
            Search* s = static_cast<Search*>(context);
            s->found = strcmp(comm, s->name) == 0;
            // Stopping at the first match also keeps found from being overwritten by the next
            // process.
            return !s->found;
        },
        &search);
    return search.found;
}

// program must hold kShortTextSize bytes and gets the first word, cut to fit. The line "/opt/a
// b/run" -x, quotes included, gives /opt/a b/run and a rest of " -x" with its space. When nothing
// follows the first word, rest is left untouched.
bool LCommandLineSplitFirst(char* program, LLongString& rest, const char* line) {
    program[0] = 0;
    if (!line || !*line) return false;
    const char* start = line;
    const char* end;
    const char* after;
    if (*line == '"') {
        start = line + 1;
        end = strchr(start, '"');
        if (!end) end = start + strlen(start);
        after = *end ? end + 1 : end;
        if (end == start && !*after) return false;  // a lone double quote
    } else {
        end = strchr(line, ' ');
        if (!end) end = line + strlen(line);
        after = *end ? end + 1 : end;
    }
    size_t length = static_cast<size_t>(end - start);
    if (length > kShortTextSize - 1) length = kShortTextSize - 1;
    memcpy(program, start, length);
    program[length] = 0;
    if (*after) rest.SetText(after);
    return true;
}

// Compares the target of each /proc/<pid>/exe link byte for byte, so bundlePath must be the
// resolved path of the executable, not a link to it. A stop request is looked at only before the
// scan.
bool LProcessFindByBundlePath(LTaskMonitor& monitor, pid_t& pid, const char* bundlePath) {
    pid = 0;
    if (monitor.IsStopRequested() || !bundlePath || !*bundlePath) return false;
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    while (struct dirent* entry = readdir(proc)) {
        const char* id = entry->d_name;
        if (*id < '1' || *id > '9') continue;
        char link[300], target[kShortTextSize];
        snprintf(link, sizeof link, "/proc/%s/exe", id);
        ssize_t n = readlink(link, target, sizeof target - 1);
        if (n <= 0) continue;  // ended meanwhile, or another user's process
        target[n] = 0;
        if (strcmp(target, bundlePath) == 0) {
            pid = static_cast<pid_t>(atoi(id));
            break;
        }
    }
    closedir(proc);
    return pid != 0;
}

bool LProcessStartDetached(const char* const argv[]) { return argv && argv[0] && StartDetached(argv); }

// kWaitReady means that the program was started; its end is not waited for. path is used as given,
// without a PATH search.
int LApplicationLaunchAndWait(LTaskMonitor& monitor, const char* path, const char* arguments, bool) {
    if (!path || !*path) return kWaitTimeout;
    LStringShortTemplate<char> title;
    LPathGetTitle(title, path);
    ProgressSetTextF(monitor, 0, "%sを起動", title.GetText());
    if (monitor.IsStopRequested()) return kWaitStopped;

    int count = 0;
    // A first pass counts the arguments to size the arrays; argv needs two more places, for path
    // and the closing null.
    for (LCommandLineTokenizer counter(arguments); counter.Next();) count++;
    LLongString* tokens = new LLongString[count > 0 ? count : 1];
    const char** argv = new const char*[count + 2];
    argv[0] = path;
    LCommandLineTokenizer tokenizer(arguments);
    int n = 0;
    while (n < count && tokenizer.Next()) {
        tokens[n] = tokenizer.GetToken();
        // argv points into the tokens, so they must live until the program has started.
        argv[n + 1] = tokens[n].GetText();
        n++;
    }
    argv[n + 1] = nullptr;
    bool started = StartDetached(argv);
    delete[] argv;
    delete[] tokens;
    return started ? kWaitReady : kWaitTimeout;
}
