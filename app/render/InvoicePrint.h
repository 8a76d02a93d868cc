#pragma once
// The invoice on paper and in the preview: the invoice's one page flow drawn on a
// printer or preview canvas, which begins and ends every page.
#include <ctime>

class LPrinterPageCanvas;
struct DocumentRef;

// now decides whether the invoice is overdue.
void InvoiceRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref, time_t now);
void InvoiceRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
