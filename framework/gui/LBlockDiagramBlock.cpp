/*
 * Paints one box and answers whether a point lies on it, both from the same diagram position
 * scaled by the panel and shifted by the origin passed in. Drawing goes from back to front: frame
 * with its shadow, caption, then icon, whose place depends on the caption's measured height.
 * Without panel set nothing is drawn and no point hits.
 */
#include "framework/gui/LBlockDiagramBlock.h"

#include <cmath>

#include "framework/core/LUtf.h"
#include "framework/gui/LBlockDiagramPanel.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LGuiDraw.h"
#include "framework/platform/LGuiIcon.h"
#include "framework/platform/LPaintContext.h"

void LBlockDiagramBlock::SetCaption(const char* utf8) { LTextCopyUtf8(caption, utf8 ? utf8 : "", sizeof caption); }

void LBlockDiagramBlock::SetTooltip(const char* utf8) { LTextCopyUtf8(tooltip, utf8 ? utf8 : "", sizeof tooltip); }

// The rectangle is the full width and height, so the strip that Draw leaves to a shadow counts as
// a hit too.
bool LBlockDiagramBlock::HitTest(int px, int py, float originX, float originY) const {
    if (!panel) return false;
    float left = panel->ToPixels(x) - originX, top = panel->ToPixels(y) - originY;
    float right = left + panel->ToPixels(width), bottom = top + panel->ToPixels(height);
    return px >= left && px <= right && py >= top && py <= bottom;
}

void LBlockDiagramBlock::Draw(LPaintContext& context, LBlockDiagramPanel* owner, float originX,
                              float originY) const {
    if (width <= 0 || height <= 0 || !panel || !owner) return;
    float px = owner->ToPixels(x) - originX, py = owner->ToPixels(y) - originY;
    float w = owner->ToPixels(width), h = owner->ToPixels(height);
    float iconW = owner->ToPixels(iconWidth), iconH = owner->ToPixels(iconHeight);
    // Radius and shadow come from the full size, before the shadow's share is taken off: 100 by 60
    // pixels gives r = 8 and, for styles above 1, s = 4 and a body of 96 by 56.
    float r = (w + h) / 20;
    float s = style > 1 ? 0.5f * r : 0;
    w -= s;
    h -= s;
    const LRGBColor& fill = hover ? hoverColor : fillColor;
    auto flat = [&](const LRGBColor& colour, float fx, float fy) {
        context.FillRect(LGuiSolidBrush(LGuiColorAlpha{colour, 255}), fx, fy, w, h);
    };
    auto rounded = [&](const LRGBColor& colour, float fx, float fy) {
        LGuiFillRoundedRect(&context, colour, true, true, true, true, fx, fy, w, h, r);
    };
    // Dimmed wins over style and hover: a flat box without shadow, though still reduced by s for
    // styles above 1.
    if (dimmed) {
        flat(dimmedColor, px, py);
    } else {
        switch (style) {
        case 0: flat(fill, px, py); break;
        case 1: rounded(fill, px, py); break;
        case 2:
            LGuiDrawSoftShadow(&context, hoverColor, int(px), int(py), int(w), int(h), int(s));
            flat(fill, px, py);
            break;
        case 3:
            LGuiFillRoundedRectWithShadow(&context, hoverColor, int(px), int(py), int(w), int(h), int(s), int(r));
            rounded(fill, px, py);
            break;
        case 4:
            flat(hoverColor, px + s, py + s);
            flat(fill, px, py);
            break;
        case 5:
            rounded(hoverColor, px + s, py + s);
            rounded(fill, px, py);
            break;
        default: break;
        }
    }
    int captionHeight = 0;
    if (caption[0]) {
        LGuiFont saved(context.font);
        LGuiColorAlpha savedColour = context.textColor;
        context.font = owner->GetCaptionFont();
        context.textColor = dimmed ? LGuiColorAlpha::FromBytes(0x80, 0x80, 0x80) : LGuiColorAlpha{captionColor, 255};
        LDrawTextFormat format;
        format.wrap = 1;
        // A caption longer than its block goes on to the next line (Japanese breaks
        // between characters) instead of running past the block's edge.
        format.lineBreak = kTextBreakWord;
        // The first pass finds how wide the wrapped text is within the box less 10 pixels, the
        // second its height at that width. Rounding up keeps a lost fraction from forcing another
        // line break.
        float mw = 0, mh = 0;
        context.MeasureText(&mw, &mh, caption, LBoundingBox2T<float>{0, 0, float(int(w) - 10), 1e6f}, format);
        int W = int(std::ceil(mw));
        context.MeasureText(&mw, &mh, caption, LBoundingBox2T<float>{0, 0, float(W), 1e6f}, format);
        int H = int(std::ceil(mh));
        captionHeight = H;
        // With h = 56 and H = 20 the caption starts 6 pixels down at the top, 18 in the middle and
        // 30 at the bottom.
        int offset = captionPlacement == 0 ? 6 : captionPlacement == 1 ? (int(h) - H) / 2 : int(h) - 6 - H;
        context.DrawTextF(caption, 0, 0, 1, kTextBreakWord, float(int(px) + 5), float(int(py) + offset), float(W), float(H),
                          true);
        context.font = saved;
        context.textColor = savedColour;
    }
    // Icon and caption height are centred as one stack: h = 56, caption 20 and icon 16 put the
    // icon 10 pixels down.
    if (iconH > 0 && iconId >= 1) {
        LGuiIcon icon;
        if (icon.LoadById(iconId))
            LGuiDrawImageAlpha(&context, icon.image, px + (w - iconW) * 0.5f,
                               py + (h - (float(captionHeight) + iconH)) * 0.5f, iconW, iconH, 1.0f);
    }
}
