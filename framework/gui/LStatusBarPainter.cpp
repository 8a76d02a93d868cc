/*
 * Draws the parts of a status bar and hands mouse and size events to the bar, which owns the
 * state. Paint fills the background, adds the top line, then walks the parts from the left,
 * drawing icon and text of those that meet the area being painted. The font is sized in pixels for
 * the window's scale, so it is made again when that scale changes.
 */
#include "framework/gui/LStatusBarPainter.h"

#include "framework/platform/LGuiBrush.h"
#include "framework/gui/LStatusBar.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LPaintContext.h"

namespace {
// The top line of an active window's bar, of an inactive one's, and the part texts.
constexpr LGuiColorAlpha kLineActive = LGuiColorAlpha::FromBytes(128, 128, 128);
constexpr LGuiColorAlpha kLineInactive = LGuiColorAlpha::FromBytes(170, 170, 170);
constexpr LGuiColorAlpha kBackground = LGuiColorAlpha::FromBytes(200, 200, 200);
constexpr LGuiColorAlpha kText = LGuiColorAlpha::FromBytes(0, 0, 0);
}  // namespace

void LStatusBarPainter::CreateFont() {
    LWindow* window = GetWindow();
    float scale = window ? window->GetBackingScale() : 1.0f;
    m_font.Create(nullptr, false, false, 0, kSystemFontSize * scale);
}

void LStatusBarPainter::OnMouseLeave() { m_bar->HideTip(); }

void LStatusBarPainter::OnMouseMove(int x, int y) { m_bar->ShowTipAt(x); }

void LStatusBarPainter::OnLButtonUp(int x, int y) { m_bar->OnClick(x); }

void LStatusBarPainter::OnRButtonDown(int x, int y) { m_bar->OnRightClick(x); }

// The indicator's position is worked out from the bar's rectangle, so it has to be placed again
// after a resize.
void LStatusBarPainter::OnSize() { m_bar->LayoutParts(); }

void LStatusBarPainter::OnBackingScaleChanged(double scale) {
    if (GetWindow()) CreateFont();
}

void LStatusBarPainter::Paint(LPaintContext& context) {
    LWindow* window = GetWindow();
    if (!window || !window->IsControlShown(kControlIdStatusBar)) return;
    const bool active = window->IsActive();
    const float areaX = context.rectX, areaY = context.rectY;
    const float areaW = context.rectWidth, areaH = context.rectHeight;
    // A partial repaint of an active bar is followed by a whole one so the parts stay
    // in step with each other.
    if (active && int(areaX) != 0) Invalidate();

    context.FillRect(LGuiSolidBrush(kBackground), areaX, areaY, areaW, areaH);
    // The line lies in pixel row 0, so an area that starts lower leaves it alone.
    if (int(areaY) == 0)
        context.FillRect(LGuiSolidBrush(active ? kLineActive : kLineInactive), areaX, 0, areaW, 1);

    // The context belongs to the caller, so its colour and font are kept here and put back after
    // the loop.
    const LGuiColorAlpha savedColour = context.textColor;
    const LGuiFont savedFont = context.font;
    context.textColor = kText;
    if (m_font.HasFont()) context.font = m_font;

    const float charW = window->GetCharWidthPx(), charH = window->GetCharHeightPx();
    const float scale = window->GetBackingScale();
    const int y = int(charH * 0.42f + 0.5f);
    const int iconSize = int(16 * scale);
    // Adding 0.5 before truncating rounds to the nearest pixel: a character width of 8 gives 10.5,
    // so the inset is 10.
    const int inset = int(charW * 1.25f + 0.5f);
    const bool hasIndicator = window->HasControl(LStatusBar::kIndicatorControlId);
    int64_t left = 0;
    for (int i = 0; i < m_bar->GetPartCount(); ++i) {
        const LStatusBarPart& part = m_bar->GetPart(i);
        int64_t x = left + inset;
        // A part that ends left of the area is not drawn, but its width still counts, or the parts
        // after it would shift left.
        if (x + int64_t(part.width) < int64_t(areaX)) {
            left += part.width;
            continue;
        }
        // Parts only go rightwards, so the first one that starts beyond the area ends the loop.
        if (x > int64_t(areaX + areaW)) break;
        // x is worked out afresh from left for each part, so this shift does not add up from part
        // to part.
        if (hasIndicator) x = int64_t(float(x) + 12 * scale);
        if (part.icon) {
            int w = 0, h = 0;
            part.icon->GetSize(w, h);
            part.icon->Draw(&context, 1.0f, LBoundingBox2T<float>{float(x), float(y), float(x + iconSize), float(y + iconSize)},
                            LBoundingBox2T<float>{0, 0, float(w), float(h)});
            // Text starts after the icon and a gap: at scale 2 with characters 14 wide, that is 32
            // + 10 = 42 pixels further right.
            x += iconSize + int(charW * 0.7f + 0.5f);
        }
        const int64_t textWidth = int64_t(part.width) - inset;
        // A part no wider than the inset has no room for text and shows at most its icon.
        if (textWidth > 0)
            context.DrawTextF(part.text, kTextAlignLeft, kTextAlignTop, 0, kTextBreakTruncateTail, float(x), float(y),
                              float(textWidth), float(GetHeight()), false);
        left += part.width;
    }
    context.font = savedFont;
    context.textColor = savedColour;
}
