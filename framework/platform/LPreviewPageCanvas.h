#pragma once
// The preview flavour of the printer canvas: every page a renderer begins is a white
// page of the paper at 72 x the backing scale units per inch (72 when the scale is not
// above 1), and the pages stay with the canvas for the preview to show. A page is kept
// as its drawing (a recording), and only the page asked for is turned into pixels: a
// bitmap per page would hold megabytes for each page of a long report. The window
// that shows them is not part of this canvas. Main thread only.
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
    // A finished page in pixels (32-bit, premultiplied), valid until another page is
    // asked for or the pages are cleared; null past the last.
    cairo_surface_t* GetPage(int index) const;
    bool WritePagePng(int index, const char* path) const;
    // Drops every page, as before rendering again.
    void ClearPages();

private:
    LVector<cairo_surface_t*> m_pages;  // recordings
    cairo_surface_t* m_open = nullptr;
    mutable cairo_surface_t* m_shown = nullptr;  // the last page turned into pixels
    mutable int m_shownIndex = -1;
    cairo_t* m_cr = nullptr;
};
