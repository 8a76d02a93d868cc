#include "framework/core/LShell.h"

#include "framework/core/LProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "framework/core/LSignalObject.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LTaskMonitor.h"

extern char** environ;

namespace {

// Shared by the caller and the job thread; the job thread frees it once the caller
// has released it.
struct LShellJob {
    LStringLongTemplate<char> program;  // the program's path, found in PATH by the caller
    LStringLongTemplate<char> command;  // the arguments, each ended by a NUL
    int argCount = 0;
    // A copy of the caller's environment, taken on the caller's thread: the job
    // thread never reads the process environment while others may change it.
    LStringLongTemplate<char> environment;
    int envCount = 0;
    LSignalObject done;
    LSignalObject release;
    int status = 1;
    int exitCode = -1;

    static void* ThreadMain(void* self);
    void Execute();
};

// Pointers to the NUL-separated texts of a packed buffer, ended by a null pointer.
const char** Unpack(const LStringLongTemplate<char>& packed, int count) {
    const char** list = new const char*[count + 1];
    const char* p = packed.GetText();
    for (int i = 0; i < count; i++) {
        list[i] = p;
        p += strlen(p) + 1;
    }
    list[count] = nullptr;
    return list;
}

void Pack(LStringLongTemplate<char>& packed, const char* text) { packed.Append(text, strlen(text) + 1); }

// The program as given when it names a path, else the first executable of that name
// in PATH; "" when there is none.
void LShellJob::Execute() {
    status = 0;
    exitCode = -1;
    const char** argv = Unpack(command, argCount);
    const char** envp = Unpack(environment, envCount);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int err = posix_spawn(&pid, program.GetText(), &actions, nullptr, const_cast<char* const*>(argv),
                          const_cast<char* const*>(envp));
    posix_spawn_file_actions_destroy(&actions);
    delete[] argv;
    delete[] envp;
    if (err != 0) {
        status = 2;
        return;
    }
    int wstatus = 0;
    pid_t r;
    do r = waitpid(pid, &wstatus, 0);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        // Somebody else reaped the child (SIGCHLD ignored): it did run.
        if (errno != ECHILD) status = 2;
        return;
    }
    if (WIFEXITED(wstatus)) exitCode = WEXITSTATUS(wstatus);
}

void* LShellJob::ThreadMain(void* self) {
    LShellJob* job = static_cast<LShellJob*>(self);
    job->Execute();
    job->done.Signal();
    job->release.Wait(-1);
    delete job;
    return nullptr;
}

}  // namespace

int LShellRunCommand(LTaskMonitor& monitor, const char* const* argv, unsigned timeoutMs, int* exitCode) {
    if (exitCode) *exitCode = -1;
    if (!argv || !argv[0] || !argv[0][0]) return 2;
    // Found before the job starts, so that a program that cannot be run is a failure
    // even when the caller does not wait for it.
    char program[kShortTextSize];
    if (!LFindProgramPath(program, argv[0]) || access(program, X_OK) != 0) return 2;
    LShellJob* job = new LShellJob;
    job->done.Drain();
    job->release.Drain();
    job->program.SetText(program);
    for (; argv[job->argCount]; job->argCount++) Pack(job->command, argv[job->argCount]);
    for (char** e = environ; e && *e; e++, job->envCount++) Pack(job->environment, *e);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, LShellJob::ThreadMain, job) != 0) {
        delete job;
        return 2;
    }
    int result = kWaitReady;
    if (timeoutMs != 0) {
        int wait = timeoutMs > static_cast<unsigned>(INT_MAX) ? -1 : static_cast<int>(timeoutMs);
        result = monitor.WaitForDescriptor(job->done, wait);
        if (result == kWaitReady) {
            job->done.Wait(0);  // makes the job's results visible here
            result = job->status;
            if (exitCode) *exitCode = job->exitCode;
        }
    }
    job->release.Signal();
    pthread_detach(thread);
    return result;
}
