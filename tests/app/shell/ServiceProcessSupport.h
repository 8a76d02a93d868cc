#pragma once
// The built program started as the background service by a test: spawned without a
// display, its output read until a text shows, its end awaited, and plain HTTP/1.1
// exchanges with its web server over loopback.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/SourceDir.h"

extern char** environ;

namespace servicetest {

// Reads from fd until text appears or the time runs out.
inline bool ReadUntil(int fd, const std::string& text, std::string& seen, int timeoutMs = 10000) {
    for (int waited = 0; seen.find(text) == std::string::npos; waited += 100) {
        if (waited > timeoutMs) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[512];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, size_t(n));
    }
    return true;
}

// The built program as the service without a display; its standard output and error
// come back on the two descriptors.
inline pid_t SpawnService(const std::vector<const char*>& arguments, int* outFd, int* errFd) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<const char*> argv{testsupport::BuiltPath("orvanta")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; e++)
        if (strncmp(*e, "DISPLAY=", 8) != 0 && strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*e);
    env.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, testsupport::BuiltPath("orvanta"), &actions, nullptr, const_cast<char**>(argv.data()), env.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    *outFd = out[0];
    *errFd = err[0];
    return pid;
}

// Waits for the process to end (at most the time given); its exit status, or -1.
inline int WaitExit(pid_t pid, int timeoutMs = 20000) {
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Sends request to the loopback port and reads the reply until the server closes;
// from source (an address of 127.0.0.0/8 in network order) when not 0. "" when no
// connection was made; refused tells that the port took none.
inline std::string HttpExchange(int port, const std::string& request, uint32_t source = 0, bool* refused = nullptr) {
    if (refused) *refused = false;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "";
    if (source) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = source;
        bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (refused) *refused = true;
        close(fd);
        return "";
    }
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    timeval tv{15, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, size_t(n));
    close(fd);
    return reply;
}

}  // namespace servicetest
