#include "framework/core/LProcessWatcher.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "framework/core/LPath.h"
#include "framework/core/LTaskMonitor.h"

void LProcessWatcher::Start(LTaskMonitor* monitor, const char* path, pid_t pid) {
    Stop();
    m_monitor = monitor;
    m_notRunning = false;
    LPathGetTitle(m_name, path ? path : "");
    Watch(pid);
}

void LProcessWatcher::Watch(pid_t pid) {
    // A process descriptor names the process itself, so a pid reused later by another
    // program can never be mistaken for it.
    int fd = pid > 0 ? int(syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (fd < 0) {
        if (m_monitor) m_monitor->ShowMessageFormat("%sは実行されていません。", m_name.GetText());
        m_notRunning = true;
        return;
    }
    if (m_signal.fds[0] >= 0) close(m_signal.fds[0]);
    m_notRunning = false;
    m_pid = pid;
    m_signal = LDescriptorPair(fd, fd);
}

void LProcessWatcher::Stop() {
    if (m_signal.fds[0] >= 0) close(m_signal.fds[0]);
    m_signal = LDescriptorPair();
    m_notRunning = false;
    m_pid = 0;
}
