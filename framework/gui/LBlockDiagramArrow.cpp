/*
 * Collects points in diagram units and, on drawing, turns them into view pixels through the panel,
 * strokes the line and puts the head on its last segment.
 */
#include "framework/gui/LBlockDiagramArrow.h"

#include "framework/gui/LBlockDiagramPanel.h"
#include "framework/platform/LGuiDraw.h"
#include "framework/platform/LGuiPath.h"

bool LBlockDiagramArrow::AddPoint(float px, float py) {
    if (count >= uint64_t(kMaxPoints)) return false;
    points[count++] = {px, py};
    return true;
}

void LBlockDiagramArrow::Draw(LPaintContext& context, float originX, float originY) const {
    if (count < 2 || !panel) return;
    LGuiPoint pixels[kMaxPoints];
    for (uint64_t i = 0; i < count; i++)
        pixels[i] = {panel->ToPixels(points[i].x) - originX, panel->ToPixels(points[i].y) - originY};
    float w = panel->ToPixels(lineWidth);
    LGuiStrokePolyline(&context, color, pixels, int(count), w);
    // The last two points give the head its direction, which is why fewer than two points draw
    // nothing.
    const LGuiPoint& a = pixels[count - 2];
    const LGuiPoint& b = pixels[count - 1];
    LGuiFillArrow(&context, color, false, true, a.x, a.y, b.x, b.y, w * 0.5f, 5.0f);
}
