/*
 * Draws an invoice's delivery statement by passing the canvas to the shared goods page renderer
 * with the DeliveryStatement kind. The PDF and printer entries only wrap their canvas, after
 * turning away a null one.
 */
#include "app/render/DeliveryStatement.h"

#include "app/render/InvoiceGoodsPage.h"
#include "app/render/PaintLayoutCanvas.h"

void DeliveryStatementRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    DeliveryStatementRenderLayout(&layout, ref);
}

void DeliveryStatementRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    DeliveryStatementRenderLayout(&layout, ref);
}

void DeliveryStatementRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref) {
    InvoiceGoodsPageRender(canvas, ref, InvoiceGoodsKind::DeliveryStatement);
}
