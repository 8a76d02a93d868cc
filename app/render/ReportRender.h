#pragma once
// A report as pages: its title and labelled lines on the right, the company header on
// the left, then its rows over as many pages as they need, each page numbered.
#include <cstdint>

#include "app/render/ItemTableLayout.h"

class LPdfPageCanvas;
class LPrinterPageCanvas;
struct ReportRef;

// Begins and ends its pages on the PDF canvas; the caller closes the file.
void ReportRenderPdf(LPdfPageCanvas* canvas, const ReportRef* report);
// Begins and ends its pages through the printer or preview canvas.
void ReportRenderPrint(LPrinterPageCanvas* canvas, const ReportRef* report);
void ReportRenderLayout(LayoutCanvas* canvas, const ReportRef* report);

// The rows from y across the page box, breaking pages as needed.
void ReportDrawRowsPdf(LayoutCanvas* canvas, const ReportTable* table, int* y, const PdfPageBox* box,
                       uint64_t* pageCounter);
