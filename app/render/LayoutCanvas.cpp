/*
 * Scales a font size to a whole number, halves away from zero: 11 x 1.5 = 16.5 gives 17.
 */
#include "app/render/LayoutCanvas.h"

#include <cmath>

float ScaledFontSize(float size, double scale) {
    double x = double(size) * scale;
    return float(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}
