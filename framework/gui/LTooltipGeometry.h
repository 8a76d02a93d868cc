#pragma once
// Where a tip panel goes: its eight placements around an anchor with the arrow each
// one uses, the size the arrow adds, the choice of a placement that keeps the tip on
// the screen, and the conversion from global pixels (origin top left of the main
// screen, y down) to screen points with y growing upwards. Pure functions over a list
// of screens, so the rules hold the same on any display set-up.

struct LTipRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct LTipScreen {
    LTipRect frame;     // points, y up, the main screen at the origin
    float scale = 1;    // device pixels per point
};

// Arrow sides: 0 none, 1 top, 2 top right, 3 top left, 4 bottom, 5 bottom right,
// 6 bottom left, 7 left, 8 right. Places 0..7 as LTooltipPlaceOffset gives them.
int LTooltipArrowSideFor(int place);
// The offset of the tip's origin from the anchor for a tip of w x h (y up); any other
// place gives (0, 0).
void LTooltipPlaceOffset(int place, float w, float h, float* dx, float* dy);
// The size of a tip whose text area with margins is w x h, with the arrow of side.
void LTooltipSizeWithArrow(int side, float w, float h, float arrow, float* outW, float* outH);

// A laid-out tip: its text area with margins (w x h) and arrow size.
struct LTooltipShape {
    float width = 0, height = 0, arrow = 0;
};

// The rectangle the tip takes at anchor in place (y up).
LTipRect LTooltipFrameAt(const LTooltipShape& shape, float anchorX, float anchorY, int place);
bool LTooltipFits(const LTooltipShape& shape, float anchorX, float anchorY, int place, const LTipRect& mainScreen);

struct LTooltipPlacement {
    float anchorX = 0, anchorY = 0;
    int place = 0;
};

// A tip belongs to a window (its frame in screen points, y up; null for none): it stands
// inside the part of the window on the main screen wherever one of its places fits
// there, and only otherwise (a tip larger than the window) anywhere on the main screen.
// At a point: the current place when it fits, else the first of 0..5 that fits, else 0.
int LTooltipChoosePlaceAtPoint(const LTooltipShape& shape, float anchorX, float anchorY, int currentPlace,
                               const LTipRect& mainScreen, const LTipRect* window = nullptr);
// At a control whose rectangle is q (screen points, y up): under it, over it, to its
// left, to its right, else at its centre as at a point. Within the window, under or over
// it may lean to either side of the control's middle before the tip goes beside it.
LTooltipPlacement LTooltipChoosePlaceAtControl(const LTooltipShape& shape, const LTipRect& q,
                                               const LTipRect& mainScreen, const LTipRect* window = nullptr);

// Global pixels to screen points (y up). The first screen is the main one. Sets
// *screenIndex to the screen the result lies on (-1 without screens).
LTipRect LCocoaPixelRectToScreenRect(const LTipRect& pixels, const LTipScreen* screens, int count,
                                     int* screenIndex = nullptr);
