#pragma once
// The history log of one invoice on paper: its InvLog text, page after page, with no
// template, title, border or page footer.
class LayoutCanvas;
class LPrinterPageCanvas;
struct DocumentRef;

void InvoiceLogRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
// The same pages on any layout canvas of the print family.
void InvoiceLogRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref);
