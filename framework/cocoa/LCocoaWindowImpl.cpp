/*
 * Passes a window's enabled state and level on to GTK.
 */
#include "framework/cocoa/LCocoaWindowImpl.h"

#include <gtk/gtk.h>

void LCocoaWindowImpl::SetEnabled(bool enabled) {
    m_enabled = enabled;
    gtk_window_set_accept_focus(m_window, enabled);
}

void LCocoaWindowImpl::SetLevel(int level) {
    // Levels 3 and 101 keep above; 0 and 8 do not.
    gtk_window_set_keep_above(m_window, level > kWindowLevelNormal && level != kWindowLevelModalPanel);
}
