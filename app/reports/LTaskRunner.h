#pragma once
// What runs a long task under a task monitor: the modal progress window of the windowed
// application, or LPlainTaskRunner with a monitor of the caller's (headless runs, tests).
#include "framework/core/LTaskMonitorRunInThread.h"

class LTaskMonitor;

class LTaskRunner {
public:
    virtual ~LTaskRunner() = default;
    // False when the task could not be started.
    virtual bool Execute(const char* title, LTaskMonitorJob& job) = 0;
};

class LPlainTaskRunner : public LTaskRunner {
public:
    explicit LPlainTaskRunner(LTaskMonitor& monitor) : m_monitor(monitor) {}
    bool Execute(const char* title, LTaskMonitorJob& job) override;

private:
    LTaskMonitor& m_monitor;
};
