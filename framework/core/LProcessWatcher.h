#pragma once
// Watches another program's process until it ends: Start keeps the program's title and
// opens a process descriptor that becomes readable when the process exits; the caller
// waits on GetSignal() (LTaskMonitor::WaitForDescriptorForever) unless IsNotRunning.
// A process that is not running is reported through the monitor as
// "<title>は実行されていません。" and the caller does not wait. Any one thread.
#include <sys/types.h>

#include "framework/core/LSignalObject.h"
#include "framework/core/LStringShortTemplate.h"

class LTaskMonitor;

class LProcessWatcher {
public:
    LProcessWatcher() = default;
    ~LProcessWatcher() { Stop(); }
    LProcessWatcher(const LProcessWatcher&) = delete;
    LProcessWatcher& operator=(const LProcessWatcher&) = delete;

    void Start(LTaskMonitor* monitor, const char* path, pid_t pid);
    // Watches pid instead of the process watched so far.
    void Watch(pid_t pid);
    void Stop();

    bool IsNotRunning() const { return m_notRunning; }
    // Readable once the watched process has ended.
    const LDescriptorPair& GetSignal() const { return m_signal; }

private:
    LTaskMonitor* m_monitor = nullptr;
    pid_t m_pid = 0;
    LDescriptorPair m_signal;
    bool m_notRunning = false;
    LStringShortTemplate<char> m_name;
};
