#include "framework/gui/LEBThemeManager.h"

namespace {
// Colours given as 8-bit values take the high byte of each channel.
LRGBColor Shifted(int r, int g, int b) { return LRGBColor{uint16_t(r * 256), uint16_t(g * 256), uint16_t(b * 256)}; }
}  // namespace

LEBThemeManager::LEBThemeManager()
    : titleFont(13, 700, 0, false, false, nullptr, false), linkFont(14, 400, 0, false, false, nullptr, false),
      linkFontVariant(14, 400, 0, true, true, nullptr, false), gradientTop(Shifted(223, 228, 234)),
      gradientBottom(Shifted(156, 156, 156)) {}
