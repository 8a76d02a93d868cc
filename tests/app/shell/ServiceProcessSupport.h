#pragma once
// The built program started as the background service by a test: spawned without a
// display, its output read until a text shows, its end awaited (an engine that ended
// abnormally has its error output printed, with its backtrace readable), and plain
// HTTP/1.1 exchanges with its web server over loopback; and the records a business
// needs for it.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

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

// The error output of each engine SpawnService started and WaitExit has not seen end.
inline std::map<pid_t, int>& EngineErrorOutputs() {
    static std::map<pid_t, int> outputs;
    return outputs;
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
    if (pid > 0) EngineErrorOutputs()[pid] = err[0];
    return pid;
}

// What is left to read of the error output on fd (at most 1 MiB), without waiting for
// more.
inline std::string ReadErrorOutput(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string text;
    char buffer[4096];
    for (ssize_t n; text.size() < (1u << 20) && (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

// text with each backtrace frame followed by the functions and source lines it stands
// for (tools/readable_backtrace.py); text itself when that cannot run.
inline std::string ReadableBacktrace(const std::string& text) {
    testsupport::TempDir dir;
    std::string input = dir.Sub("error-output");
    if (!testsupport::WriteFile(input, text)) return text;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return text;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const char* argv[] = {"python3", testsupport::SourcePath("tools/readable_backtrace.py"), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string readable;
    char buffer[4096];
    for (ssize_t n; pid > 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) readable.append(buffer, size_t(n));
    close(out[0]);
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? readable : text;
}

// What an engine that did not end well wrote on its error output, printed with its
// backtrace readable: a sanitizer's report, or the failing thread's stack that the
// engine's crash handling writes there, is otherwise lost with the pipe. The text
// printed.
inline std::string PrintEngineErrorOutput(int fd, const std::string& why) {
    std::string text = why + "; the engine's error output:\n" + ReadableBacktrace(ReadErrorOutput(fd));
    fprintf(stderr, "%s\n", text.c_str());
    return text;
}

// Waits for the process to end (at most the time given); its exit status, or -1. An
// engine of SpawnService that ended by a signal other than the test's SIGKILL, or did
// not end in time, has its error output printed (reported, when given, says so).
inline int WaitExit(pid_t pid, int timeoutMs = 20000, bool* reported = nullptr) {
    if (reported) *reported = false;
    auto registered = EngineErrorOutputs().find(pid);
    int err = registered == EngineErrorOutputs().end() ? -1 : registered->second;
    if (registered != EngineErrorOutputs().end()) EngineErrorOutputs().erase(registered);
    auto report = [&](const std::string& why) {
        if (err < 0) return;
        PrintEngineErrorOutput(err, why);
        if (reported) *reported = true;
    };
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WTERMSIG(status) != SIGKILL) report("the engine ended by signal " + std::to_string(WTERMSIG(status)));
            return -1;
        }
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    report("the engine did not end within " + std::to_string(timeoutMs) + " ms");
    return -1;
}

// How long the engine may take to start, answer or stop before it counts as stuck: it
// tells a wait without end from a slow machine, and measures nothing.
constexpr int kEngineStuckMs = 60000;

// A connection to the loopback port, from source when not 0; -1 when none was made
// (refused, when given, then tells that the port took none).
inline int ConnectFrom(int port, uint32_t source, bool* refused = nullptr) {
    if (refused) *refused = false;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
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
        return -1;
    }
    return fd;
}

// Sends request to the loopback port and reads the reply until the server closes;
// from source (an address of 127.0.0.0/8 in network order) when not 0. "" when no
// connection was made; refused tells that the port took none.
// waitSeconds bounds each wait for the reply's next bytes: a log-on hashes its password
// slowly by design, and an engine under the sanitizers beside other tests took half a
// minute over one.
inline std::string HttpExchange(int port, const std::string& request, uint32_t source = 0, bool* refused = nullptr,
                                int waitSeconds = kEngineStuckMs / 1000) {
    int fd = ConnectFrom(port, source, refused);
    if (fd < 0) return "";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    timeval tv{waitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, size_t(n));
    close(fd);
    return reply;
}

// text as a form value: letters, digits and "-._" as they are, every other byte %XX.
inline std::string Encoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The text between after and the next end in reply; "" when after is not there.
inline std::string Between(const std::string& reply, const std::string& after, char end) {
    size_t at = reply.find(after);
    if (at == std::string::npos) return "";
    at += after.size();
    return reply.substr(at, reply.find(end, at) - at);
}

// Sets values of one record (created when missing) of table in the data folder.
inline bool PutRecord(const std::string& folder, const char* table, const char* id,
                      const std::vector<std::pair<const char*, const char*>>& values) {
    LRecordTable records;
    records.OpenFolder(folder.c_str(), table);
    LRecord record;
    records.OpenOrCreateRecord(record, id);
    for (auto& [key, value] : values) record.SetString(key, value);
    return record.Flush();
}

// The request line and headers of an HTTP/1.1 exchange on a connection of its own, with
// the session cookie when given and a form body for a POST.
inline std::string HttpRequest(const std::string& method, const std::string& target, const std::string& cookie,
                               const std::string& body = "") {
    std::string request = method + " /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!cookie.empty()) request += "Cookie: orvanta_sess=" + cookie + "\r\n";
    if (method == "POST")
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

// The business "既定の会社" in the Shared folder of the current user's home, served by the
// web server (which the engine then starts); its data folder.
inline std::string MakeWebBusiness() {
    LSharedFolderPathCachedReset();
    LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1");
    std::string shared = LSharedFolderPathCached();
    PutRecord(shared, "Misc", "Company", {{"Name", "既定の会社"}});
    PutRecord(shared, "Misc", "Options", {{"Init", "1"}, {"CurrencyDigits", "0"}});
    return shared;
}

// An enabled web account of the business "既定の会社" with administrator's rights, in
// the Shared folder given (this process's own when none).
inline bool AddWebAdministrator(const char* email, const char* password, const char* shared = nullptr) {
    char id[260];
    WebAccountIdOf(email, id);
    LRecordTable accounts;
    if (shared) accounts.OpenFolder(shared, kWebAccountsTable);
    else WebAccountsOpenTable(accounts);
    LRecord account;
    accounts.BindRecord(account, id);
    // The hash names its rounds and the engine checks a log-on with those. The full
    // count costs an engine under AddressSanitizer a quarter of a minute and more on a
    // loaded machine (the hash library allocates in every round): a few rounds suffice
    // for a test that logs on.
    LPasswordHashSetIterations(1000);
    bool hashed = WebAccountSetPassword(account, password);
    LPasswordHashSetIterations(0);
    if (!hashed) return false;
    account.SetString("Enabled", "1");
    account.SetString("Priviligies", "2");
    account.SetString("Profiles", "\"既定の会社\",");
    return accounts.WriteRecord(account);
}

// The session id of a log-on over loopback; "" when it was refused.
inline std::string LogOn(int port, const char* email, const char* password) {
    std::string reply = HttpExchange(port, HttpRequest("POST", "logon", "",
                                                       "101=" + Encoded(email) + "&102=" + password + "&submit=" +
                                                           Encoded("  ログイン  ")));
    return Between(reply, "orvanta_sess=", ';');
}

// What the engine of the Shared folder wrote to its logs so far.
inline std::string ServiceLog(const std::string& shared) {
    std::string text;
    std::string folder = shared + "/" + kSharedLogsFolderName;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') text += testsupport::ReadFile(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return text;
}

// The administrator the engine's tests log on as.
constexpr const char* kTestAdminEmail = "owner@example.jp";
constexpr const char* kTestAdminPassword = "secret1";

// The built engine on a port of its own, logged on as the test's administrator (made
// with AddWebAdministrator): its pages asked over loopback with that session, and its
// stop by SIGTERM awaited.
class LoggedOnEngine {
public:
    ~LoggedOnEngine() { Stop(); }
    bool Start() {
        pid = SpawnService({"-service", "-manual", "-anyport"}, &out, &err);
        std::string seen;
        if (pid <= 0 || !ReadUntil(out, "/logon\n", seen, kEngineStuckMs)) return false;
        port = atoi(Between(seen, "http://127.0.0.1:", '/').c_str());
        cookie = LogOn(port, kTestAdminEmail, kTestAdminPassword);
        return port > 0 && !cookie.empty();
    }
    // The exit status, -1 when it did not end within the bound or ended by a signal. An
    // engine that did not end well has what it wrote to its error output printed.
    int Stop() {
        int status = -1;
        if (pid > 0) {
            kill(pid, SIGTERM);
            bool reported = false;
            status = WaitExit(pid, kEngineStuckMs, &reported);
            if (status != 0 && !reported && err >= 0)
                PrintEngineErrorOutput(err, "the engine ended with status " + std::to_string(status));
        }
        if (out >= 0) close(out);
        if (err >= 0) close(err);
        pid = -1, out = err = -1;
        return status;
    }
    std::string Send(const std::string& method, const std::string& target, const std::string& body = "") {
        return HttpExchange(port, HttpRequest(method, target, cookie, body));
    }

    pid_t pid = -1;
    int out = -1, err = -1, port = 0;
    std::string cookie;
};

}  // namespace servicetest
