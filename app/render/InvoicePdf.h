#pragma once
// The invoice as pages: watermark, header grid, item table, summary, notes and footer
// texts, custom fields, remittance slip and page footers, over as many pages as the
// content needs.
#include <ctime>

class LDocumentRecord;
class LayoutCanvas;
class LPdfPageCanvas;
struct DocumentRef;

// Begins and ends every page on the canvas; the caller closes the file.
void InvoiceRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
// The same page flow on any layout canvas; now decides whether the invoice is overdue.
void InvoiceRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref, time_t now);
// With preset, that document is drawn instead of the one ref->id finds.
void InvoiceRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref, time_t now, LDocumentRecord* preset);
// The template chooser's picture: the invoice on a print-family canvas (a template
// thumbnail canvas), in the template ref->templateName names. sample, when given, is
// the document drawn (it need not be stored anywhere).
void InvoiceRenderSample(LayoutCanvas* canvas, const DocumentRef* ref, LDocumentRecord* sample = nullptr);
