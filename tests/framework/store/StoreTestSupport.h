#pragma once
// What the record store's tests share: a bound on steps that could block, the memory a
// process has grown by, and work run in another process (whose record cache starts
// empty, as a program's started now would).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "framework/store/LRecordFileCache.h"

namespace storetest {

// How long a step may take before it counts as blocked. It tells a call that waits for
// good from a slow one on a loaded machine, and measures nothing.
constexpr int kBlockedMs = 120000;
// What AddressSanitizer adds to a process's peak (its shadow and the freed blocks it
// keeps in quarantine); nothing in an ordinary build.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSanitizerSlackKb = 192 * 1024;
#else
constexpr long kSanitizerSlackKb = 0;
#endif
// Memory a process may grow by over the steps, where reading any one of the planted
// files whole would take 120 MB or more.
constexpr long kGrowthMaxKb = 64 * 1024 + kSanitizerSlackKb;

// Runs work on a thread of its own and waits for it at most boundMs. Work that blocks
// (an open of a pipe, a read without end) fails the test and ends the program, which
// would otherwise hang.
inline void FinishesWithin(const std::function<void()>& work, int boundMs = kBlockedMs) {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread runner([&] {
        work();
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        ended.notify_all();
    });
    std::unique_lock<std::mutex> guard(lock);
    if (!ended.wait_for(guard, std::chrono::milliseconds(boundMs), [&] { return done; })) {
        ADD_FAILURE() << "blocked";
        fflush(nullptr);
        _exit(1);
    }
    guard.unlock();
    runner.join();
}

// A value of this process's /proc status in kB ("VmRSS", "VmHWM").
inline long StatusKb(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0 && line[strlen(name)] == ':') return atol(line.c_str() + strlen(name) + 1);
    return -1;
}

// The most memory the process held since it was made, beyond what it held then.
class PeakGrowth {
public:
    PeakGrowth() {
        // Resets the process's peak to what it holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = StatusKb("VmRSS");
    }
    long Kb() const { return StatusKb("VmHWM") - m_start; }

private:
    long m_start;
};

// Runs work in a child process, as another program started now would (the child's
// record cache starts empty); what work returns ("" when all held) comes back.
inline std::string InAnotherProcess(const std::function<std::string()>& work) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        RecordCacheSetBudget(256ull << 20);
        std::string report;
        FinishesWithin([&] { report = work(); });
        if (write(out[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    close(out[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) report.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child ended with " + std::to_string(status) + ")";
    return report;
}

}  // namespace storetest
