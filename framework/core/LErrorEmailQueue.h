#pragma once
// Error lines collected for the error-report e-mail. The log hands every error line
// here (unless a log view shows it); when the user asked for it (EmailErrors/On), lines
// are gathered and a background thread sends them after a delay, then holds further
// lines back for that delay in minutes. Reading the preferences and sending the mail
// belong to other layers, which install them as hooks. Any thread queues.
#include <ctime>

#include "framework/core/LLockObject.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LThread.h"

struct LErrorEmailHooks {
    // EmailErrors/On is set (not empty and not "0").
    bool (*isEnabled)() = nullptr;
    // EmailErrors/DelayAfterError, default 20.
    int (*delayAfterErrorSeconds)() = nullptr;
    // Sends the collected lines; its status is only kept for the log.
    int (*send)(LTaskMonitor& monitor, const char* text) = nullptr;
};

constexpr int kErrorEmailDefaultDelaySeconds = 20;
constexpr int kErrorEmailThreadPriority = 4;

class LBackgroundEmailErrorThread : public LThread {
public:
    LBackgroundEmailErrorThread() = default;
    ~LBackgroundEmailErrorThread() override { Stop(); }

    // Appends "text\r\n" to the pending text and starts the thread when it is idle;
    // nothing when stopping, not enabled, or before nextAllowed.
    void Queue(const char* text);
    void SetHooks(const LErrorEmailHooks& newHooks);
    // Test seam: the tests read what waits to be sent, which no mail shows while the
    // quiet period lasts.
    void CopyPending(LStringLongTemplate<char>& out);

    LStringLongTemplate<char> pending;
    LLockObject pendingLock;  // guards pending, nextAllowed and hooks
    time_t nextAllowed = 0;
    LErrorEmailHooks hooks;

protected:
    void Run() override;
};

// Hands an error line to the process-wide error-report thread.
void LLogQueueErrorEmail(const char* text);
// Installs the preference reader and the sender on the process-wide thread.
void LErrorEmailSetHooks(const LErrorEmailHooks& hooks);
