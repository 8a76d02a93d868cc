#pragma once
// Fonts and colours of the explorer bar: a bold title font, the link font and a
// variant, and the top and bottom colours of the background gradient.
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LRGBColor.h"

class LEBThemeManager {
public:
    LEBThemeManager();

    LGuiFont titleFont;
    LGuiFont linkFont;
    LGuiFont linkFontVariant;
    LRGBColor gradientTop;
    LRGBColor gradientBottom;
};
