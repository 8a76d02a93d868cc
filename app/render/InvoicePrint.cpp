/*
 * Wraps a printer page canvas for the shared invoice page flow, and draws nothing when the canvas
 * or the reference is null.
 */
#include "app/render/InvoicePrint.h"

#include "app/render/InvoicePdf.h"
#include "app/render/PaintLayoutCanvas.h"

void InvoiceRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref, time_t now) {
    if (!canvas || !ref) return;
    PaintLayoutCanvas layout(canvas);
    InvoiceRenderLayout(&layout, ref, now);
}

void InvoiceRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref) {
    InvoiceRenderPrint(canvas, ref, time(nullptr));
}
