#pragma once
// Orders, quotes and credit notes as pages: the invoice's sections without watermarks,
// stamps, bottom custom fields or remittance slip, each kind with its own title,
// details block, summary rows and page-footer caption. The layout routines draw on any
// layout canvas; the PDF entries wrap them.
class LayoutCanvas;
class LPdfPageCanvas;
struct DocumentRef;

enum class SalesDocumentKind { kOrder, kQuote, kCreditNote };

// Begins and ends every page on the canvas; the caller closes the file.
void OrderRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
void QuoteRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
void CreditNoteRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
// The page flow of one kind on any layout canvas.
void SalesDocumentRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref, SalesDocumentKind kind);
