#pragma once
// The interface handed to every long or blocking operation: it asks whether to stop,
// waits on descriptors without becoming unstoppable, and reports status and progress.
// Wait results: kWaitReady, kWaitStopped, kWaitTimeout (a poll error is a timeout too).
#include <climits>

struct LDescriptorPair;
struct LPollSet;

enum : int { kWaitReady = 0, kWaitStopped = 1, kWaitTimeout = 2 };

class LTaskMonitor {
public:
    virtual ~LTaskMonitor() = default;

    virtual bool IsStopRequested() = 0;
    // True when a stop came during the sleep.
    virtual bool Sleep(unsigned ms) = 0;
    virtual int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) = 0;
    virtual int WaitForDescriptors(LPollSet* set, int timeoutMs) = 0;
    virtual bool WaitForStop() { return Sleep(UINT_MAX); }
    virtual int WaitForDescriptorForever(const LDescriptorPair& pair) { return WaitForDescriptor(pair, -1); }
    virtual int WaitForDescriptorsForever(LPollSet* set) { return WaitForDescriptors(set, -1); }
    virtual void ShowMessage(const char* text) {}
    // line 0 is the first status line, 1 the second.
    virtual void SetStatusText(const char* text, int line) {}
    virtual void SetProgress(double fraction) {}
    virtual void BeginIndeterminateProgress() {}
    virtual void EndIndeterminateProgress() {}

    // printf-style (plain vsnprintf, at most 8191 characters) into ShowMessage.
    void ShowMessageFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// printf-style (plain vsnprintf, at most 8191 characters) into status line 0 or 1.
void ProgressSetTextF(LTaskMonitor& monitor, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
