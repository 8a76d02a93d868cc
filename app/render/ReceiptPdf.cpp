/*
 * Runs the receipt layout on a PDF page canvas through a layout adapter; null arguments draw
 * nothing.
 */
#include "app/render/ReceiptPdf.h"

#include "app/render/PaintLayoutCanvas.h"
#include "app/render/ReceiptLayout.h"

void ReceiptRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    ReceiptRenderLayout(&layout, ref);
}
