#pragma once
// Measures and draws the texts of one paint context with Pango: font, colours,
// underline, strike-out and outline from the context, layout from an
// LDrawTextFormat. Each paint context owns its own manager, so no text state is
// shared between threads.
// Documents measure a text and then draw it, and repeat the same cell texts row after
// row; shaping is most of a page's cost, so the manager keeps the last layouts it made
// (a fixed number, by text, font and layout options) and hands a kept one back while
// the Pango context is unchanged.
#include <cstdint>

#include "framework/platform/LBoundingBox2T.h"
#include "framework/platform/LDrawTextFormat.h"

class LPaintContext;
typedef struct _PangoLayout PangoLayout;

class LTextLayoutManager {
public:
    explicit LTextLayoutManager(LPaintContext* context);
    ~LTextLayoutManager();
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

    struct KeptLayout {
        uint64_t hash = 0;
        PangoLayout* layout = nullptr;
        bool valid = false;
        bool underline = false;
        bool strikeOut = false;
    };
    static constexpr int kKeptLayouts = 256;

    LPaintContext* m_context;
    PangoLayout* m_layout = nullptr;  // the prepared layout, one of m_kept
    KeptLayout* m_kept = nullptr;
    unsigned m_keptSerial = 0;
};
