/*
 * Wraps the PDF canvas in a layout canvas that lives for the call, then runs the goods page flow
 * shared by both entry points.
 */
#include "app/render/PackingSlipPdf.h"

#include "app/render/InvoiceGoodsPage.h"
#include "app/render/PaintLayoutCanvas.h"

void PackingSlipRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    PaintLayoutCanvas layout(canvas);
    PackingSlipRenderLayout(&layout, ref);
}

void PackingSlipRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    InvoiceGoodsPageRender(canvas, ref, InvoiceGoodsKind::PackingSlip);
}
