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
    int weight = 400;
    bool italic = false;
    char face[260] = "Helvetica";
};

// What the printer family of pages (printers, previews, template thumbnails) does
// differently from PDF pages, kept on the canvas so that every section drawer sees it:
// font heights are round(size x fontScale), halves away from zero; the printable-area
// origin, int(origin x fontScale), comes off the page box and off the x (not the y) of
// blocks placed at fixed positions; texts that PDF pages move right by a closing
// parenthesis are drawn plainly. PDF pages keep the defaults.
struct LayoutFlavour {
    double fontScale = 1.0;
    int originX = 0;
    int originY = 0;
    bool plainText = false;
};

class LayoutCanvas {
public:
    virtual ~LayoutCanvas() = default;

    virtual float UnitsPerInch() const = 0;
    virtual float PageWidth() const = 0;
    virtual float PageHeight() const = 0;

    // Pages: false when the target makes no pages or has no open page.
    virtual bool BeginPage() = 0;
    virtual bool EndPage() = 0;
    virtual int OpenPages() const = 0;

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

    // Makes font current with the flavour's scale applied; GetFont gives it unscaled,
    // so a drawer can put back what it found.
    void SetFont(const LayoutFont& font);
    const LayoutFont& GetFont() const { return m_requestedFont; }
    virtual void SetTextColor(const LGuiColorAlpha& colour) = 0;
    // Top-aligned text in the box; wrap breaks at words.
    virtual void DrawText(const char* text, float x, float y, float width, float height, int align, bool wrap) = 0;
    // Size of the text in the current font; a width of 0 measures on one line.
    virtual void MeasureText(const char* text, float width, float* outWidth, float* outHeight) = 0;

    virtual void DrawImage(const LGuiImage& image, float x, float y, float width, float height) = 0;

    LayoutFlavour flavour;

protected:
    // The font as it is to be drawn and measured.
    virtual void ApplyFont(const LayoutFont& font) = 0;

private:
    LayoutFont m_requestedFont;
};

// round(size x scale) with halves away from zero; the size itself at scale 1.
float ScaledFontSize(float size, double scale);

inline void LayoutCanvas::SetFont(const LayoutFont& font) {
    m_requestedFont = font;
    if (flavour.fontScale == 1.0) {
        ApplyFont(font);
        return;
    }
    LayoutFont scaled = font;
    scaled.size = ScaledFontSize(font.size, flavour.fontScale);
    ApplyFont(scaled);
}

// The printable-area origin in canvas units, as positions lose it.
inline int PrintableOriginX(const LayoutCanvas* canvas) {
    return int(canvas->flavour.originX * canvas->flavour.fontScale);
}
inline int PrintableOriginY(const LayoutCanvas* canvas) {
    return int(canvas->flavour.originY * canvas->flavour.fontScale);
}

// Truncated units of an inch length: every product on its own.
inline int InchToUnits(const LayoutCanvas* canvas, double inches) {
    return int(double(canvas->UnitsPerInch()) * inches);
}
