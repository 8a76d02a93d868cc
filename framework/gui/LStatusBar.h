#pragma once
// The status bar along the bottom of main and list windows: up to eight parts side by
// side, each with a text, a width in pixels and a click command (-1: none).
// The bar keeps the parts; its painter (control 800) draws them.
#include <cstdint>

#include "framework/gui/LStatusBarPainter.h"

class LWindow;

struct LStatusBarPart {
    char text[260] = "";
    uint32_t width = 2000;
    int command = -1;
};

class LStatusBar {
public:
    static constexpr int kMaxParts = 8;
    static constexpr int kControlId = 800;

    LStatusBar() : m_painter(this) {}
    virtual ~LStatusBar() = default;
    LStatusBar(const LStatusBar&) = delete;
    LStatusBar& operator=(const LStatusBar&) = delete;

    // Adds the bar's painted view (id 800) to the window, attaches the painter, makes
    // one part as wide as the client area and lays the bar out at the bottom. Nothing
    // for a null window; false when the view could not be made.
    bool Create(LWindow* window);
    LWindow* GetWindow() const { return m_window; }
    // Right edges in pixels; -1 takes the rest. At most eight parts.
    void SetPartWidths(int count, const int* rightEdges);
    // The same over availablePx pixels (no window needed).
    void SetPartWidthsWithin(int availablePx, int count, const int* rightEdges);
    // Raises the part count to index + 1; nothing for a null text or an index outside
    // 0..7, or before Create.
    void SetPartText(const char* utf8, int index);
    void SetPartCommand(int index, int command);
    // The first part whose right edge lies beyond x; -1 beyond the last part.
    int PartAt(int x) const;
    // A click at x runs the part's command on the window at once (none for -1).
    void OnClick(int x);
    // A right click anywhere on the bar (the owner's menu); nothing by default.
    virtual void OnRightClick(int x) {}

    int GetPartCount() const { return m_partCount; }
    const LStatusBarPart& GetPart(int index) const { return m_parts[index]; }
    bool IsShown() const { return m_shown; }

private:
    void Redraw();

    LStatusBarPainter m_painter;
    LWindow* m_window = nullptr;
    LStatusBarPart m_parts[kMaxParts];
    int m_partCount = 1;
    bool m_shown = true;
};
