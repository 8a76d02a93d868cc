/*
 * Passes the held document and the target canvas to the credit note print renderer.
 */
#include "app/render/LCreditNotePageSource.h"

#include "app/render/SalesDocumentPrint.h"

void LCreditNotePageSource::RenderPages(LPrinterPageCanvas* canvas) { CreditNoteRenderPrint(canvas, document); }
