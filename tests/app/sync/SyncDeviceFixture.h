/*
 * Runs each simulated device as a separate helper process, so that a test can kill and restart one
 * while others go on. Launch builds the environment, forks the helper and keeps the far ends of
 * two pipes as its standard input and output. Command writes a line and waits for the answer line,
 * while Send does not wait. The home folder belongs to the object and not to the process, so a
 * device started again after Kill finds the files it had. Eventually serves for effects that come
 * some time after a command.
 */
#pragma once
// Devices for the sync tests: each a sync_device_helper process with a home of its
// own, talking to one fake provider, driven line by line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "fakes/FakeCloudServer.h"
#include "fakes/TestPki.h"
#include "support/TempDir.h"
#include "support/SourceDir.h"

namespace synctest {

class SyncDevice {
public:
    // The server and the certificates are held by reference and used again at every Launch, so
    // both must outlive the device.
    SyncDevice(testfakes::FakeCloudServer& server, const testfakes::TestPki& pki, const std::string& token,
               int cycleMs = 300)
        : m_server(server), m_pki(pki), m_token(token), m_cycleMs(cycleMs) {
        Launch();
    }
    ~SyncDevice() {
        if (m_pid > 0) {
            Send("quit");
            int status;
            // Gives the helper up to 500 waits of 10 ms, about 5 seconds, to end by itself after
            // "quit".
            for (int i = 0; i < 500 && waitpid(m_pid, &status, WNOHANG) == 0; i++) usleep(10000);
            Kill();
        }
        if (m_in >= 0) close(m_in);
        if (m_out >= 0) close(m_out);
    }

    void Launch() {
        int toChild[2], fromChild[2];
        // Close-on-exec keeps these ends out of the helpers of other devices. A copy held there
        // would keep a pipe open, and the end of one device could go unnoticed.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
        std::string home = m_home.Path();
        std::string urls;
        // The addresses are joined by spaces in the order of the role numbers 0 to 3.
        for (int role = 0; role < 4; role++) urls += m_server.Url(static_cast<testfakes::CloudRole>(role)) + " ";
        std::string ca = m_pki.CaBundle(), cycle = std::to_string(m_cycleMs);
        // The child's environment is made before fork: a forked child of a threaded
        // process may only exec.
        std::vector<std::string> env;
        // Inherited values are dropped before the new ones are added, so no name appears twice.
        // The last entry is a bare prefix and removes every variable that begins with it.
        const char* const replaced[] = {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "ORVANTA_"};
        for (char** e = environ; *e; e++) {
            bool drop = false;
            for (const char* name : replaced) drop = drop || strncmp(*e, name, strlen(name)) == 0;
            if (!drop) env.push_back(*e);
        }
        env.push_back("HOME=" + home);
        env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
        env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
        env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
        env.push_back("ORVANTA_CLOUD_URLS=" + urls);
        env.push_back("ORVANTA_CA=" + ca);
        env.push_back("ORVANTA_TOKEN=" + m_token);
        env.push_back("ORVANTA_SYNC_CYCLE_MS=" + cycle);
        // A killed device's folder lock goes stale in 3 s; a working device renews its
        // lock every second.
        env.push_back("ORVANTA_SYNC_LOCK_BACKOFF_MS=100");
        env.push_back("ORVANTA_SYNC_LOCK_BACKOFF_MAX_MS=400");
        env.push_back("ORVANTA_SYNC_LOCK_RENEW_MS=1000");
        env.push_back("ORVANTA_SYNC_LOCK_AGE=3");
        // These pointers lead into the strings of env, so they are taken after its last push_back;
        // a growing vector would move the strings.
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const char* helper = testsupport::BuiltPath("tests/sync_device_helper");
        char* argv[] = {const_cast<char*>(helper), nullptr};
        m_pid = fork();
        if (m_pid == 0) {
            // dup2 clears close-on-exec on the copies, so descriptors 0 and 1 survive the exec
            // while the original pipe ends close.
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            execve(helper, argv, envp.data());
            // Reached when the exec fails. _exit skips the exit handlers and the buffered output
            // copied from the test process.
            _exit(127);
        }
        // The parent must give up the child's ends, or reading would never report the end of
        // output once the helper is gone.
        close(toChild[0]);
        close(fromChild[1]);
        // On a second Launch these are the pipes of the former process; unread output of that
        // process is dropped below with the buffer.
        if (m_in >= 0) close(m_in);
        if (m_out >= 0) close(m_out);
        m_in = toChild[1];
        m_out = fromChild[0];
        m_buffer.clear();
    }

    void Send(const std::string& line) {
        std::string text = line + "\n";
        (void)!write(m_in, text.data(), text.size());
    }
    // One command and its answer line ("" after the time-out).
    std::string Command(const std::string& line, int timeoutMs = 30000) {
        Send(line);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // The buffer is searched before any read, since one read may bring more than one line
            // and the rest waits here for the next command.
            size_t newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string answer = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return answer;
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
            if (left <= 0) return "";
            struct pollfd p = {m_out, POLLIN, 0};
            // A time-out or an interrupted wait goes back to the deadline check, which decides
            // whether to go on.
            if (poll(&p, 1, left) <= 0) continue;
            char chunk[512];
            ssize_t n = read(m_out, chunk, sizeof chunk);
            // A helper that has ended also yields "", at once and without using up the time-out.
            if (n <= 0) return "";
            m_buffer.append(chunk, size_t(n));
        }
    }
    // kill -9 and wait.
    void Kill() {
        if (m_pid <= 0) return;
        // SIGKILL cannot be caught, so the helper gets no chance to tidy up and its folder lock
        // stays behind until it goes stale.
        kill(m_pid, SIGKILL);
        int status;
        waitpid(m_pid, &status, 0);
        // Makes another Kill do nothing and lets the destructor skip the farewell.
        m_pid = -1;
    }

    std::string DataRoot() const { return m_home.Path() + "/.local/share/Orvanta"; }
    std::string Shared(const std::string& rel) const { return DataRoot() + "/Shared/" + rel; }
    std::string Home() const { return m_home.Path(); }

private:
    testfakes::FakeCloudServer& m_server;
    const testfakes::TestPki& m_pki;
    std::string m_token;
    int m_cycleMs;
    testsupport::TempDir m_home;
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_buffer;
};

// Polls until check is true or timeoutMs passes.
inline bool Eventually(const std::function<bool()>& check, int timeoutMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (check()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check after the deadline, so a condition that came true during the final sleep
    // still counts.
    return check();
}

}  // namespace synctest
