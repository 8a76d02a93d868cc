#pragma once
// The painted control (id 800) that draws a status bar and turns the mouse over it into
// part tips and part commands. Everything is in pixels of the bar. Main thread.
#include "framework/gui/LPaintControl.h"
#include "framework/platform/LGuiFont.h"

class LStatusBar;

class LStatusBarPainter : public LPaintControl {
public:
    explicit LStatusBarPainter(LStatusBar* bar) : m_bar(bar) {}

    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonDown(int x, int y) override {}
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnSize() override;
    void OnBackingScaleChanged(double scale) override;
    void Paint(LPaintContext& context) override;

    // The system font at its size in pixels of the window's backing scale.
    void CreateFont();
    const LGuiFont& GetFont() const { return m_font; }

private:
    LStatusBar* m_bar;
    LGuiFont m_font;
};
