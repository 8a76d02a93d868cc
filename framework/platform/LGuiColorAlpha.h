#pragma once
// An LRGBColor with an opacity byte (255 = opaque).
#include "framework/platform/LRGBColor.h"

struct LGuiColorAlpha {
    LRGBColor rgb;
    uint8_t alpha = 255;

    static constexpr LGuiColorAlpha FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return LGuiColorAlpha{LRGBColor::FromBytes(r, g, b), a};
    }
};
