// A window's key monitor: key presses and releases reach it before the focused widget.
#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaKeyboard.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LKeyEventMonitor.h"

void LMacWindowManager::SetKeyEventMonitor(LKeyEventMonitor* monitor) {
    GtkWindow* window = GetGtkWindow();
    for (unsigned long& handler : m_keyMonitorHandlers) {
        if (handler && window) g_signal_handler_disconnect(window, handler);
        handler = 0;
    }
    m_keyMonitor = monitor;
    if (!monitor || !window) return;
    m_keyMonitorHandlers[0] = g_signal_connect(window, "key-press-event", G_CALLBACK(OnMonitoredKey), this);
    m_keyMonitorHandlers[1] = g_signal_connect(window, "key-release-event", G_CALLBACK(OnMonitoredKey), this);
}

int LMacWindowManager::OnMonitoredKey(GtkWidget*, GdkEvent* event, void* self) {
    auto* m = static_cast<LMacWindowManager*>(self);
    if (!m->m_keyMonitor || m->m_closing || !m->m_window || CurrentModal()) return FALSE;
    const GdkEventKey& key = event->key;
    if (key.is_modifier) return FALSE;
    // Plain typing belongs to a text field; shortcuts reach the window first.
    GtkWidget* focus = gtk_window_get_focus(m->GetGtkWindow());
    bool textFocus = focus && (GTK_IS_EDITABLE(focus) || GTK_IS_TEXT_VIEW(focus));
    if (textFocus && !(key.state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK))) return FALSE;
    bool down = event->type == GDK_KEY_PRESS;
    // GDK marks no repeats: a press of the key already down is one.
    bool repeat = down && m->m_lastMonitoredKey == key.hardware_keycode;
    m->m_lastMonitoredKey = down ? key.hardware_keycode : 0;
    return m->m_keyMonitor->OnMonitoredKey(LKey::FromPacked(LKeyFromEvent(&key)), down, repeat);
}
