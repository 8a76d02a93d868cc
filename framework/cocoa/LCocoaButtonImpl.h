#pragma once
// A push button view. A click sends the button's tag synchronously to the window that
// holds it, followed by that window's UpdateControls.
#include "framework/cocoa/LCocoaView.h"

class LCocoaButtonImpl : public LCocoaView {
public:
    explicit LCocoaButtonImpl(const char* utf8Text);
    // The label's text widget (for font checks).
    GtkWidget* Label() const;
};

// A radio button group: its buttons are found by id one level down.
class LCocoaRadioButtonGroupImpl : public LCocoaView {
public:
    LCocoaRadioButtonGroupImpl() : LCocoaView(LCocoaViewKind::RadioButtonGroup, LCocoaViewContainerNew()) {}
};
