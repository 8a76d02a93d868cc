#pragma once
// A task monitor that hands every stop check, wait and report to a parent monitor.
// Monitors that change only how reports travel derive from it and override those.
// Same thread as the parent.
#include "framework/core/LTaskMonitor.h"

class LForwardingTaskMonitor : public LTaskMonitor {
public:
    explicit LForwardingTaskMonitor(LTaskMonitor* parent) : m_parent(parent) {}

    bool IsStopRequested() override { return m_parent->IsStopRequested(); }
    bool Sleep(unsigned ms) override { return m_parent->Sleep(ms); }
    int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) override {
        return m_parent->WaitForDescriptor(pair, timeoutMs);
    }
    int WaitForDescriptors(LPollSet* set, int timeoutMs) override { return m_parent->WaitForDescriptors(set, timeoutMs); }
    bool WaitForStop() override { return m_parent->WaitForStop(); }
    int WaitForDescriptorForever(const LDescriptorPair& pair) override { return m_parent->WaitForDescriptorForever(pair); }
    int WaitForDescriptorsForever(LPollSet* set) override { return m_parent->WaitForDescriptorsForever(set); }
    void ShowMessage(const char* text) override { m_parent->ShowMessage(text); }
    void SetStatusText(const char* text, int line) override { m_parent->SetStatusText(text, line); }
    void SetProgress(double fraction) override { m_parent->SetProgress(fraction); }
    void BeginIndeterminateProgress() override { m_parent->BeginIndeterminateProgress(); }
    void EndIndeterminateProgress() override { m_parent->EndIndeterminateProgress(); }

protected:
    LTaskMonitor* m_parent;
};
