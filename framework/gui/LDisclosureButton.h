#pragma once
// A painted disclosure triangle: pointing down while open, right while closed. A click
// flips it and sends its id to its window. Main thread.
#include "framework/gui/LPaintControl.h"

class LDisclosureButton : public LPaintControl {
public:
    // Makes the window's painted view for id (placed later) and binds to it.
    bool Create(LWindow* window, int id);
    bool IsOpen() const { return m_open; }
    void SetOpen(bool open);

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void Paint(LPaintContext& context) override;

private:
    bool m_open = true;
    bool m_pressed = false;
};
