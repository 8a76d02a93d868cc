#pragma once
// Measures and draws the texts of one paint context with Pango: font, colours,
// underline, strike-out and outline from the context, layout from an
// LDrawTextFormat. Each paint context owns its own manager, and the layouts it uses
// are its own or lent to it alone, so no text state is used on two threads at once.
// Documents measure a text and then draw it, and repeat the same cell texts row after
// row and document after document; shaping is most of a page's cost, so the layouts
// made are kept (by text, font and layout options) in the paint context's
// LKeptLayouts and a kept one is handed back while the Pango context is unchanged.
#include "framework/platform/LBoundingBox2T.h"
#include "framework/platform/LDrawTextFormat.h"

class LPaintContext;
typedef struct _PangoLayout PangoLayout;

class LTextLayoutManager {
public:
    explicit LTextLayoutManager(LPaintContext* context);
    LTextLayoutManager(const LTextLayoutManager&) = delete;
    LTextLayoutManager& operator=(const LTextLayoutManager&) = delete;

    // Width and height the text takes in the box (an empty box is unbounded).
    void Measure(const char* text, const LDrawTextFormat& format, const LBoundingBox2T<float>& box, double* width,
                 double* height);
    void Draw(const char* text, const LDrawTextFormat& format, const LBoundingBox2T<float>& box, bool transparent);

private:
    // Sets text, font and layout options; answers whether Pango positions the lines
    // itself (a layout width is set) or Draw must align each line in the box.
    bool Prepare(const char* text, const LDrawTextFormat& format, double boxWidth, double boxHeight, bool bounded);
    void MeasurePrepared(double* width, double* height);

    LPaintContext* m_context;
    PangoLayout* m_layout = nullptr;  // the prepared layout, kept by the paint context's set
};
