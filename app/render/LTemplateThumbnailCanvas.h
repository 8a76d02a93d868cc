#pragma once
// The page the template chooser's pictures are drawn on: a white A4 page at 72 units per
// inch (595 x 842) over an off-screen bitmap, of the print family (band texts drawn
// plainly, scale 1, printable-area origin 0). Its pages never clear the bitmap, so a
// second page is drawn over the first. One thread.
#include "app/render/PaintLayoutCanvas.h"

class LBitmapPageCanvas;
class LGuiImage;

// Holds the bitmap, made before the layout canvas that draws on it.
struct ThumbnailBitmapHolder {
    ThumbnailBitmapHolder(int width, int height);
    ~ThumbnailBitmapHolder();
    ThumbnailBitmapHolder(const ThumbnailBitmapHolder&) = delete;
    ThumbnailBitmapHolder& operator=(const ThumbnailBitmapHolder&) = delete;
    LBitmapPageCanvas* bitmap;
    bool made;
};

class LTemplateThumbnailCanvas : private ThumbnailBitmapHolder, public PaintLayoutCanvas {
public:
    static constexpr int kPageWidth = 595;
    static constexpr int kPageHeight = 842;

    // A white page; the current font Helvetica 11.
    LTemplateThumbnailCanvas();
    ~LTemplateThumbnailCanvas() override = default;

    // False when the bitmap could not be made (nothing is drawn then).
    bool IsValid() const { return made; }
    bool BeginPage() override;
    bool EndPage() override;

    bool WritePng(const char* path);
    // The page shrunk to fit width x height with its proportions kept.
    bool Shrink(LGuiImage& out, int width, int height);

private:
    int m_open = 0;
};
