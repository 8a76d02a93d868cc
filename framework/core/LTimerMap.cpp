/*
 * Implements the timers as GLib sources on the default main context, one per id. Setting an id
 * creates its source or moves the existing one; firing and killing only clear the ready time, so
 * the source can be armed again.
 */
#include "framework/core/LTimerMap.h"

#include <glib.h>

namespace {

struct TimerSource {
    // First member, so the GSource pointer and the TimerSource pointer are interchangeable.
    GSource base;
    LTimerReceiver* owner;
    int id;
};

gboolean DispatchTimer(GSource* source, GSourceFunc, gpointer) {
    TimerSource* t = reinterpret_cast<TimerSource*>(source);
    // Disarmed before the call, so a new time set inside OnTimer survives.
    g_source_set_ready_time(source, -1);
    t->owner->OnTimer(t->id);
    return G_SOURCE_CONTINUE;
}

GSourceFuncs g_timerFuncs = {nullptr, nullptr, DispatchTimer, nullptr, nullptr, nullptr};

// Microseconds: 250 ms adds 250000.
gint64 FireTime(unsigned ms) { return g_get_monotonic_time() + static_cast<gint64>(ms) * 1000; }

}  // namespace

GSource* LTimerMap::Find(int id) {
    GSource** timer = m_timers.Find(id);
    return timer ? *timer : nullptr;
}

void LTimerMap::SetTimer(int id, unsigned ms) {
    if (id < 0) return;
    LLockGuard guard(m_lock);
    if (GSource* timer = Find(id)) {
        g_source_set_ready_time(timer, FireTime(ms));
        return;
    }
    GSource* source = g_source_new(&g_timerFuncs, sizeof(TimerSource));
    TimerSource* t = reinterpret_cast<TimerSource*>(source);
    t->owner = m_owner;
    t->id = id;
    g_source_set_name(source, "LTimerMap");
    // A timer may start a modal wait that iterates the loop; other timers keep firing.
    g_source_set_can_recurse(source, TRUE);
    g_source_set_ready_time(source, FireTime(ms));
    g_source_attach(source, g_main_context_default());
    m_timers.Set(id, source);
}

void LTimerMap::KillTimer(int id) {
    LLockGuard guard(m_lock);
    if (GSource* timer = Find(id)) g_source_set_ready_time(timer, -1);
}

void LTimerMap::KillAllTimers() {
    LLockGuard guard(m_lock);
    for (auto* node : m_timers) {
        // Destroying detaches it from the context; the unref drops the map's own reference.
        g_source_destroy(node->value);
        g_source_unref(node->value);
    }
    m_timers.DeleteAll();
}
