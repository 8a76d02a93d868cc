/*
 * Passes each wait on to the engine's monitor with the wake signal added, and records in cut when
 * that signal, not a stop or the caller's own descriptor, ended it.
 */
#include "app/sync/LSyncPollMonitor.h"

#include "framework/core/LPollSet.h"

bool LSyncPollMonitor::IsStopRequested() {
    if (m_engine.IsStopRequested()) return true;
    // Once set, cut stays set, so later tests keep answering stop even after the signal is
    // cleared.
    if (m_wake.IsSignalled()) cut = true;
    return cut;
}

bool LSyncPollMonitor::Sleep(unsigned ms) {
    int r = m_engine.WaitForDescriptor(m_wake, ms > unsigned(INT_MAX) ? -1 : int(ms));
    if (r == kWaitReady) cut = true;
    return r != kWaitTimeout;
}

int LSyncPollMonitor::WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) {
    LPollSet set;
    set.Add(pair.ReadFd());
    int r = WaitForDescriptors(&set, timeoutMs);
    return r;
}

int LSyncPollMonitor::WaitForDescriptors(LPollSet* set, int timeoutMs) {
    if (!set) return kWaitTimeout;
    // The wake's index after Add; the caller's entries are 0 to own - 1.
    uint64_t own = set->count;
    // A full set is waited on as it is: the wake is then seen at the next stop test.
    if (!set->Add(m_wake.ReadFd())) return m_engine.WaitForDescriptors(set, timeoutMs);
    int r = m_engine.WaitForDescriptors(set, timeoutMs);
    if (r != kWaitReady || !set->IsReady(own)) return r;
    // The caller's data goes first when both are ready.
    for (uint64_t i = 0; i < own; i++)
        if (set->IsReady(i)) return kWaitReady;
    cut = true;
    return kWaitStopped;
}
