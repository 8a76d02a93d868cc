/*
 * Holds the state of a two-line button, works out its preferred size and turns a press and release
 * into a command. Create must succeed first: without a window Measure answers 0 x 0, and clicks
 * and redraws do nothing.
 */
#include "framework/gui/LCommandLinkButton.h"

#include <algorithm>
#include <cmath>

#include "framework/core/LTextUtils.h"
#include "framework/gui/LWindow.h"

namespace {
// [x]: x + 0.5 truncated.
int Round(float x) { return int(x + 0.5f); }
}  // namespace

bool LCommandLinkButton::Create(LWindow* window, int id, const char* title, const char* note) {
    if (!window || !window->HasControl(id)) return false;
    m_window = window;
    m_id = id;
    LMenuTextRemoveMnemonics(m_title, title ? title : "");
    LMenuTextRemoveMnemonics(m_note, note ? note : "");
    return true;
}

// With cw 8, a note 100.2 wide gives 101 + 12 = 113, while one 600 wide is held at 62 * 8 = 496
// and wraps.
int LCommandLinkButton::NoteWrapWidth(float noteWidth, float cw) {
    int nw = int(std::ceil(noteWidth));
    return std::min(nw + Round(1.5f * cw), Round(62 * cw));
}

void LCommandLinkButton::Measure(const LCommandLinkTextMeasure& measure, float cw, float ch, int* width,
                                 int* height) const {
    *width = *height = 0;
    if (!m_window) return;
    int tw = int(std::ceil(measure.LineWidth(true, m_title)));
    // The title is measured at its own full width rounded up, so it sets the button's width
    // instead of being limited by it.
    int th = int(std::ceil(measure.WrappedHeight(true, m_title, float(tw))));
    int wn = NoteWrapWidth(measure.LineWidth(false, m_note), cw);
    // The margins are rounded one by one before they are added: with cw 8 each side takes 2 + 10 +
    // 10 = 22, so 44 are added to the wider text.
    int nh = int(std::ceil(measure.WrappedHeight(false, m_note, float(wn))));
    *width = std::max(tw, wn) + 2 * (Round(0.25f * cw) + Round(1.2f * cw) + Round(1.25f * cw));
    *height = th + nh + 2 * Round(0.25f * cw) + 3 * Round(0.59f * ch);
}

void LCommandLinkButton::OnLeftMouseUp() {
    // Leaving the button cleared the press: a release outside sends nothing.
    if (m_pressed) PostClick();
    m_pressed = false;
    Redraw();
}

void LCommandLinkButton::PostClick() {
    if (m_window) m_window->PostCommand(m_id);
}

void LCommandLinkButton::Redraw() {
    if (m_window) m_window->Invalidate();
}
