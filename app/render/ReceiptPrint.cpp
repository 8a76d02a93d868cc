/*
 * Runs the same receipt layout as the PDF on a printer canvas; null arguments draw nothing.
 */
#include "app/render/ReceiptPrint.h"

#include "app/render/PaintLayoutCanvas.h"
#include "app/render/ReceiptLayout.h"

void ReceiptRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    ReceiptRenderLayout(&layout, ref);
}
