/*
 * Holds the parts of a status bar, lays them out from left to right and maps a mouse x back to a
 * part for clicks and tips. Create comes first: it finds or makes the painted view, attaches the
 * painter and stores the window, without which texts, tips and SetPartWidths do nothing. Parts
 * store widths rather than edges, so positions are found by summing from the left. Changes to
 * text, icon or widths made through the setters ask the painter to redraw.
 */
#include "framework/gui/LStatusBar.h"

#include <algorithm>

#include "framework/core/LUtf.h"
#include "framework/gui/LWindow.h"

namespace {
constexpr int kPartIconResource = 347;
}

LStatusBar::LStatusBar() : m_painter(this) { m_partIcon.LoadById(kPartIconResource); }

bool LStatusBar::Create(LWindow* window) {
    if (!window) return false;
    if (!window->HasControl(kControlId) && !window->AddPaintControlView(kControlId)) return false;
    if (!m_painter.Attach(window, kControlId)) return false;
    m_painter.CreateFont();
    m_window = window;
    int width = 0, height = 0;
    window->GetClientSizePixels(&width, &height);
    // Needs m_window, set just above, since SetPartWidths returns early without it. A single edge
    // at the client width makes one part across the whole bar.
    SetPartWidths(1, &width);
    LWindow::LayoutStatusBar(window->GetViewHandle(), &width, &height);
    return true;
}

void LStatusBar::Redraw() { m_painter.Invalidate(); }

void LStatusBar::SetPartWidths(int count, const int* rightEdges) {
    if (!m_window) return;
    int width = 0, height = 0;
    m_window->GetClientSizePixels(&width, &height);
    SetPartWidthsWithin(width, count, rightEdges);
    if (m_indicatorIndex >= 1) LayoutParts();
    Redraw();
}

void LStatusBar::SetPartWidthsWithin(int availablePx, int count, const int* rightEdges) {
    if (!rightEdges || count < 0) return;
    m_partCount = std::min(count, kMaxParts);
    int64_t remaining = availablePx, used = 0;
    for (int i = 0; i < m_partCount; ++i) {
        // Edges become widths: with 1000 pixels, the edges 300, 500, -1 give 300, 200 and 500. An
        // edge left of the one before it gives 0, and after a -1 nothing remains for later parts.
        int64_t width = rightEdges[i] == -1 ? remaining : std::max<int64_t>(0, rightEdges[i] - used);
        // A part never takes more than is left.
        width = std::max<int64_t>(0, std::min(width, remaining));
        m_parts[i].width = uint32_t(width);
        used += width;
        remaining -= width;
    }
}

void LStatusBar::SetPartText(const char* utf8, int index) {
    if (!utf8 || index < 0 || index >= kMaxParts || !m_window) return;
    LTextCopyUtf8(m_parts[index].text, utf8, sizeof m_parts[index].text);
    // Setting text 3 on a bar of one part makes four parts; those in between keep their stored
    // width, 2000 unless set before.
    if (m_partCount < index + 1) m_partCount = index + 1;
    Redraw();
}

void LStatusBar::SetPartIconAndCommand(int index, int command) {
    if (!m_partIcon.image.HasImage()) return;
    SetPartIcon(&m_partIcon.image, index);
    SetPartCommand(index, command);
}

void LStatusBar::SetPartIcon(const LGuiCocoaImage* icon, int index) {
    if (index < 0 || index >= m_partCount) return;
    m_parts[index].icon = icon;
    Redraw();
}

void LStatusBar::SetIndicatorIndex(int index) {
    m_indicatorIndex = index;
    LayoutParts();
}

void LStatusBar::LayoutParts() {
    if (m_indicatorIndex == -1 || !m_window || !m_window->HasControl(kIndicatorControlId)) return;
    int64_t left = 0;
    // Also bounded by the part count, so an index past the last part puts the indicator after all
    // of them.
    for (int i = 0; i < m_indicatorIndex && i < m_partCount; ++i) left += m_parts[i].width;
    int barX = 0, barY = 0, barW = 0, barH = 0;
    m_window->GetControlRect(kControlId, &barX, &barY, &barW, &barH);
    const float scale = m_window->GetBackingScale();
    // 12 points below the bar's top, 12 pixels wide and 12 points high.
    m_window->MoveControl(kIndicatorControlId, int(left + 10), barY + int(12 * scale), 12, int(12 * scale));
}

void LStatusBar::ShowTipAt(int x) {
    if (!m_window) return;
    const int part = PartAt(x);
    if (part < 0) {
        HideTip();
        return;
    }
    if (!m_parts[part].tip[0]) return;
    m_window->SetControlToolTip(kControlId, m_parts[part].tip);
    m_tipShown = true;
}

void LStatusBar::HideTip() {
    // The flag spares the window a reset on each call while no tip is shown.
    if (!m_tipShown || !m_window) return;
    m_window->SetControlToolTip(kControlId, "");
    m_tipShown = false;
}

void LStatusBar::SetPartCommand(int index, int command) {
    // Unlike SetPartText this does not raise the part count, so the part has to exist already.
    if (index >= 0 && index < m_partCount) m_parts[index].command = command;
}

int LStatusBar::PartAt(int x) const {
    int64_t right = 0;
    for (int i = 0; i < m_partCount; ++i) {
        right += m_parts[i].width;
        // The right edge is exclusive: with widths 300 and 200, x 299 is in part 0 and x 300 in
        // part 1. For x from 0 up, a part of width 0 is never hit.
        if (right > x) return i;
    }
    return -1;
}

void LStatusBar::OnClick(int x) {
    int part = PartAt(x);
    if (part < 0 || m_parts[part].command == -1 || !m_window) return;
    m_window->OnCommand(m_parts[part].command, 0);
}

const char* LStatusBar::TipAt(int x) const {
    int part = PartAt(x);
    return part < 0 ? "" : m_parts[part].tip;
}
