/*
 * Owns a cairo image surface with its context and lends the context to paintContext for drawing.
 * Nothing can be drawn or read until CreateBitmap succeeds. Code that reads the pixels flushes the
 * surface first, since cairo may still hold drawing back.
 */
#include "framework/platform/LBitmapPageCanvas.h"

#include <cairo.h>

#include "framework/platform/LGuiImage.h"
#include "framework/platform/LPixelImage.h"

LBitmapPageCanvas::LBitmapPageCanvas(LGuiImage* holder) : m_holder(holder) {}

LBitmapPageCanvas::~LBitmapPageCanvas() {
    // The holder is borrowed and must still be alive here. Without a bitmap it keeps what it had.
    if (m_holder && m_surface) {
        cairo_surface_flush(m_surface);
        LPixelImage bitmap;
        m_holder->Release();
        if (bitmap.LoadFromCairoSurface(m_surface)) m_holder->SetFromBitmap(bitmap, 0);
    }
    Destroy();
}

void LBitmapPageCanvas::Destroy() {
    // The paint context lets go of m_cr before it is destroyed, so it keeps no dangling pointer.
    paintContext.SetTarget(nullptr, 0, 0, 0, 0);
    if (m_cr) cairo_destroy(m_cr);
    if (m_surface) cairo_surface_destroy(m_surface);
    m_cr = nullptr;
    m_surface = nullptr;
}

bool LBitmapPageCanvas::CreateBitmap(int w, int h) {
    // The earlier bitmap goes even when the new size is refused, and pointers from GetPixels go
    // with it.
    Destroy();
    if (w <= 0 || h <= 0) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    m_surface = surface;
    m_cr = cairo_create(surface);
    width = w;
    height = h;
    paintContext.SetTarget(m_cr, 0, 0, float(w), float(h));
    paintContext.SetAntialias(false);
    return true;
}

const uint8_t* LBitmapPageCanvas::GetPixels() {
    if (!m_surface) return nullptr;
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface);
}

int LBitmapPageCanvas::GetStride() const { return m_surface ? cairo_image_surface_get_stride(m_surface) : 0; }

bool LBitmapPageCanvas::WritePng(const char* path) {
    if (!m_surface || !path) return false;
    cairo_surface_flush(m_surface);
    return cairo_surface_write_to_png(m_surface, path) == CAIRO_STATUS_SUCCESS;
}
