/*
 * Passes the held document and the target canvas to the quote print renderer.
 */
#include "app/render/LQuotePageSource.h"

#include "app/render/SalesDocumentPrint.h"

void LQuotePageSource::RenderPages(LPrinterPageCanvas* canvas) { QuoteRenderPrint(canvas, document); }
