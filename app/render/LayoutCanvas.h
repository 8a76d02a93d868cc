#pragma once
// The surface every document layout routine draws on. The PDF, print, preview and
// thumbnail renderers hand the same routines a different canvas, so each layout is
// written once. Coordinates are canvas units, y growing downwards from the page top.
// Alignment codes here are the paint context's (0 left, 1 centre, 2 right).
#include <cstdint>

#include "framework/platform/LGuiColorAlpha.h"

class LGuiImage;

struct LayoutFont {
    float size = 12;
    // A size made fractional by a factor (a title at 1.75 times), before the PDF
    // family rounded it into size; 0 when size is exact. The print family scales this
    // one, so the height is rounded once.
    float exactSize = 0;
    int weight = 400;
    bool italic = false;
    char face[260] = "Helvetica";
};

// The switches that tell the print family from the PDF family; one set of layout
// routines serves both. The PDF family (the default) draws at 72 units per inch with
// template point sizes as they stand, shifts every page by half a unit and draws texts
// in band-styled boxes one ")" width right when they end in a parenthesised remark.
// The print family begins and ends pages through the printer or preview canvas with no
// half-unit shift, builds fonts at round(size x scale) units (halves away from zero),
// takes int(origin x scale) of the printable-area origin off the page box and off the x
// of blocks positioned from the paper's edge, and draws band texts plainly.
struct LayoutFamily {
    bool print = false;
    double scale = 1.0;  // units per inch / 72
    int originX = 0;     // printable-area origin inside the paper, points
    int originY = 0;
    int paperHeight = 0;  // points; 0 when unknown (the margins are then taken as equal)
};

class LayoutCanvas {
public:
    virtual ~LayoutCanvas() = default;

    const LayoutFamily& Family() const { return m_family; }
    void SetFamily(const LayoutFamily& family) { m_family = family; }

    virtual float UnitsPerInch() const = 0;
    virtual float PageWidth() const = 0;
    virtual float PageHeight() const = 0;

    // Pages: false when the target makes no pages or has no open page.
    virtual bool BeginPage() = 0;
    virtual bool EndPage() = 0;

    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void Translate(float tx, float ty) = 0;

    virtual void FillRect(const LGuiColorAlpha& colour, float x, float y, float width, float height) = 0;
    virtual void SetStrokeColor(const LGuiColorAlpha& colour) = 0;
    virtual void SetStrokeWidth(float width) = 0;
    virtual void SetSolidLine() = 0;
    virtual void StrokeRect(float x, float y, float width, float height) = 0;
    // A straight line in the stroke colour and width, from point to point.
    virtual void DrawLine(float x0, float y0, float x1, float y1) = 0;

    virtual void SetFont(const LayoutFont& font) = 0;
    virtual const LayoutFont& GetFont() const = 0;
    virtual void SetTextColor(const LGuiColorAlpha& colour) = 0;
    // Top-aligned text in the box; wrap breaks at words.
    virtual void DrawText(const char* text, float x, float y, float width, float height, int align, bool wrap) = 0;
    // Size of the text in the current font; a width of 0 measures on one line.
    virtual void MeasureText(const char* text, float width, float* outWidth, float* outHeight) = 0;

    virtual void DrawImage(const LGuiImage& image, float x, float y, float width, float height) = 0;

private:
    LayoutFamily m_family;
};

// Font height of the print family: size x scale rounded, halves away from zero; the
// PDF family keeps the size.
float LayoutFamilyFontSize(const LayoutFamily& family, const LayoutFont& font);
// int(origin x scale): what a position measured from the paper's edge loses on a printer.
inline int LayoutOriginOffsetX(const LayoutCanvas* canvas) {
    return int(canvas->Family().originX * canvas->Family().scale);
}
inline int LayoutOriginOffsetY(const LayoutCanvas* canvas) {
    return int(canvas->Family().originY * canvas->Family().scale);
}
// Canvas y of the paper's bottom edge: a printer's canvas begins at its printable origin
// and ends at the printable area's bottom, short of the paper by its bottom margin.
inline int LayoutPaperBottom(const LayoutCanvas* canvas) {
    const LayoutFamily& family = canvas->Family();
    if (family.paperHeight > 0) return int(family.paperHeight * family.scale) - LayoutOriginOffsetY(canvas);
    return int(canvas->PageHeight()) + LayoutOriginOffsetY(canvas);
}

// Truncated units of an inch length: every product on its own.
inline int InchToUnits(const LayoutCanvas* canvas, double inches) {
    return int(double(canvas->UnitsPerInch()) * inches);
}
