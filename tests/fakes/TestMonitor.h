#pragma once
// A task monitor for tests: stops when asked (from any thread) or once a deadline
// passes, and keeps the status texts, messages and progress it was shown.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/LPlainTaskMonitor.h"

namespace testfakes {

class TestMonitor : public LPlainTaskMonitor {
public:
    void RequestStop() { m_stop = true; }
    void StopAfterMs(int ms) {
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        m_hasDeadline = true;
    }
    bool IsStopRequested() override {
        return m_stop || (m_hasDeadline && std::chrono::steady_clock::now() >= m_deadline);
    }
    void SetStatusText(const char* text, int line) override {
        std::lock_guard<std::mutex> guard(m_lock);
        statusTexts.push_back(std::to_string(line) + ":" + text);
    }
    void ShowMessage(const char* text) override {
        std::lock_guard<std::mutex> guard(m_lock);
        messages.push_back(text);
    }
    void SetProgress(double fraction) override {
        std::lock_guard<std::mutex> guard(m_lock);
        progress.push_back(fraction);
    }

    std::mutex m_lock;
    std::vector<std::string> statusTexts;
    std::vector<double> progress;
    std::vector<std::string> messages;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hasDeadline{false};
    std::chrono::steady_clock::time_point m_deadline;
};

}  // namespace testfakes
