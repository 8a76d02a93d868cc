#pragma once
// One box of a block diagram: position and size in diagram units, colours, frame
// style, caption, icon, tool tip and the command a click sends. A plain record the
// panel owns.
#include "framework/platform/LRGBColor.h"

class LBlockDiagramPanel;
class LPaintContext;

class LBlockDiagramBlock {
public:
    LBlockDiagramBlock* next = nullptr;
    float x = 0, y = 0;
    float width = 0, height = 0;
    LRGBColor fillColor;
    // The fill while hovered and the colour of every shadow.
    LRGBColor hoverColor;
    LRGBColor dimmedColor;
    LRGBColor captionColor;
    // 0 flat, 1 rounded, 2 soft shadow, 3 rounded with shadow, 4 flat on an offset
    // copy, 5 rounded on an offset copy; other values draw no frame.
    int style = 0;
    // 0 top, 1 middle, else bottom.
    int captionPlacement = 0;
    int iconId = 0;
    float iconWidth = 0, iconHeight = 0;
    bool hover = false;
    char caption[260] = {};
    char tooltip[260] = {};
    // <= 0: not clickable.
    int command = 0;
    bool dimmed = false;
    LBlockDiagramPanel* panel = nullptr;

    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    // Copies the texts, cut on a character boundary.
    void SetCaption(const char* utf8);
    void SetTooltip(const char* utf8);

    // Draws the box in view pixels (its diagram position less the origin).
    void Draw(LPaintContext& context, LBlockDiagramPanel* owner, float originX, float originY) const;
    // The inclusive hit rectangle in view pixels contains (px, py).
    bool HitTest(int px, int py, float originX, float originY) const;
};
