#pragma once
// The mouse handler every painted control embeds: forwards each event to the control.
// A move reaches the control only inside its bounds, unless it holds the capture.
#include "framework/gui/LMouseHandler.h"

class LPaintControl;

class LPaintControlMouseHandler : public LMouseHandler {
public:
    explicit LPaintControlMouseHandler(LPaintControl* control) : m_control(control) {}
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseOther(int x, int y) override;
    void OnMouseWheelY(int x, int y, int delta) override;
    void OnMouseWheelX(int x, int y, int delta) override;

private:
    LPaintControl* m_control;
};
