#pragma once
// The colour chooser: edits an LRGBColor in the toolkit's colour dialog, run modally
// above its owner window (the main menu counts it as a modal run). The dialog shows each
// channel's high byte; the chosen colour comes back at full 16-bit precision, so a colour
// shown and chosen unchanged has equal high and low bytes. Main thread only.
#include "framework/gui/LWindow.h"
#include "framework/platform/LRGBColor.h"

typedef struct _GtkWindow GtkWindow;

class LColorPanel {
public:
    // Each returns true, whether or not the user chose a colour; colour changes only
    // when a colour was chosen ("選択").
    static bool ChooseWithDialog(LRGBColor& colour, LWindow* owner);
    // Interface: the colour panel run for a window or a view, with the colour chosen.
    static bool ChooseForWindow(LRGBColor& colour, LWindow* owner);
    // Interface: the colour panel run for a view, with the colour chosen.
    // The view's window is the owner; a view of no window runs the panel on its own.
    static bool ChooseForView(LRGBColor& colour, LViewHandle view);
    // The run over the window of view (0: none); that window is shown first when it is
    // hidden or inactive.
    static bool RunColorPanel(LViewHandle view, LRGBColor& colour);
    // The panel while it runs, else null.
    static GtkWindow* Current();
};
