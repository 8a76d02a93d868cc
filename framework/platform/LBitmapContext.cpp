/*
 * Sets cairo contexts on pixel images, either through a working copy or straight on the image's
 * own buffer. Both classes go through MakeContext, which wraps the pixels without copying them, so
 * the pixel memory must outlive the surface. Surface and context members are set together or both
 * stay null, and the destructors rely on that.
 */
#include "framework/platform/LBitmapContext.h"

#include <cairo.h>

cairo_surface_t* LPixelImageWrapSurface(LPixelImage& image) {
    // cairo takes the stride as an int, so a larger row size is refused before the cast below.
    if (!image.IsValid() || image.format != kPixelBGRA32 || image.rowBytes > 0x7FFFFFFF ||
        image.rowBytes % 4 != 0)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create_for_data(image.GetPixels(), CAIRO_FORMAT_ARGB32, image.width,
                                                             image.height, static_cast<int>(image.rowBytes));
    // cairo reports failure through an error object, not null, and that object is released like
    // any other.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

static bool MakeContext(LPixelImage& image, cairo_surface_t*& surface, cairo_t*& cr) {
    surface = LPixelImageWrapSurface(image);
    if (!surface) return false;
    cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        cr = nullptr;
        surface = nullptr;
        return false;
    }
    return true;
}

LBitmapContext::LBitmapContext(LPixelImage& target) : m_target(target) {
    if (!target.IsValid()) return;
    if (target.format == kPixelBGRA32) {
        if (!m_working.CopyFrom(target)) return;
    } else {
        LPixelImage converted;
        if (!converted.CreateSized(target.width, target.height, kPixelBGRA32) || !converted.ConvertPixels(target))
            return;
        m_working.MoveFrom(converted);
    }
    // The result can be ignored: on failure both members stay null.
    MakeContext(m_working, m_surface, m_cairo);
}

bool LBitmapContext::Finish() {
    if (!m_cairo || !m_target.IsValid()) return false;
    cairo_surface_flush(m_surface);
    if (m_target.format == kPixelBGRA32) return m_target.CopyPixels(m_working);
    LPixelImage back;
    if (!back.CreateSized(m_working.width, m_working.height, m_target.format)) return false;
    // Format 4 keeps each target word's top bit, so start from the target's own pixels.
    if (m_target.format == kPixelXRGB1555 && !back.CopyPixels(m_target)) return false;
    return back.ConvertPixels(m_working) && m_target.CopyPixels(back);
}

LBitmapContext::~LBitmapContext() {
    // This runs even after an explicit Finish, so later drawing is written back too; the target
    // must outlive this object.
    if (m_cairo && m_target.IsValid()) Finish();
    if (m_cairo) cairo_destroy(m_cairo);
    if (m_surface) cairo_surface_destroy(m_surface);
    // Cleared last because the surface points into these pixels.
    m_working.Clear();
}

LPixelImageContext::LPixelImageContext(LPixelImage& image) {
    if (MakeContext(image, m_surface, m_cairo)) cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_SQUARE);
}

LPixelImageContext::~LPixelImageContext() {
    if (m_cairo) {
        cairo_surface_flush(m_surface);
        cairo_destroy(m_cairo);
    }
    if (m_surface) cairo_surface_destroy(m_surface);
}
