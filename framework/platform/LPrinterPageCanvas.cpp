/*
 * Drives a print job from page setup to finished document. RunPrintJob turns the setup into an
 * LPrintChoice, lets the backend's dialog change it, writes the result back into the setup and the
 * canvas, and then has the page source draw between BeginDocument and EndDocument. During that
 * drawing the source calls the canvas's BeginPage and EndPage, which borrow a cairo context from
 * the same backend for one page at a time. Setup sizes are in millimetres, canvas sizes in whole
 * points.
 */
#include "framework/platform/LPrinterPageCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "framework/platform/LPageSetup.h"
#include "framework/platform/LPageSource.h"
#include "framework/platform/LPaperSizeTable.h"
#include "framework/platform/LPrintBackend.h"

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

// Paper of a kind in millimetres: the US papers in their exact inch sizes.
void PaperForKind(int kind, double* w, double* h) {
    *w = *h = 0;
    switch (kind) {
    case 17: *w = 139.7, *h = 215.9; return;
    case 18: *w = 215.9, *h = 279.4; return;
    case 19: *w = 215.9, *h = 355.6; return;
    case 20:
    case 21: *w = 279.4, *h = 431.8; return;
    default: break;
    }
    // Other kinds leave both sizes at zero; the PDF backend's dialog step replaces such a paper
    // with 210 by 297 mm.
    if (kind >= 1 && kind <= 26) {
        const LPaperSizeRow* row = LPaperSizeTableRow(kind);
        *w = row->widthMm;
        *h = row->heightMm;
    }
}
}  // namespace

LPrinterPageCanvas::LPrinterPageCanvas(LPrintBackend* backend) : m_backend(backend) {}

LPrinterPageCanvas::~LPrinterPageCanvas() {
    if (openPages > 0) EndPage();
}

void LPrinterPageCanvas::BeginPage() {
    if (!m_backend) return;
    cairo_t* cr = m_backend->BeginPage();
    if (!cr) return;
    paintContext.SetTarget(cr, 0, 0, float(width), float(height));
    // The saved state holds the shift below, which puts (0, 0) at the imageable corner; EndPage
    // unwinds it with whatever the renderer left saved.
    paintContext.SaveGState();
    paintContext.Translate(float(imageableX), float(imageableY));
    openPages++;
    pagesBegun++;
}

bool LPrinterPageCanvas::EndPage() {
    // A page that could not begin has no target, so ending it returns false and leaves openPages
    // alone.
    if (!m_backend || !paintContext.GetCairo()) return false;
    while (paintContext.GetGStateDepth() > 0) paintContext.RestoreGState();
    paintContext.SetTarget(nullptr, 0, 0, float(width), float(height));
    bool ok = m_backend->EndPage();
    if (ok) openPages--;
    return ok;
}

bool RunPrintJob(LPrinterPageCanvas* canvas, LWindow* parent, LPageSource* source, LPageSetup* setup) {
    if (!canvas || !source || !setup || !canvas->GetBackend()) return false;
    LPrintBackend* backend = canvas->GetBackend();
    double w, h;
    // A setup already filled by an earlier run keeps its exact paper size; otherwise the size is
    // looked up from the kind, and kind 0 has none to offer.
    if (setup->imageableKnown && setup->paperKnown) {
        w = setup->paperWidthMm;
        h = setup->paperHeightMm;
    } else {
        if (setup->paperKind == 0) return false;
        PaperForKind(setup->paperKind, &w, &h);
    }
    LPrintChoice choice;
    choice.paperWidthMm = w;
    choice.paperHeightMm = h;
    choice.paperKind = setup->paperKind;
    choice.landscape = setup->orientation == 1;
    // A paper already wider than high is left as it is, so a landscape size carried over from an
    // earlier run is not turned back.
    if (choice.landscape && w < h) std::swap(choice.paperWidthMm, choice.paperHeightMm);
    choice.copies = setup->copies;
    choice.firstPage = setup->firstPage;
    choice.lastPage = setup->lastPage;
    if (!backend->RunPrintDialog(parent, &choice)) return false;

    setup->paperWidthMm = float(choice.paperWidthMm);
    setup->paperHeightMm = float(choice.paperHeightMm);
    setup->paperKnown = true;
    // Printers state their margins in points; millimetres only carry them here, so
    // the nearest point is the printer's own value.
    canvas->imageableX = int(std::lround(choice.imageableXMm / kMmPerInch * kPointsPerInch));
    canvas->imageableY = int(std::lround(choice.imageableYMm / kMmPerInch * kPointsPerInch));
    canvas->paperHeight = int(std::lround(choice.paperHeightMm / kMmPerInch * kPointsPerInch));
    // The stored margin is recomputed from whole points so that it agrees with where the canvas
    // draws: at scale 1, 6.4 mm rounds to 18 points and is stored as 6.35 mm.
    setup->imageableXMm = float(std::trunc(canvas->imageableX * canvas->scale) / kPointsPerInch * kMmPerInch);
    setup->imageableYMm = float(std::trunc(canvas->imageableY * canvas->scale) / kPointsPerInch * kMmPerInch);
    setup->imageableWidthMm = float(choice.imageableWidthMm);
    setup->imageableHeightMm = float(choice.imageableHeightMm);
    setup->imageableKnown = true;
    setup->orientation = choice.landscape ? 1 : 0;
    setup->paperKind = choice.paperKind;
    setup->copies = choice.copies;
    // The pages printed stay inside the range the caller asked for.
    int first = std::max(setup->firstPage, std::min(choice.firstPage, setup->lastPage));
    // For an allowed range of 2 to 5, a choice of 1 to 9 becomes 2 to 5. The outer max keeps last
    // from falling below first.
    int last = std::max(first, std::min(choice.lastPage, setup->lastPage));
    setup->firstPage = first;
    setup->lastPage = last;
    choice.firstPage = first;
    choice.lastPage = last;

    if (!source->OnPageSetup(parent, setup)) return false;

    // Read from the setup only after OnPageSetup, so a change the source makes to the imageable
    // size reaches the canvas.
    canvas->width = int(std::lround(setup->imageableWidthMm / kMmPerInch * kPointsPerInch));
    canvas->height = int(std::lround(setup->imageableHeightMm / kMmPerInch * kPointsPerInch));
    canvas->originX = 0;
    canvas->originY = 0;
    canvas->pagesBegun = 0;
    if (!backend->BeginDocument(choice)) return false;
    source->RenderPages(canvas);
    return backend->EndDocument();
}

static bool PrintWith(LPrintBackend* backend, LWindow* parent, LPageSetup* setup, LPageSource* source) {
    LPrinterPageCanvas canvas(backend ? backend : LPrintBackendGetDefault());
    LPaintContext& context = canvas.paintContext;
    context.savedFont = context.font;
    context.font = LGuiFont(11, 400, 0, false, false, "Helvetica", false);
    return RunPrintJob(&canvas, parent, source, setup);
}

bool LPrintDocument(LWindow* parent, LPageSetup* setup, LPageSource* source, LPrintBackend* backend) {
    return PrintWith(backend, parent, setup, source);
}

bool LPrintDocumentDefault(LPageSource* source, LPrintBackend* backend) {
    LPageSetup setup;
    return PrintWith(backend, nullptr, &setup, source);
}
