/*
 * Records each page as a cairo recording surface and replays one at a time into an image at the
 * backing scale. BeginPage opens a recording and points the inherited paint context at it, EndPage
 * detaches the context and moves the recording into the page list, and GetPage rasterizes an entry
 * of that list and keeps the last result. A page still open is not in the list, so it must be
 * ended before it can be shown.
 */
#include "framework/platform/LPreviewPageCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

LPreviewPageCanvas::LPreviewPageCanvas(double paperWidthPoints, double paperHeightPoints, double backingScale) {
    m_backingScale = backingScale > 1 ? backingScale : 1.0;
    width = int(std::lround(paperWidthPoints));
    height = int(std::lround(paperHeightPoints));
    // Pixels come from the unrounded paper size: 595 by 842 points at scale 2 gives 1190 by 1684.
    // The floor of 1 keeps the image from having an empty side.
    m_pixelWidth = std::max(1, int(std::lround(paperWidthPoints * m_backingScale)));
    m_pixelHeight = std::max(1, int(std::lround(paperHeightPoints * m_backingScale)));
}

LPreviewPageCanvas::~LPreviewPageCanvas() {
    // Ending the open page first puts its recording in the list, so ClearPages releases it too.
    if (m_open) EndPage();
    ClearPages();
}

void LPreviewPageCanvas::BeginPage() {
    if (m_open) EndPage();
    cairo_rectangle_t extents = {0, 0, double(width > 0 ? width : 1), double(height > 0 ? height : 1)};
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Like a printer page that cannot begin: the renderer draws on no target.
        cairo_surface_destroy(surface);
        return;
    }
    m_open = surface;
    m_cr = cairo_create(surface);
    cairo_set_source_rgb(m_cr, 1, 1, 1);
    cairo_paint(m_cr);
    paintContext.SetTarget(m_cr, 0, 0, float(width), float(height));
    paintContext.SaveGState();
    openPages++;
    pagesBegun++;
}

bool LPreviewPageCanvas::EndPage() {
    if (!m_open) return false;
    while (paintContext.GetGStateDepth() > 0) paintContext.RestoreGState();
    paintContext.SetTarget(nullptr, 0, 0, float(width), float(height));
    cairo_destroy(m_cr);
    m_cr = nullptr;
    cairo_surface_flush(m_open);
    m_pages.Add(m_open);
    m_open = nullptr;
    openPages--;
    return true;
}

cairo_surface_t* LPreviewPageCanvas::GetPage(int index) const {
    if (index < 0 || size_t(index) >= m_pages.GetCount()) return nullptr;
    if (m_shown && m_shownIndex == index) return m_shown;
    // The cached image goes before the new one is created, so two page bitmaps never exist at
    // once, and a failed creation leaves nothing cached.
    if (m_shown) cairo_surface_destroy(m_shown);
    m_shown = nullptr;
    m_shownIndex = -1;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_pixelWidth, m_pixelHeight);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, m_backingScale, m_backingScale);
    cairo_set_source_surface(cr, m_pages[size_t(index)], 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    m_shown = image;
    m_shownIndex = index;
    return image;
}

void LPreviewPageCanvas::ClearPages() {
    if (m_shown) cairo_surface_destroy(m_shown);
    m_shown = nullptr;
    m_shownIndex = -1;
    for (size_t i = 0; i < m_pages.GetCount(); i++) cairo_surface_destroy(m_pages[i]);
    m_pages.ResetCount(0);
}
