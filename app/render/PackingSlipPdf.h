#pragma once
// The packing slip of an invoice: the invoice's page header, an item table of item
// code, description and quantity only, and the packing-slip notes and footer. No
// prices, taxes, summary, watermarks, stamps, custom fields or remittance slip.
class LayoutCanvas;
class LPdfPageCanvas;
struct DocumentRef;

// Begins and ends every page on the canvas; the caller closes the file. ref->id names
// the invoice.
void PackingSlipRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
// The same page flow on any layout canvas. It writes nothing: the blank invoice whose
// number the notes' "%NUMBER%" shows stays in this call's memory, numbered with the
// draft number the business would give next.
void PackingSlipRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref);
