/*
 * Records how a colour panel's run ended, taking the panel's colour only at acceptance.
 */
#include "framework/cocoa/LCocoaColorPickerDelegate.h"

#include <gtk/gtk.h>

void LCocoaColorPickerDelegate::WindowShouldClose(bool accepted) {
    m_closed = true;
    if (!accepted) return;
    GdkRGBA rgba;
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(m_panel), &rgba);
    // Clamps to 0..1, then truncates: 0.5 * 65535 = 32767.5 becomes 32767.
    auto channel = [](double unit) { return uint16_t(int((unit < 0 ? 0 : unit > 1 ? 1 : unit) * 65535)); };
    m_chosenColor = LRGBColor{channel(rgba.red), channel(rgba.green), channel(rgba.blue)};
    m_chosen = true;
}

bool LCocoaColorPickerDelegate::GetChosenColor(LRGBColor& out) const {
    if (m_chosen) out = m_chosenColor;
    return m_chosen;
}
