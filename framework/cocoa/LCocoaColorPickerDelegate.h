#pragma once
// Watches one run of the colour panel: how it was closed and the colour it held then.
#include "framework/platform/LRGBColor.h"

typedef struct _GtkWidget GtkWidget;

class LCocoaColorPickerDelegate {
public:
    explicit LCocoaColorPickerDelegate(GtkWidget* panel) : m_panel(panel) {}
    // The panel answered: with accepted the panel's current colour is kept.
    void WindowShouldClose(bool accepted);
    bool IsClosed() const { return m_closed; }
    // False when the panel was closed without choosing.
    bool GetChosenColor(LRGBColor& out) const;

private:
    GtkWidget* m_panel;
    bool m_closed = false;
    bool m_chosen = false;
    LRGBColor m_chosenColor;
};
