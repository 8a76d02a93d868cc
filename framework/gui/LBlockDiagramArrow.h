#pragma once
// A polyline of up to ten points in diagram units with an arrow head at its end.
#include <cstdint>

#include "framework/platform/LRGBColor.h"

class LBlockDiagramPanel;
class LPaintContext;

class LBlockDiagramArrow {
public:
    static constexpr int kMaxPoints = 10;
    explicit LBlockDiagramArrow(LBlockDiagramPanel* owner = nullptr) : panel(owner) {}

    // false, and nothing changes, when the arrow is full.
    bool AddPoint(float px, float py);
    void Draw(LPaintContext& context, float originX, float originY) const;

    LBlockDiagramArrow* next = nullptr;
    struct Point {
        float x, y;
    } points[kMaxPoints] = {};
    uint64_t count = 0;
    LRGBColor color;
    float lineWidth = 1.0f;
    LBlockDiagramPanel* panel = nullptr;
};
