/*
 * Writes print jobs to a PDF through cairo and hands out the process-wide CUPS backend. A document
 * runs BeginDocument, then BeginPage and EndPage in pairs, then EndDocument. One cairo context
 * serves the whole document, and m_surface, m_cr and m_pageOpen decide which step is allowed: a
 * call out of order returns false or null and changes nothing.
 */
#include "framework/platform/LPrintBackend.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstring>

#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LPdfPageCanvas.h"

namespace {
// A point is 1/72 inch, so 210 mm becomes about 595.28 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
}  // namespace

LPrintBackend* LPrintBackendGetDefault() {
    static LCupsPrintBackend cups;
    return &cups;
}

LPdfFilePrintBackend::LPdfFilePrintBackend(const char* path) {
    size_t n = path ? std::strlen(path) : 0;
    // The path is copied, and null becomes an empty string, which BeginDocument refuses.
    m_path = new char[n + 1];
    if (n) std::memcpy(m_path, path, n);
    m_path[n] = 0;
}

LPdfFilePrintBackend::~LPdfFilePrintBackend() {
    EndDocument();
    delete[] m_path;
}

// No dialog: the file takes the paper asked for, all of it imageable.
bool LPdfFilePrintBackend::RunPrintDialog(LWindow*, LPrintChoice* choice) {
    if (!choice) return false;
    if (choice->paperWidthMm <= 0 || choice->paperHeightMm <= 0) {
        choice->paperWidthMm = 210;
        choice->paperHeightMm = 297;
        choice->paperKind = 5;
    }
    choice->imageableXMm = 0;
    choice->imageableYMm = 0;
    choice->imageableWidthMm = choice->paperWidthMm;
    choice->imageableHeightMm = choice->paperHeightMm;
    return true;
}

bool LPdfFilePrintBackend::BeginDocument(const LPrintChoice& choice) {
    if (m_surface || !*m_path) return false;
    cairo_surface_t* surface = cairo_pdf_surface_create(m_path, choice.paperWidthMm * kPointsPerMm,
                                                        choice.paperHeightMm * kPointsPerMm);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo returns a surface object even on failure, so it still has to be released.
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, kPdfTitle);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, kPdfCreator);
    m_surface = surface;
    m_cr = cairo_create(surface);
    m_pages = 0;
    return true;
}

cairo_t* LPdfFilePrintBackend::BeginPage() {
    if (!m_cr || m_pageOpen) return nullptr;
    m_pageOpen = true;
    return m_cr;
}

bool LPdfFilePrintBackend::EndPage() {
    if (!m_cr || !m_pageOpen) return false;
    cairo_show_page(m_cr);
    m_pageOpen = false;
    m_pages++;
    return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

bool LPdfFilePrintBackend::EndDocument() {
    if (!m_surface) return false;
    if (m_pageOpen) EndPage();
    bool ok = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(m_cr);
    // Finishing writes out the rest of the file, so the surface status is read only afterwards,
    // when a failed write shows. The context's status has to be taken before the context is
    // destroyed.
    cairo_surface_finish(m_surface);
    ok = ok && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_surface);
    m_cr = nullptr;
    m_surface = nullptr;
    return ok;
}
