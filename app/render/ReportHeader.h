#pragma once
// The company header of reports and small receipts: the logo, then the company name in
// bold and its number, address and contact lines, in fixed Helvetica fonts. The same
// routines serve the PDF and the print family (the canvas scales the fonts on paper).
class LayoutCanvas;
class LProfile;

// Draws the header at (x, y) and moves y under it (and x beside a logo). A textWidth
// below 1 means half the page width less x; logoHeight is in inches.
void PdfLayoutDrawReportHeader(LayoutCanvas* canvas, LProfile* business, int& x, int& y, bool logoAbove,
                               int textWidth, double logoHeight);
// One left-aligned text wrapped in width; a text that ends in ")" (spaces after it
// allowed) starts one ")" width further right. Returns its height.
int PdfLayoutDrawHeaderText(LayoutCanvas* canvas, const char* text, int x, int y, int width);
// The content width of a page of the business: its margins, widened by the border of
// its Misc/InvoiceStyle template.
int ReportGetPageBoxPdf(LayoutCanvas* canvas, LProfile* business);

