#pragma once
// The preview flavour of the printer canvas: every page a renderer begins is a white
// page of the paper, and the pages stay with the canvas for the preview to show. The
// renderer draws at the printer's 72 units per inch, so the preview lays out exactly
// the pages the printer gets; a page is kept as its drawing (a recording) and turned
// into pixels at the backing scale (2 on a high-resolution screen) only when asked
// for, one page at a time: a bitmap per page would hold megabytes for each page of a
// long report. The window that shows them is not part of this canvas. Main thread only.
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
    // A finished page in pixels (32-bit, premultiplied) at the backing scale, valid
    // until another page is asked for or the pages are cleared; null past the last.
    cairo_surface_t* GetPage(int index) const;
    // Drops every page, as before rendering again.
    void ClearPages();

private:
    LVector<cairo_surface_t*> m_pages;  // recordings
    cairo_surface_t* m_open = nullptr;
    mutable cairo_surface_t* m_shown = nullptr;  // the last page turned into pixels
    mutable int m_shownIndex = -1;
    double m_backingScale = 1;
    int m_pixelWidth = 1;
    int m_pixelHeight = 1;
    cairo_t* m_cr = nullptr;
};
