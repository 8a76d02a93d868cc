/*
 * Passes the held document and the target canvas to the receipt print renderer.
 */
#include "app/render/LReceiptPageSource.h"

#include "app/render/ReceiptPrint.h"

void LReceiptPageSource::RenderPages(LPrinterPageCanvas* canvas) { ReceiptRenderPrint(canvas, document); }
