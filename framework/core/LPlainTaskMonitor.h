#pragma once
// The task monitor of code that nobody watches: it never asks to stop, and its waits
// are plain polls. Built on the stack; any thread.
#include "framework/core/LTaskMonitor.h"

class LPlainTaskMonitor : public LTaskMonitor {
public:
    bool IsStopRequested() override { return false; }
    bool Sleep(unsigned ms) override;
    int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) override;
    // An empty set gives kWaitTimeout at once.
    int WaitForDescriptors(LPollSet* set, int timeoutMs) override;
};

// nanosleep for ms, resumed with the remaining time after an interruption.
void LSleepMs(unsigned ms);
