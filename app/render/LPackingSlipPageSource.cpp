/*
 * Passes the held document and the target canvas to the packing slip print renderer.
 */
#include "app/render/LPackingSlipPageSource.h"

#include "app/render/SalesDocumentPrint.h"

void LPackingSlipPageSource::RenderPages(LPrinterPageCanvas* canvas) { PackingSlipRenderPrint(canvas, document); }
