/*
 * Paints a colour chip and turns mouse input on it into clicks. A press takes the mouse capture;
 * the release gives it back and, when it falls inside the chip, calls the click target. The button
 * kind makes itself that target in Attach and answers by running the installed chooser, whose
 * pointer is shared by all chips. Until a chooser is set, a click picks nothing.
 */
#include "app/settings/LColorSwatch.h"

#include "framework/gui/LEventView.h"
#include "framework/gui/LMouseHandler.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LPaintContext.h"

namespace {
ColorSwatchChooser g_chooser = nullptr;
}

void ColorSwatchSetChooser(ColorSwatchChooser chooser) { g_chooser = chooser; }

bool ColorSwatchChoose(LRGBColor& colour, LWindow* owner) { return g_chooser && g_chooser(colour, owner); }

LColorSwatch::LColorSwatch() : m_frame(LRGBColor::FromBytes(170, 170, 170)) {}

void LColorSwatch::OnMouseLeave() {
    if (GetView()) GetView()->ShowLinkCursor(false);
}

void LColorSwatch::OnMouseMove(int, int) {
    if (GetView()) GetView()->ShowLinkCursor(true);
}

void LColorSwatch::OnLButtonDown(int, int) { CaptureMouse(); }

// A quick second press is a click of its own.
void LColorSwatch::OnLButtonDoubleClick(int, int) { CaptureMouse(); }

void LColorSwatch::OnLButtonUp(int x, int y) {
    // Read before the release, which ends the state this asks about.
    bool captured = HasMouseCapture();
    if (captured) LMouseCaptureRelease();
    // A press dragged out of the chip and released there is no click.
    if (captured && x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight() && m_target) m_target->Clicked(*this);
}

void LColorSwatch::Paint(LPaintContext& context) {
    int w = GetWidth(), h = GetHeight();
    LRGBColor fill = m_colour;
    if (IsViewDisabled()) {
        fill = LRGBColor::FromBytes(236, 236, 236);
        if (GetView()) GetView()->GetWindowBackgroundColor(&fill);
    }
    // Only each channel's high byte is shown.
    context.FillRect(LGuiSolidBrush(LGuiColorAlpha::FromBytes(fill.red >> 8, fill.green >> 8, fill.blue >> 8)), 0, 0,
                     float(w), float(h));
    context.SetStrokeColor(LGuiColorAlpha{m_frame, 255});
    context.SetStrokeWidth(1);
    // The half-pixel offsets put each 1-wide stroke on whole pixels: a chip 20 wide has its outer
    // frame from 0.5 to 19.5 and the inner from 1.5 to 18.5.
    context.StrokeRect(0.5f, 0.5f, float(w - 1), float(h - 1));
    context.StrokeRect(1.5f, 1.5f, float(w - 3), float(h - 3));
}

bool LColorSwatchButton::Attach(LWindow* window, int id) {
    SetClickTarget(this);
    return LColorSwatch::Attach(window, id);
}

bool LColorSwatchButton::PickColor() {
    if (IsViewDisabled()) return false;
    // The chooser edits a copy, so a cancelled pick leaves the shown colour alone.
    LRGBColor colour = m_colour;
    if (!ColorSwatchChoose(colour, GetWindow())) return false;
    SetColor(colour);
    return true;
}
