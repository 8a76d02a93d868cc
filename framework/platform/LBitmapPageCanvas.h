#pragma once
// Off-screen canvas over a 32-bit bitmap (bytes blue, green, red, alpha in memory,
// premultiplied), origin at the top left, one unit per pixel. Shapes are drawn
// without antialiasing, text with it. The finished bitmap is handed to its holder
// when the canvas is destroyed.
#include <cstdint>

#include "framework/platform/LPageCanvas.h"

typedef struct _cairo_surface cairo_surface_t;
class LGuiImage;

class LBitmapPageCanvas : public LPageCanvas {
public:
    explicit LBitmapPageCanvas(LGuiImage* holder = nullptr);
    ~LBitmapPageCanvas() override;

    // False, leaving the canvas without a drawing target, when the bitmap cannot be made.
    bool CreateBitmap(int width, int height);

    // The pixels drawn so far (null without a bitmap); valid until the canvas goes.
    const uint8_t* GetPixels();
    int GetStride() const;
    // Writes the bitmap as a PNG file.
    bool WritePng(const char* path);

private:
    void Destroy();

    LGuiImage* m_holder;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
};
