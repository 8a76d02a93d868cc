#pragma once
// The preview flavour of the printer canvas: every page a renderer begins becomes a
// white bitmap of the paper at 72 x the backing scale units per inch (72 when the scale
// is not above 1), and the pages stay with the canvas for the preview to show. The
// window that shows them is not part of this canvas. Main thread only.
#include <cstdint>

#include "framework/core/LVector.h"
#include "framework/platform/LPrinterPageCanvas.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class LPreviewPageCanvas : public LPrinterPageCanvas {
public:
    // The paper in points; backingScale is the screen's (2 on a high-resolution one).
    LPreviewPageCanvas(double paperWidthPoints, double paperHeightPoints, double backingScale);
    ~LPreviewPageCanvas() override;

    void BeginPage() override;
    bool EndPage() override;

    int PageCount() const { return int(m_pages.GetCount()); }
    // A finished page (32-bit, premultiplied); null past the last.
    cairo_surface_t* GetPage(int index) const;
    bool WritePagePng(int index, const char* path) const;
    // Drops every page, as before rendering again.
    void ClearPages();

private:
    LVector<cairo_surface_t*> m_pages;
    cairo_surface_t* m_open = nullptr;
    cairo_t* m_cr = nullptr;
};
