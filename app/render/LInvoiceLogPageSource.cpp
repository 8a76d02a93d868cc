/*
 * Passes the held document and the target canvas to the invoice log print renderer.
 */
#include "app/render/LInvoiceLogPageSource.h"

#include "app/render/InvoiceLogPrint.h"

void LInvoiceLogPageSource::RenderPages(LPrinterPageCanvas* canvas) { InvoiceLogRenderPrint(canvas, document); }
