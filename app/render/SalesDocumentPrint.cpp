/*
 * Wraps the printer or preview canvas in a PaintLayoutCanvas that lives for one call and runs the
 * shared layout routines on it. A null canvas or ref draws nothing.
 */
#include "app/render/SalesDocumentPrint.h"

#include "app/render/PackingSlipPdf.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/SalesDocumentPdf.h"

namespace {

void RenderKind(LPrinterPageCanvas* canvas, const DocumentRef* ref, SalesDocumentKind kind) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    SalesDocumentRenderLayout(&layout, ref, kind);
}

}  // namespace

void OrderRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    RenderKind(canvas, ref, SalesDocumentKind::kOrder);
}

void QuoteRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    RenderKind(canvas, ref, SalesDocumentKind::kQuote);
}

void CreditNoteRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    RenderKind(canvas, ref, SalesDocumentKind::kCreditNote);
}

// Packing slips have a layout routine of their own rather than a SalesDocumentKind, so RenderKind
// cannot serve them.
void PackingSlipRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    PackingSlipRenderLayout(&layout, ref);
}
