/*
 * Renders a page source once onto an off-screen canvas and paints the selected page into a
 * scrolled control. RenderPages fills m_canvas and clears the selection, SelectPage sets
 * m_current, and both measuring and drawing then read those two fields. A caller must therefore
 * select a page after each render, or only the plain grey ground is painted.
 */
#include "app/outputwindows/LPrintPreviewPageView.h"

#include <cairo.h>

#include "framework/core/LKey.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LPageSource.h"
#include "framework/platform/LPaintContext.h"
#include "framework/platform/LPaperSizeTable.h"
#include "framework/platform/LPreviewPageCanvas.h"

namespace {
// An inch is 72 points and 25.4 mm, so this factor turns millimetres into points.
constexpr double kPointsPerMm = 72.0 / 25.4;
}

LPrintPreviewPageView::LPrintPreviewPageView() = default;
LPrintPreviewPageView::~LPrintPreviewPageView() = default;

void LPrintPreviewPageView::RenderPages() {
    if (!pageSource) return;
    double wMm = 0, hMm = 0;
    // An unknown paper size falls back to row 5 of the paper table, and to a zero size if that row
    // is missing too.
    if (!PaperSizeGetDimensions(paperSize, &wMm, &hMm)) {
        const LPaperSizeRow* a4 = LPaperSizeTableRow(5);
        wMm = a4 ? a4->widthMm : 0;
        hMm = a4 ? a4->heightMm : 0;
    }
    double scale = GetWindow() ? GetWindow()->GetBackingScale() : 1.0;
    // Whole pixels of the paper, as the printer's points are cut.
    double wPt = int(wMm * kPointsPerMm * (scale > 1 ? scale : 1)) / (scale > 1 ? scale : 1);
    // The cut happens in device pixels, then goes back to points: 297 mm is 841.89 points, which
    // at scale 2 is 1683.78, cut to 1683, giving 841.5. A scale below 1 counts as 1 here.
    double hPt = int(hMm * kPointsPerMm * (scale > 1 ? scale : 1)) / (scale > 1 ? scale : 1);
    m_canvas = std::make_unique<LPreviewPageCanvas>(wPt, hPt, scale);
    LPaintContext& context = m_canvas->paintContext;
    // The old font has to be saved before the next line replaces it.
    context.savedFont = context.font;
    context.font = LGuiFont(11, 400, 0, false, false, "Helvetica", false);
    m_current = -1;
    pageSource->RenderPages(m_canvas.get());
}

void LPrintPreviewPageView::FreePages() {
    m_canvas.reset();
    m_current = -1;
}

void FreePreviewPageList(LPrintPreviewPageView& view) { view.FreePages(); }

int LPrintPreviewPageView::PageCount() const { return m_canvas ? m_canvas->PageCount() : 0; }

void LPrintPreviewPageView::SelectPage(int n) {
    // An index out of range becomes -1, so PageSize then reports the view's own size.
    m_current = n >= 0 && n < PageCount() ? n : -1;
    FitToContent();
}

void LPrintPreviewPageView::PageSize(int* width, int* height) {
    cairo_surface_t* page = m_current >= 0 && m_canvas ? m_canvas->GetPage(m_current) : nullptr;
    if (page) {
        *width = cairo_image_surface_get_width(page);
        *height = cairo_image_surface_get_height(page);
    } else {
        *width = GetViewWidth();
        *height = GetViewHeight();
    }
}

void LPrintPreviewPageView::MeasureContent(LPaintContext&, int* width, int* height) { PageSize(width, height); }

void LPrintPreviewPageView::DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int) {
    int viewWidth = GetViewWidth(), viewHeight = GetViewHeight();
    int pageWidth, pageHeight;
    PageSize(&pageWidth, &pageHeight);
    // A page of 800 pixels in a view of 1000 gets a margin of 100; a wider page gets none.
    int margin = viewWidth > pageWidth ? (viewWidth - pageWidth) / 2 : 0;
    cairo_surface_t* page = m_current >= 0 && m_canvas ? m_canvas->GetPage(m_current) : nullptr;
    float clipWidth = float(visibleWidth > viewWidth ? visibleWidth : viewWidth);
    float clipHeight = float(visibleHeight > viewHeight ? visibleHeight : viewHeight);
    if (page && IsViewEnabled()) {
        context.FillRect(LGuiSolidBrush(LGuiColorAlpha{LRGBColor{0x8000, 0x8000, 0x8000}, 255}), 0, 0, clipWidth,
                         clipHeight);
        // Once scrolled sideways, the scroll offset replaces the margin: an offset of 30 puts the
        // page at x = -30.
        int x = GetScrollX() != 0 ? -GetScrollX() : margin;
        context.DrawSurfacePart(page, float(x), float(-GetScrollY()), float(pageWidth), float(pageHeight), 0, 0,
                                pageWidth, pageHeight, 1.0f);
    } else {
        context.FillRect(LGuiSolidBrush(LGuiColorAlpha{LRGBColor{0x6400, 0x6400, 0x6400}, 255}), 0, 0, clipWidth,
                         clipHeight);
    }
}

bool LPrintPreviewPageView::OnKeyDown(const LKey& key) {
    // Other keys are reported as not handled; the paging keys go straight to the window, whose
    // answer is returned.
    if (key.code != kKeyPageDown && key.code != kKeyPageUp) return false;
    return GetWindow() && GetWindow()->OnUnhandledKey(key);
}

void LPrintPreviewPageView::FocusPageView() {
    if (GetWindow()) GetWindow()->SetDefaultControl(GetControlId());
}
