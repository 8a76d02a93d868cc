/*
 * Paints one template page on an off-screen bitmap, then writes it as PNG or scales it into a
 * picture. The holder base makes the bitmap before the layout base receives it. A failed bitmap
 * leaves made false, which BeginPage, WritePng and Shrink check first.
 */
#include "app/render/LTemplateThumbnailCanvas.h"

#include "framework/platform/LBitmapPageCanvas.h"
#include "framework/platform/LGuiImage.h"
#include "framework/platform/LPixelImage.h"

// bitmap is declared before made, so it exists when CreateBitmap runs; it is deleted even when
// that call failed.
ThumbnailBitmapHolder::ThumbnailBitmapHolder(int width, int height)
    : bitmap(new LBitmapPageCanvas()), made(bitmap->CreateBitmap(width, height)) {
    if (made)
        bitmap->GetPaintContext()->FillRectAlpha(LRGBColor::FromBytes(255, 255, 255), 255, 0, 0, width, height);
}

ThumbnailBitmapHolder::~ThumbnailBitmapHolder() { delete bitmap; }

LTemplateThumbnailCanvas::LTemplateThumbnailCanvas()
    : ThumbnailBitmapHolder(kPageWidth, kPageHeight), PaintLayoutCanvas(bitmap, 72) {
    SetFamily(LayoutFamily{true, 1.0, 0, 0});
    LayoutFont font;
    font.size = 11;
    SetFont(font);
}

// Shapes at whole units cover whole pixels with the half-unit shift, as on a PDF page.
bool LTemplateThumbnailCanvas::BeginPage() {
    if (!made) return false;
    m_open++;
    Translate(0.5f, 0.5f);
    return true;
}

bool LTemplateThumbnailCanvas::EndPage() {
    // Without an open page there is no half-unit shift to undo, so the origin stays put.
    if (m_open <= 0) return false;
    Translate(-0.5f, -0.5f);
    m_open--;
    return true;
}

bool LTemplateThumbnailCanvas::WritePng(const char* path) { return made && bitmap->WritePng(path); }

bool LTemplateThumbnailCanvas::Shrink(LGuiImage& out, int width, int height) {
    if (!made) return false;
    // The bitmap's pixels go to a picture of their own; the page stays as drawn.
    LGuiImage page;
    {
        // The block ends copy's life before page's surface is read below.
        LBitmapPageCanvas copy(&page);
        if (!copy.CreateBitmap(kPageWidth, kPageHeight)) return false;
        const uint8_t* from = bitmap->GetPixels();
        uint8_t* to = const_cast<uint8_t*>(copy.GetPixels());
        if (!from || !to) return false;
        // Each side steps by its own stride, since a row may take more than its 595 x 4 = 2380
        // pixel bytes.
        for (int y = 0; y < kPageHeight; y++)
            for (int i = 0; i < kPageWidth * 4; i++)
                to[y * copy.GetStride() + i] = from[y * bitmap->GetStride() + i];
    }
    LPixelImage pixels, scaled;
    if (!pixels.LoadFromCairoSurface(page.GetSurface())) return false;
    pixels.ScaleTo(scaled, width, height, true, 1);
    return out.SetFromBitmap(scaled, 0);
}
