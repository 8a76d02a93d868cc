/*
 * Keeps a window's modal session running while work on the main thread tests for a stop, sleeps or
 * waits. Each of those calls returns at once when m_done is set; otherwise it dispatches pending
 * events, which may set it, and then tests it or waits with IsDoneFn as the stop condition.
 * g_sessions counts the monitors per window, so the modal run begins with the first and ends with
 * the last.
 */
#include "framework/gui/LModalProgress.h"

#include <climits>
#include <map>

#include "framework/core/LMainLoop.h"
#include "framework/core/LPollSet.h"
#include "framework/core/LSignalObject.h"
#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// Sessions by window: a second monitor over the same window shares the first's.
std::map<LViewHandle, int> g_sessions;

bool IsDoneFn(void* self) { return static_cast<LModalProgress*>(self)->IsDone(); }
}  // namespace

LModalProgress::~LModalProgress() {
    if (m_session) EndModalSession();
}

void LModalProgress::BeginModalSession() {
    m_done = false;
    // Without a live window m_done makes the first stop test end the work, and no session or menu
    // level is taken here.
    if (!m_window || !m_window->IsAlive()) {
        m_done = true;
        return;
    }
    if (!m_session) {
        // A new entry starts at 0, so only the first user begins the modal run: two monitors give
        // a count of 2 and one BeginModalRun.
        int& users = g_sessions[m_window->GetViewHandle()];
        if (users++ == 0) m_window->GetWindowManager()->BeginModalRun();
        m_session = true;
    }
    if (!m_menuGreyed) {
        LMainMenuBeginModal();
        m_menuGreyed = true;
    }
    RunSessionOnce();
}

void LModalProgress::EndModalSession() {
    m_done = true;
    if (m_session) {
        // Clearing the flag makes a repeated call leave the shared count alone.
        m_session = false;
        LViewHandle view = m_window ? m_window->GetViewHandle() : 0;
        auto found = g_sessions.find(view);
        if (found != g_sessions.end() && --found->second <= 0) {
            g_sessions.erase(found);
            // The window may have gone during the work; then only the count is removed.
            if (m_window->IsAlive()) m_window->GetWindowManager()->EndModalRun();
        }
    }
    if (m_menuGreyed) {
        m_menuGreyed = false;
        LMainMenuEndModal();
    }
}

void LModalProgress::RunSessionOnce() {
    if (LWindowBackend* backend = LWindowBackend::Get()) backend->PumpPendingEvents();
    else
        while (LMainLoopIterate(false)) {
        }
}

bool LModalProgress::IsStopRequested() {
    if (m_done) return true;
    RunSessionOnce();
    return m_done;
}

bool LModalProgress::Sleep(unsigned ms) {
    if (m_done) return true;
    RunSessionOnce();
    // A length that doesn't fit an int becomes -1, a wait without a time-out that only a stop
    // ends.
    int timeout = ms > unsigned(INT_MAX) ? -1 : int(ms);
    return LMainLoopWaitForDescriptorsOrStop(nullptr, timeout, IsDoneFn, this) == kWaitStopped;
}

int LModalProgress::WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) {
    LPollSet set;
    set.Add(pair.ReadFd());
    return WaitForDescriptors(&set, timeoutMs);
}

int LModalProgress::WaitForDescriptors(LPollSet* set, int timeoutMs) {
    if (m_done) return kWaitStopped;
    RunSessionOnce();
    return LMainLoopWaitForDescriptorsOrStop(set, timeoutMs, IsDoneFn, this);
}
