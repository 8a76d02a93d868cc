#pragma once
// Shapes added to paths (rounded rectangles, arrows) and the small drawing routines
// built on them. Colours use the high byte of each channel.
#include <cstdint>

#include "framework/platform/LRGBColor.h"

class LGuiPath;
class LPaintContext;
struct LGuiPoint;
class LGuiCocoaImage;

// Outline of a rectangle whose flagged corners are rounded with the radius.
void LGuiDrawRoundedRect(LGuiPath* path, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight, float x,
                         float y, float width, float height, float radius);
// A thick line from (x0, y0) to (x1, y1) with optional arrow heads, as one polygon;
// the heads are halfWidth x headFactor wide and long.
void LGuiDrawArrow(LGuiPath* path, bool arrowAtStart, bool arrowAtEnd, float x0, float y0, float x1, float y1,
                   float halfWidth, float headFactor);

void LGuiFillRoundedRect(LPaintContext* context, const LRGBColor& colour, bool topLeft, bool topRight,
                         bool bottomLeft, bool bottomRight, float x, float y, float width, float height, float radius);
void LGuiFillRoundedRectWithShadow(LPaintContext* context, const LRGBColor& colour, int x, int y, int width,
                                   int height, int shadowSize, int radius);
void LGuiDrawSoftShadow(LPaintContext* context, const LRGBColor& colour, int x, int y, int width, int height,
                        int shadowSize);
void LGuiStrokePolyline(LPaintContext* context, const LRGBColor& colour, const LGuiPoint* points, int count,
                        float lineWidth);
void LGuiFillArrow(LPaintContext* context, const LRGBColor& colour, bool headAtStart, bool headAtEnd, float x0,
                   float y0, float x1, float y1, float halfWidth, float headSize);
// The whole image into the rectangle at whole pixels, at alpha (not times the context's
// alpha, which is left as it was).
void LGuiDrawImageAlpha(LPaintContext* context, const LGuiCocoaImage& image, float x, float y, float width,
                        float height, float alpha);
