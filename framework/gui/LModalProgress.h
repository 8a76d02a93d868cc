#pragma once
// The task monitor of work that runs on the main thread under a window: every stop
// test, sleep and wait runs the window's modal session, so the interface stays alive,
// timers and posted commands of every window run, input to other windows is dropped,
// and the window's Cancel is seen by the next call. Main thread only.
#include "framework/core/LTaskMonitor.h"

class LWindow;

class LModalProgress : public LTaskMonitor {
public:
    explicit LModalProgress(LWindow* window) : m_window(window) {}
    ~LModalProgress() override;
    LModalProgress(const LModalProgress&) = delete;
    LModalProgress& operator=(const LModalProgress&) = delete;

    // Makes the window modal (a session already begun for it is shared), greys the
    // main menu and runs the session once. A window that is gone stops the work.
    void BeginModalSession();
    // Stops the work, ends the session and gives back the level of main-menu greying
    // this object took.
    void EndModalSession();
    bool HasModalSession() const { return m_session; }
    bool IsDone() const { return m_done; }
    void SetDone() { m_done = true; }
    void ClearDone() { m_done = false; }

    bool IsStopRequested() override;
    // True when stopped during the sleep, false when ms passed.
    bool Sleep(unsigned ms) override;
    // kWaitReady, kWaitStopped or kWaitTimeout; -1 waits until data or a stop.
    int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) override;
    // An empty set ends only by a stop or the time-out.
    int WaitForDescriptors(LPollSet* set, int timeoutMs) override;

protected:
    void SetWindow(LWindow* window) { m_window = window; }
    LWindow* GetWindow() const { return m_window; }
    // Dispatches what is pending without waiting.
    void RunSessionOnce();

private:
    LWindow* m_window;
    bool m_session = false;
    bool m_menuGreyed = false;
    bool m_done = false;
};
