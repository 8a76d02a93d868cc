/*
 * Starts the program with its two output streams on pipes, reads both together until they end or
 * the deadline passes, and then collects its end state by polling. One deadline covers the reading
 * and the waiting. Early returns leave started false, while a time-out keeps the output read so
 * far.
 */
#include "framework/core/LProcessRun.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// The monotonic clock keeps the deadline fixed when the system time is changed.
long long NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// False at the end of the stream.
bool Drain(int fd, LLongString& into) {
    char block[4096];
    ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
        into.Append(block, static_cast<uint64_t>(n));
        return true;
    }
    // An interrupted or empty read counts as still open, so the caller polls again; other errors
    // end the stream.
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

void LProcessRunBounded(const char* const argv[], unsigned timeoutMs, LProcessRunResult& result) {
    result.started = false;
    result.timedOut = false;
    result.exitStatus = -1;
    result.signal = 0;
    result.output.Empty();
    result.errors.Empty();
    if (!argv || !argv[0]) return;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that a time-out also ends what it started.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid the group id, which is what kill(-pid) below relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop its write ends, or the reads would never see the end of the streams.
    close(out[1]);
    close(err[1]);
    if (error != 0) {
        close(out[0]);
        close(err[0]);
        return;
    }
    result.started = true;
    long long deadline = NowMs() + timeoutMs;
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        long long left = deadline - NowMs();
        if (left <= 0) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            break;
        }
        // poll skips a negative descriptor, so a finished stream cannot wake the loop again.
        struct pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        int n = poll(fds, 2, static_cast<int>(left));
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        if (fds[0].revents && !Drain(out[0], result.output)) outOpen = false;
        if (fds[1].revents && !Drain(err[0], result.errors)) errOpen = false;
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    // The streams end when the program ends (or hands them on); the wait is bounded too.
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return;
        // Reached with time left when the program closed its streams but runs on. After a time-out
        // above, timedOut is already set and no second kill is sent.
        if (NowMs() >= deadline && !result.timedOut) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
        }
        struct timespec pause = {0, 5 * 1000000};
        nanosleep(&pause, nullptr);
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}
