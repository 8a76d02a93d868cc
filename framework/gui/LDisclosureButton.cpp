/*
 * Turns a press and release on the triangle into a flipped state, a repaint request and a command
 * to the window, in that order; SetOpen alone sends no command.
 */
#include "framework/gui/LDisclosureButton.h"

#include <algorithm>

#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LGuiPath.h"
#include "framework/platform/LPaintContext.h"

bool LDisclosureButton::Create(LWindow* window, int id) {
    if (!window || !window->CreatePaintControl(id, 0, 0, 12, 12, {})) return false;
    SetDimWhenDisabled(true);
    return Attach(window, id);
}

void LDisclosureButton::SetOpen(bool open) {
    if (open == m_open) return;
    m_open = open;
    Invalidate();
}

void LDisclosureButton::OnLButtonDown(int, int) { m_pressed = true; }

// The release must fall inside: in a view 12 wide, x 11 counts and x 12 does not. The flip
// precedes the command, so a handler asking IsOpen gets the new state.
void LDisclosureButton::OnLButtonUp(int x, int y) {
    bool click = m_pressed && x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
    m_pressed = false;
    if (!click || !IsViewEnabled()) return;
    SetOpen(!m_open);
    if (LWindow* window = GetWindow()) window->SendCommandToSelf(GetControlId());
}

void LDisclosureButton::Paint(LPaintContext& context) {
    float size = float(std::min(GetWidth(), GetHeight()));
    if (size <= 0) return;
    // Centred and sized by the shorter side: at 12 by 12, r is 3.6 and the open triangle spans y
    // 3.84 to 8.88.
    float cx = GetWidth() * 0.5f, cy = GetHeight() * 0.5f, r = size * 0.3f;
    LGuiPath path;
    if (m_open) {
        path.AddMove(cx - r, cy - r * 0.6f);
        path.AddLineTo(cx + r, cy - r * 0.6f);
        path.AddLineTo(cx, cy + r * 0.8f);
    } else {
        path.AddMove(cx - r * 0.6f, cy - r);
        path.AddLineTo(cx + r * 0.8f, cy);
        path.AddLineTo(cx - r * 0.6f, cy + r);
    }
    path.Close();
    context.FillPath(LGuiSolidBrush(LGuiColorAlpha::FromBytes(0x50, 0x50, 0x50)), path);
}
