#pragma once
// Orders, quotes, credit notes and packing slips on paper and in the preview: their one
// page flow drawn on a printer or preview canvas, which begins and ends every page.
class LPrinterPageCanvas;
struct DocumentRef;

void OrderRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
void QuoteRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
void CreditNoteRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
// ref->id names the invoice; printing writes nothing (no draft number is taken).
void PackingSlipRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
