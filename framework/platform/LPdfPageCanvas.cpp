#include "framework/platform/LPdfPageCanvas.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

#include "framework/platform/LPaperSizeTable.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

float UnitsPerInchForOption(int option) {
    if (option <= 2) return 72;
    if (option <= 4) return 150;
    if (option <= 6) return 600;
    if (option <= 8) return 72;
    if (option <= 11) return 96;
    if (option <= 25) return 72;
    return 96;
}

bool IsValidOption(int option) { return option >= 0 && option <= 29; }

// Page size in canvas units, rounded half away from zero.
float ToUnits(double mm, double unitsPerInch) { return float(std::round(mm / kMmPerInch * unitsPerInch)); }

}  // namespace

LPdfPageCanvas::LPdfPageCanvas(const char* path, int paperSizeOption) {
    double w = 0, h = 0;
    if (!IsValidOption(paperSizeOption) || !PaperSizeGetDimensions(paperSizeOption, &w, &h)) return;
    unitsPerInch = UnitsPerInchForOption(paperSizeOption);
    Open(path, w, h);
}

void LPdfPageCanvas::SetPaper(int paperKind, int orientation, float unitsPerInch_, double& w, double& h) {
    const LPaperSizeRow* row = LPaperSizeTableRow(paperKind);
    if (!row || row->widthMm <= 0 || row->heightMm <= 0) row = LPaperSizeTableRow(kPaperKindA4);
    w = row->widthMm;
    h = row->heightMm;
    if (orientation == 1) {
        double t = w;
        w = h;
        h = t;
    }
    unitsPerInch = unitsPerInch_;
}

LPdfPageCanvas::LPdfPageCanvas(const char* path, int paperKind, int orientation, float unitsPerInch_) {
    double w = 0, h = 0;
    SetPaper(paperKind, orientation, unitsPerInch_, w, h);
    if (unitsPerInch <= 0) return;
    Open(path, w, h);
}

namespace {
cairo_status_t AppendToMemory(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

LPdfPageCanvas::LPdfPageCanvas(std::string& memoryOut, int paperKind, int orientation, float unitsPerInch_) {
    double w = 0, h = 0;
    SetPaper(paperKind, orientation, unitsPerInch_, w, h);
    if (unitsPerInch <= 0) return;
    memoryOut.clear();
    m_memory = &memoryOut;
    Open(nullptr, w, h);
}

void LPdfPageCanvas::Open(const char* path, double widthMm, double heightMm) {
    if (!m_memory && (!path || !*path)) return;
    pageWidth = ToUnits(widthMm, unitsPerInch);
    pageHeight = ToUnits(heightMm, unitsPerInch);
    width = int(pageWidth);
    height = int(pageHeight);
    // The PDF page is the page in points; canvas units are scaled onto it.
    scale = kPointsPerInch / unitsPerInch;
    cairo_surface_t* surface =
        m_memory ? cairo_pdf_surface_create_for_stream(AppendToMemory, m_memory, pageWidth * scale, pageHeight * scale)
                 : cairo_pdf_surface_create(path, pageWidth * scale, pageHeight * scale);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, kPdfTitle);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, kPdfCreator);
    m_surface = surface;
    m_opened = true;
    m_cr = cairo_create(surface);
    cairo_scale(m_cr, scale, scale);
    paintContext.SetTarget(m_cr, 0, 0, pageWidth, pageHeight);
    // cairo's PDF pages cost per drawing operation; a row of table cells goes out as one.
    paintContext.SetBatching(true);
}

LPdfPageCanvas::~LPdfPageCanvas() { Close(); }

void LPdfPageCanvas::SetCreationDate(const char* isoDate) {
    if (!m_surface || !isoDate) return;
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATE_DATE, isoDate);
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_MOD_DATE, isoDate);
}

bool LPdfPageCanvas::BeginPage() {
    if (!m_cr || m_closed) return false;
    if (openPages > 0) EndPage();  // a page left open is ended, not nested
    paintContext.SaveGState();
    openPages++;
    return true;
}

bool LPdfPageCanvas::EndPage() {
    if (!m_cr || openPages <= 0) return false;
    // Drop any state the page left saved, so the next page starts clean.
    while (paintContext.GetGStateDepth() > 0) paintContext.RestoreGState();
    paintContext.Flush();
    cairo_show_page(m_cr);
    openPages--;
    return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

bool LPdfPageCanvas::Close() {
    if (m_closed) return !m_failed;
    if (!m_cr) return false;
    if (openPages > 0) EndPage();
    m_closed = true;
    bool ok = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
    paintContext.SetTarget(nullptr, 0, 0, 0, 0);
    cairo_destroy(m_cr);
    cairo_surface_finish(m_surface);
    ok = ok && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_cr = nullptr;
    m_failed = !ok;
    return ok;
}
