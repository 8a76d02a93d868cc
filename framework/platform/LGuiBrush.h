#pragma once
// Brushes that fill rectangles, ellipses and paths: a solid colour, or a linear or
// radial gradient of up to 20 stops. A brush of another kind draws nothing.
#include <cstdint>

#include "framework/platform/LGuiColorAlpha.h"

enum : int {
    kBrushSolid = 0,
    kBrushLinearGradient = 1,
    kBrushRadialGradient = 2,
    kBrushPattern = 3,
};

constexpr int kBrushMaxStops = 20;

class LGuiBrush {
public:
    explicit LGuiBrush(int kind_, LGuiColorAlpha colour_ = {}) : kind(kind_), colour(colour_) {}
    virtual ~LGuiBrush() = default;

    int kind;
    LGuiColorAlpha colour;
};

class LGuiSolidBrush : public LGuiBrush {
public:
    explicit LGuiSolidBrush(LGuiColorAlpha colour_ = {}) : LGuiBrush(kBrushSolid, colour_) {}
};

// Stops at positions 0..1 in the order added; a 21st stop is dropped.
class LGuiGradientBrush : public LGuiBrush {
public:
    using LGuiBrush::LGuiBrush;
    bool AddStop(LGuiColorAlpha stopColour, float position) {
        if (stopCount >= kBrushMaxStops) return false;
        stops[stopCount] = stopColour;
        positions[stopCount] = position;
        stopCount++;
        return true;
    }

    LGuiColorAlpha stops[kBrushMaxStops];
    float positions[kBrushMaxStops + 1] = {};
    int64_t stopCount = 0;
};

// Axis from (x0, y0) to (x1, y1), extended at both ends.
class LGuiLinearGradientBrush : public LGuiGradientBrush {
public:
    LGuiLinearGradientBrush(float x0_, float y0_, float x1_, float y1_)
        : LGuiGradientBrush(kBrushLinearGradient), x0(x0_), y0(y0_), x1(x1_), y1(y1_) {}
    float x0, y0, x1, y1;
};

// Ellipse around (cx, cy) with radii rx, ry: position 0 is the rim, 1 the centre.
class LGuiRadialGradientBrush : public LGuiGradientBrush {
public:
    LGuiRadialGradientBrush(float cx_, float cy_, float rx_, float ry_)
        : LGuiGradientBrush(kBrushRadialGradient), cx(cx_), cy(cy_), rx(rx_), ry(ry_) {}
    float cx, cy;
    float unused0 = 0, unused1 = 0;
    float rx, ry;
};
