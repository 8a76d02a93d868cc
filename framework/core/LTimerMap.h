#pragma once
// One-shot timers on the main loop, identified by (owner, id). Each firing calls the
// owner's OnTimer(id) on the main thread. A fired timer stays in the map and the next
// SetTimer of its id arms it again. SetTimer may be called from any thread; kill the
// timers on the main thread, before the owner goes away.
#include "framework/core/LLockObject.h"
#include "framework/core/LMap.h"

struct _GSource;

class LTimerReceiver {
public:
    virtual void OnTimer(int id) = 0;

protected:
    ~LTimerReceiver() = default;
};
using LTimerTarget = LTimerReceiver;

class LTimerMap {
public:
    explicit LTimerMap(LTimerReceiver* owner) : m_owner(owner) {}
    ~LTimerMap() { KillAllTimers(); }
    LTimerMap(const LTimerMap&) = delete;
    LTimerMap& operator=(const LTimerMap&) = delete;

    // Fires once after ms; a timer of the same id that has not fired yet is moved to
    // the new time instead. Ids below 0 are ignored.
    void SetTimer(int id, unsigned ms);
    // Disarms the timer of the id; it stays in the map.
    void KillTimer(int id);
    // Removes every timer of the map.
    void KillAllTimers();

private:
    _GSource* Find(int id);

    LTimerReceiver* m_owner;
    LLockObject m_lock;  // guards m_timers
    LMap<int, _GSource*> m_timers;
};
