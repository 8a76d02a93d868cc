#pragma once
// Drawing into a pixel image through cairo. The context draws into a format-0 working
// copy of the target (premultiplied, memory B, G, R, A; origin top left) and writes
// the pixels back, converted to the target's format, at Finish and at destruction.
// Pixels go back as cairo holds them: with premultiplied alpha. One thread at a time.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

#include "framework/platform/LPixelImage.h"

class LBitmapContext {
public:
    explicit LBitmapContext(LPixelImage& target);
    ~LBitmapContext();
    LBitmapContext(const LBitmapContext&) = delete;
    LBitmapContext& operator=(const LBitmapContext&) = delete;

    // Null when no context could be made: nothing is drawn or written back then.
    cairo_t* GetCairo() { return m_cairo; }
    bool Finish();

private:
    LPixelImage& m_target;
    LPixelImage m_working;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
};

// A cairo context set straight on the buffer of a format-0 image (square line caps);
// no context for any other format.
class LPixelImageContext {
public:
    explicit LPixelImageContext(LPixelImage& image);
    ~LPixelImageContext();
    LPixelImageContext(const LPixelImageContext&) = delete;
    LPixelImageContext& operator=(const LPixelImageContext&) = delete;

    cairo_t* GetCairo() { return m_cairo; }

private:
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
};

// A cairo image surface over the pixels of a valid format-0 image; null otherwise.
cairo_surface_t* LPixelImageWrapSurface(LPixelImage& image);
