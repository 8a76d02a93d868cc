#pragma once
// The delivery statement of an invoice: the invoice's goods and amounts under
// "納品書", addressed to the delivery recipient, with the delivery statement's own
// notes and footer; no tax or discount columns, stamps, custom fields or slip.
class LayoutCanvas;
class LPdfPageCanvas;
class LPrinterPageCanvas;
struct DocumentRef;

// ref->id is the invoice number. Begins and ends every page on the PDF canvas; the
// caller closes the file.
void DeliveryStatementRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
// Begins and ends every page through the printer or preview canvas.
void DeliveryStatementRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
void DeliveryStatementRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref);
