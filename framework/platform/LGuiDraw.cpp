/*
 * Builds outlines of rounded rectangles and arrows, and paints these and other simple shapes on a
 * paint context. The outline functions append to the caller's path and draw nothing; the filling
 * functions build a temporary path with them and hand it over with a solid brush. Routines that
 * change the context's stroke settings or alpha put the earlier state back before they return.
 */
#include "framework/platform/LGuiDraw.h"

#include <cmath>

#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LGuiPath.h"
#include "framework/platform/LPaintContext.h"

void LGuiDrawRoundedRect(LGuiPath* path, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight, float x,
                         float y, float w, float h, float r) {
    float d = 2 * r;
    // The outline runs clockwise from the top left, with y pointing down. A rounded corner
    // shortens both its edges by r and fills the gap with a quarter circle: for x 0, w 100 and r
    // 10 the top edge runs from 10 to 90, and the arc's box spans 80 to 100. With all corners
    // rounded, r must not exceed half the shorter side, or edges run backwards.
    path->AddLine(topLeft ? x + r : x, y, topRight ? x + w - r : x + w, y);
    if (topRight) path->AddArc(x + w - d, y, d, d, -90, 90);
    path->AddLine(x + w, topRight ? y + r : y, x + w, bottomRight ? y + h - r : y + h);
    if (bottomRight) path->AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path->AddLine(bottomRight ? x + w - r : x + w, y + h, bottomLeft ? x + r : x, y + h);
    if (bottomLeft) path->AddArc(x, y + h - d, d, d, 90, 90);
    path->AddLine(x, bottomLeft ? y + h - r : y + h, x, topLeft ? y + r : y);
    if (topLeft) path->AddArc(x, y, d, d, 180, 90);
}

void LGuiDrawArrow(LGuiPath* path, bool arrowAtStart, bool arrowAtEnd, float x0, float y0, float x1, float y1,
                   float halfWidth, float headFactor) {
    float length = std::hypot(x1 - x0, y1 - y0);
    // m is both the length of a head and its reach to either side of the axis: halfWidth 2 and
    // headFactor 3 give a head 6 long and 12 across.
    float h = halfWidth, m = halfWidth * headFactor;
    // A head takes five points and a plain end two, so the polygon has 4, 7 or 10 points. They are
    // laid out along the x axis from the origin, then turned into place.
    LGuiPoint local[10];
    int n = 0;
    if (arrowAtStart) {
        local[n++] = {m, h};
        local[n++] = {m, m};
        local[n++] = {0, 0};
        local[n++] = {m, -m};
        local[n++] = {m, -h};
    } else {
        local[n++] = {0, h};
        local[n++] = {0, -h};
    }
    if (arrowAtEnd) {
        // This end lists its points from the negative side to the positive, the reverse of the
        // start, so that the outline goes round the shape without crossing itself.
        local[n++] = {length - m, -h};
        local[n++] = {length - m, -m};
        local[n++] = {length, 0};
        local[n++] = {length - m, m};
        local[n++] = {length - m, h};
    } else {
        local[n++] = {length, -h};
        local[n++] = {length, h};
    }
    // For a line from (10, 10) to (10, 30) the angle is 90 degrees, and the local tip (20, 0)
    // lands on (10, 30). Equal end points give angle 0, with no division by the length.
    float angle = std::atan2(y1 - y0, x1 - x0);
    float c = std::cos(angle), s = std::sin(angle);
    LGuiPoint points[10];
    for (int i = 0; i < n; i++)
        points[i] = {x0 + local[i].x * c - local[i].y * s, y0 + local[i].x * s + local[i].y * c};
    path->AddPolyline(points, uint64_t(n));
}

void LGuiFillRoundedRect(LPaintContext* context, const LRGBColor& colour, bool topLeft, bool topRight,
                         bool bottomLeft, bool bottomRight, float x, float y, float width, float height, float radius) {
    LGuiPath path;
    LGuiDrawRoundedRect(&path, topLeft, topRight, bottomLeft, bottomRight, x, y, width, height, radius);
    context->FillPath(LGuiSolidBrush(LGuiColorAlpha{colour, 255}), path);
}

// cairo has no shadow state: the shadow is the same shape, offset down and to the
// right, drawn first.
void LGuiFillRoundedRectWithShadow(LPaintContext* context, const LRGBColor& colour, int x, int y, int width,
                                   int height, int shadowSize, int radius) {
    // Without a saved state nothing is drawn, which keeps the restore at the end paired with a
    // save.
    if (!context->SaveGState()) return;
    LGuiPath shadow;
    LGuiDrawRoundedRect(&shadow, true, true, true, true, float(x + shadowSize), float(y + shadowSize), float(width),
                        float(height), float(radius));
    // 128 of 255 is about half opaque. The shadow has the shape's own colour, and the opaque fill
    // that follows covers the overlap.
    context->FillPath(LGuiSolidBrush(LGuiColorAlpha{colour, 128}), shadow);
    LGuiFillRoundedRect(context, colour, true, true, true, true, float(x), float(y), float(width), float(height),
                        float(radius));
    context->RestoreGState();
}

void LGuiDrawSoftShadow(LPaintContext* context, const LRGBColor& colour, int x, int y, int w, int h, int s) {
    // The shadow lies below and to the right. For a 100 x 50 box at the origin with s 8, the
    // bottom strip starts at x 8 and the right strip at y 8; corner pieces at (0, 50), (100, 0)
    // and (100, 50) complete it.
    context->FillVerticalGradient(colour, true, float(x + s), float(y + h), float(w - s), float(s));
    context->FillHorizontalGradient(colour, true, float(x + w), float(y + s), float(s), float(h - s));
    context->FillCornerGradient(colour, kCornerTopLeft, x + w, y + h, s);
    context->FillCornerGradient(colour, kCornerTopRight, x, y + h, s);
    context->FillCornerGradient(colour, kCornerBottomLeft, x + w, y, s);
}

void LGuiStrokePolyline(LPaintContext* context, const LRGBColor& colour, const LGuiPoint* points, int count,
                        float lineWidth) {
    if (!points || count < 2) return;
    LGuiPath path;
    for (int i = 1; i < count; i++) {
        // Each segment starts with its own move, so three points give two separate lines rather
        // than one joined one.
        path.AddMove(points[i - 1].x, points[i - 1].y);
        path.AddLineTo(points[i].x, points[i].y);
    }
    if (!context->SaveGState()) return;
    context->SetStrokeColor(LGuiColorAlpha{colour, 255});
    context->SetStrokeWidth(lineWidth);
    context->StrokePath(path);
    context->RestoreGState();
}

void LGuiFillArrow(LPaintContext* context, const LRGBColor& colour, bool headAtStart, bool headAtEnd, float x0,
                   float y0, float x1, float y1, float halfWidth, float headSize) {
    LGuiPath path;
    LGuiDrawArrow(&path, headAtStart, headAtEnd, x0, y0, x1, y1, halfWidth, headSize);
    context->FillPath(LGuiSolidBrush(LGuiColorAlpha{colour, 255}), path);
}

void LGuiDrawImageAlpha(LPaintContext* context, const LGuiCocoaImage& image, float x, float y, float width,
                        float height, float alpha) {
    int w0 = 0, h0 = 0;
    image.GetSize(w0, h0);
    // Position and size are cut to whole numbers separately: x 10.7 with width 20.9 covers 10 to
    // 30, not 31.
    float left = float(int(x)), top = float(int(y));
    float savedAlpha = context->alpha;
    // The opacity goes in through the context while Draw gets 1, so it is applied once.
    context->alpha = alpha;
    image.Draw(context, 1.0f, LBoundingBox2T<float>{left, top, left + float(int(width)), top + float(int(height))},
               LBoundingBox2T<float>{0, 0, float(w0), float(h0)});
    context->alpha = savedAlpha;
}
