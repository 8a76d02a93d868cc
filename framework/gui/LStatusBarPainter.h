#pragma once
// The painted control (id 800) that draws a status bar and turns clicks on it into part
// commands. Everything is in pixels of the bar. Main thread.
#include "framework/gui/LPaintControl.h"
#include "framework/platform/LGuiFont.h"

class LStatusBar;

class LStatusBarPainter : public LPaintControl {
public:
    explicit LStatusBarPainter(LStatusBar* bar) : m_bar(bar) {}

    void OnLButtonDown(int x, int y) override {}
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnBackingScaleChanged(double scale) override;
    void Paint(LPaintContext& context) override;

    // The system font at its size in pixels of the window's backing scale.
    void CreateFont();
    const LGuiFont& GetFont() const { return m_font; }

private:
    LStatusBar* m_bar;
    LGuiFont m_font;
};
