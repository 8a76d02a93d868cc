#pragma once
// The content view of a window: carries its LWindow (window association), counts as
// in a superview while it sits in its native window, takes the keys no control took
// (its key handler), and remembers which controls were disabled already when the
// window was disabled, so enabling the window again leaves them disabled.
#include <vector>

#include "framework/cocoa/LCocoaViewBase.h"

class LCocoaWindowContentView : public LCocoaViewBase {
public:
    explicit LCocoaWindowContentView(LWindow* window = nullptr);
    bool IsInSuperview() const override { return m_inWindow; }
    void SetInWindow(bool inWindow) { m_inWindow = inWindow; }
    // No effect when unchanged.
    void SetContentEnabled(bool enabled);
    bool IsContentEnabled() const { return m_contentEnabled; }
    // A control of this view disabled while the whole content is: it stays disabled when
    // the content is enabled again.
    void KeepChildDisabled(LCocoaView* child);

private:
    bool m_inWindow = false;
    bool m_contentEnabled = true;
    std::vector<LCocoaView*> m_disabledChildren;
};
