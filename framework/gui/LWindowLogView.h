#pragma once
// A log view shown in a text control of a window: every line appended (from any
// thread) redraws the control on the main thread, in the error colour after an error
// line and in the normal colour after any other. Create and destroy it on the main
// thread.
#include <memory>

#include "framework/core/LLogView.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LRGBColor.h"

class LWindowLogView : public LLogView {
public:
    static constexpr LRGBColor kErrorColor{0xF600, 0x2800, 0x5000};
    static constexpr LRGBColor kNormalColor{0xF000, 0xF000, 0xF000};

    LWindowLogView(LWindow* window, int controlId);
    ~LWindowLogView() override;

    // The colour of the control's text.
    void SetTextColor(const LRGBColor& color);

protected:
    void PostRedraw(int level) override;

private:
    static void Redraw(void* data);

    LViewHandle m_view;
    int m_controlId;
    std::shared_ptr<bool> m_alive;  // cleared when the view goes; posts check it
};
