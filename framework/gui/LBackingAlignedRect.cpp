/*
 * Rounds both edges of each axis and takes the size from their difference, so rectangles sharing
 * an edge still meet after alignment.
 */
#include "framework/gui/LBackingAlignedRect.h"

#include <cmath>

void LBackingAlignedRect(float scale, double& x, double& y, double& width, double& height) {
    if (scale <= 0) scale = 1;
    double left = std::round(x * scale) / scale, top = std::round(y * scale) / scale;
    double right = std::round((x + width) * scale) / scale, bottom = std::round((y + height) * scale) / scale;
    x = left;
    y = top;
    width = right - left;
    height = bottom - top;
}
