#include "framework/core/LTimerMap.h"

#include <glib.h>

struct LTimerMap::Entry {
    Entry* next;
    int id;
    GSource* timer;
};

namespace {

struct TimerSource {
    GSource base;
    LTimerTarget* owner;
    int id;
};

gboolean DispatchTimer(GSource* source, GSourceFunc, gpointer) {
    TimerSource* t = reinterpret_cast<TimerSource*>(source);
    g_source_set_ready_time(source, -1);
    t->owner->OnTimer(t->id);
    return G_SOURCE_CONTINUE;
}

GSourceFuncs g_timerFuncs = {nullptr, nullptr, DispatchTimer, nullptr, nullptr, nullptr};

gint64 FireTime(unsigned ms) { return g_get_monotonic_time() + static_cast<gint64>(ms) * 1000; }

}  // namespace

LTimerMap::Entry* LTimerMap::Find(int id) {
    for (Entry* e = m_entries; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

void LTimerMap::SetEntry(int id, GSource* timer) {
    Entry* e = Find(id);
    if (!e) {
        e = new Entry{m_entries, id, nullptr};
        m_entries = e;
    }
    e->timer = timer;
}

void LTimerMap::SetTimer(int id, unsigned ms) {
    if (id < 0) return;
    LLockGuard guard(m_lock);
    Entry* e = Find(id);
    if (e && e->timer) {
        g_source_set_ready_time(e->timer, FireTime(ms));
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
    SetEntry(id, source);
}

void LTimerMap::KillTimer(int id) {
    LLockGuard guard(m_lock);
    Entry* e = Find(id);
    if (e && e->timer) g_source_set_ready_time(e->timer, -1);
}

bool LTimerMap::IsTimerArmed(int id) {
    LLockGuard guard(m_lock);
    Entry* e = Find(id);
    return e && e->timer && g_source_get_ready_time(e->timer) >= 0;
}

void LTimerMap::KillAllTimers() {
    LLockGuard guard(m_lock);
    while (Entry* e = m_entries) {
        m_entries = e->next;
        if (e->timer) {
            g_source_destroy(e->timer);
            g_source_unref(e->timer);
        }
        delete e;
    }
}
