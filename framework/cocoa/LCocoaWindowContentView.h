#pragma once
// The content view of a window: carries its LWindow (window association) and counts
// as in a superview while it sits in its native window.
#include "framework/cocoa/LCocoaView.h"

class LCocoaWindowContentView : public LCocoaView {
public:
    LCocoaWindowContentView();
    bool IsInSuperview() const override { return m_inWindow; }
    void SetInWindow(bool inWindow) { m_inWindow = inWindow; }

private:
    bool m_inWindow = false;
};
