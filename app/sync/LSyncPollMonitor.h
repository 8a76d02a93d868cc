#pragma once
// The monitor of the engine's long poll: the engine's own, except that a set wake signal
// (a local save) also ends the wait, so a change made here is sent at once rather than
// after the provider's poll runs out. The signal is left set for the engine's loop, and
// cut tells the engine the poll ended early and says nothing about the cloud.
#include "framework/core/LSignalObject.h"
#include "framework/core/LTaskMonitor.h"

class LSyncPollMonitor : public LTaskMonitor {
public:
    LSyncPollMonitor(LTaskMonitor& engine, const LSignalObject& wake) : m_engine(engine), m_wake(wake) {}

    bool IsStopRequested() override;
    bool Sleep(unsigned ms) override;
    int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) override;
    int WaitForDescriptors(LPollSet* set, int timeoutMs) override;

    bool cut = false;

private:
    LTaskMonitor& m_engine;
    const LSignalObject& m_wake;
};
