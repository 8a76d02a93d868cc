#include "framework/platform/LPaintFocusRing.h"

#include "framework/platform/LPaintContext.h"

LRGBColor LGuiKeyboardFocusColor() { return LRGBColor::FromBytes(0x35, 0x84, 0xE4); }

void LPaintFocusRing(LPaintContext* context, int x, int y, int width, int height) {
    if (!context || width == 0 || height == 0) return;
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    context->SaveGState();
    context->SetStrokeColor(LGuiColorAlpha{LGuiKeyboardFocusColor(), 255});
    context->SetStrokeWidth(1.0f);
    // Half-pixel offsets put the line on whole pixels.
    context->StrokeRect(x + 0.5f, y + 0.5f, float(width - 1), float(height - 1));
    context->RestoreGState();
}
