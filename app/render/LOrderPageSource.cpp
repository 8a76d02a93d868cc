/*
 * Passes the held document and the target canvas to the order print renderer.
 */
#include "app/render/LOrderPageSource.h"

#include "app/render/SalesDocumentPrint.h"

void LOrderPageSource::RenderPages(LPrinterPageCanvas* canvas) { OrderRenderPrint(canvas, document); }
