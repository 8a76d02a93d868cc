/*
 * Fills a content view's background, directly for plain colours and brushes and from a cached
 * cairo image for the other modes. Attach registers the painter with the view; DrawInView then
 * prepares a pixel context and calls Paint, which goes through CheckSize to RenderImage when the
 * cache is stale. MarkDirty both forces that render and asks the view to redraw.
 */
#include "framework/gui/LWindowBackgroundPainter.h"

#include <cairo.h>

#include <cmath>

#include "framework/gui/LEventView.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiImage.h"
#include "framework/platform/LPaintContext.h"

LWindowBackgroundPainter::~LWindowBackgroundPainter() {
    // Reads the linked window, which must therefore still exist unless the painter was unlinked
    // before.
    DetachPainter();
    if (m_cache) cairo_surface_destroy(m_cache);
}

void LWindowBackgroundPainter::Attach(LWindow* window) {
    // Unlinking first keeps the previous view from holding on to this painter, so attaching null
    // amounts to a plain unlink.
    DetachPainter();
    LEventView* content = window ? window->GetContentEventView() : nullptr;
    if (!content) return;
    m_painterWindow = window;
    content->SetBackgroundPainter(this);
    MarkDirty();
}

void LWindowBackgroundPainter::DetachPainter() {
    if (!m_painterWindow) return;
    LEventView* content = m_painterWindow->GetContentEventView();
    // The view may have been given another painter since, and that one must stay registered.
    if (content && content->GetBackgroundPainter() == this) content->SetBackgroundPainter(nullptr);
    m_painterWindow = nullptr;
}

void LWindowBackgroundPainter::MarkDirty() {
    m_dirty = true;
    if (LEventView* content = m_painterWindow ? m_painterWindow->GetContentEventView() : nullptr)
        content->SetNeedsDisplay();
}

void LWindowBackgroundPainter::RenderImage(int width, int height) {
    if (width < 1 || height < 1 || m_mode == kModeSolid || m_mode == kModeBrush) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    {
        // The inner scope ends the context before the cairo_t it draws through is destroyed.
        LPaintContext context;
        context.SetTarget(cr, 0, 0, float(width), float(height));
        // In the other modes the image stays transparent, as cairo clears a new image surface.
        if (m_mode == kModeHorizontalGradient || m_mode == kModeVerticalGradient)
            context.FillGradient(LGuiColorAlpha{m_gradientStart, 255}, LGuiColorAlpha{m_gradientEnd, 255},
                                 m_mode == kModeVerticalGradient, 0, 0, float(width), float(height));
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (m_cache) cairo_surface_destroy(m_cache);
    m_cache = surface;
    m_renderCount++;
}

void LWindowBackgroundPainter::CheckSize() {
    LEventView* content = m_painterWindow ? m_painterWindow->GetContentEventView() : nullptr;
    double w = 0, h = 0;
    if (content) content->GetBoundsSizePoints(&w, &h);
    double scale = content ? content->GetBackingScale() : 1;
    // Rounds to the nearest pixel: 100.5 points at scale 1.5 is 150.75, which gives 151.
    int width = int(w * scale + 0.5), height = int(h * scale + 0.5);
    if (!m_dirty && m_cache && width == m_cacheWidth && height == m_cacheHeight) return;
    m_cacheWidth = width;
    m_cacheHeight = height;
    RenderImage(width, height);
    m_dirty = false;
}

void LWindowBackgroundPainter::Paint(LPaintContext& context) {
    float x = std::trunc(context.rectX), y = std::trunc(context.rectY);
    float w = std::trunc(context.rectWidth), h = std::trunc(context.rectHeight);
    switch (m_mode) {
    case kModeWindowColor: {
        LEventView* content = m_painterWindow ? m_painterWindow->GetContentEventView() : nullptr;
        LRGBColor colour;
        if (content && content->GetWindowBackgroundColor(&colour))
            context.FillRect(LGuiSolidBrush(LGuiColorAlpha{colour, 255}), x, y, w, h);
        return;
    }
    case kModeBrush:
        context.FillRect(m_brush, x, y, w, h);
        return;
    case kModeSolid:
        context.FillRect(LGuiSolidBrush(LGuiColorAlpha{m_solidColor, 255}), x, y, w, h);
        return;
    default:
        break;
    }
    CheckSize();
    if (!m_cache) return;
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // The image is pinned to the view's origin and only clipped to the dirty rectangle, so a
    // partial redraw lines up with what is already on screen.
    cairo_set_source_surface(cr, m_cache, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void LWindowBackgroundPainter::DrawInView(cairo_t* cr, double scale, double x, double y, double width, double height) {
    if (!cr || !m_painterWindow || !m_painterWindow->IsAlive()) return;
    cairo_save(cr);
    // After this one unit is one pixel: at scale 2, a dirty x of 10 points becomes 20.
    if (scale > 1) {
        cairo_scale(cr, 1 / scale, 1 / scale);
        x *= scale, y *= scale, width *= scale, height *= scale;
    }
    {
        LPaintContext context;
        context.SetTarget(cr, float(x), float(y), float(width), float(height));
        Paint(context);
    }
    // The modes painted directly never reach CheckSize, so their dirty flag is cleared here.
    m_dirty = false;
    cairo_restore(cr);
}
