#pragma once
// The status bar along the bottom of main and list windows: up to eight parts side by
// side, each with a text, a tip, a width in pixels and a click command (-1: none).
// The bar keeps the parts; its painter (control 800) draws them.
#include <cstdint>

#include "framework/gui/LStatusBarPainter.h"
#include "framework/platform/LGuiIcon.h"

class LWindow;

struct LStatusBarPart {
    char text[260] = "";
    char tip[260] = "";
    uint32_t width = 2000;
    const LGuiCocoaImage* icon = nullptr;  // not owned: its owner keeps it while the bar shows it
    int command = -1;
};

class LStatusBar {
public:
    static constexpr int kMaxParts = 8;
    static constexpr int kControlId = 800;
    // The status indicator view the owner window may make; the bar only places it.
    static constexpr int kIndicatorControlId = 805;

    // Loads the shared part icon (resource 347).
    LStatusBar();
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
    // Test seam: the tests read the tip of a point and whether it shows through these.
    // The tip of the part under x ("" for none or past the last part).
    const char* TipAt(int x) const;
    // Over a part with a tip, that tip becomes the bar's tool tip; over a part without
    // one nothing changes; past the last part a shown tip goes.
    void ShowTipAt(int x);
    void HideTip();
    // Test seam: the tests read whether the tip shows through it.
    bool IsTipShown() const { return m_tipShown; }
    // Nothing unless 0 <= index < partCount; null removes the icon.
    void SetPartIcon(const LGuiCocoaImage* icon, int index);
    // Interface: a part's icon and the command its click sends, and the busy indicator.
    // Gives the part the bar's shared icon and the command; nothing when that icon did
    // not load.
    void SetPartIconAndCommand(int index, int command);
    const LGuiIcon& GetPartIcon() const { return m_partIcon; }
    // Interface: the part that shows the busy indicator.
    // Parts before the status indicator (control 805); -1: the bar places none.
    void SetIndicatorIndex(int index);
    // Places control 805 after the first indicatorIndex parts, 12 points square.
    void LayoutParts();

    int GetPartCount() const { return m_partCount; }
    const LStatusBarPart& GetPart(int index) const { return m_parts[index]; }
    // Interface: a part of the bar, for its text, icon and tip.
    LStatusBarPart& Part(int index) { return m_parts[index]; }
    // Test seam: the tests reach the bar's painter through it.
    LStatusBarPainter& GetPainter() { return m_painter; }
    bool IsShown() const { return m_shown; }

private:
    void Redraw();

    LStatusBarPainter m_painter;
    LGuiIcon m_partIcon;
    LWindow* m_window = nullptr;
    LStatusBarPart m_parts[kMaxParts];
    int m_partCount = 1;
    int m_indicatorIndex = -1;
    bool m_tipShown = false;
    bool m_shown = true;
};
