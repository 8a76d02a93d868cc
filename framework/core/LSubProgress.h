#pragma once
// Runs one step of a larger job as a slice of the parent's progress bar: waits and
// stops go to the parent unchanged, status text one line lower, progress scaled into
// [offset, offset + scale]. Same thread as the parent.
#include "framework/core/LTaskMonitor.h"

class LSubProgress : public LTaskMonitor {
public:
    LSubProgress(LTaskMonitor* parent, double offset, double scale)
        : m_parent(parent), m_offset(offset), m_scale(scale) {}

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
    void SetStatusText(const char* text, int line) override { m_parent->SetStatusText(text, line + 1); }
    void SetProgress(double fraction) override { m_parent->SetProgress(m_offset + fraction * m_scale); }

private:
    LTaskMonitor* m_parent;
    double m_offset;
    double m_scale;
};
