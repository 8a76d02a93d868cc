/*
 * Passes the held document and the target canvas to the invoice print renderer.
 */
#include "app/render/LInvoicePageSource.h"

#include "app/render/InvoicePrint.h"

void LInvoicePageSource::RenderPages(LPrinterPageCanvas* canvas) { InvoiceRenderPrint(canvas, document); }
