#pragma once
// The receipt of a payment or refund as PDF pages: what saving, e-mail, fax and the web
// pages send.
class LPdfPageCanvas;
struct DocumentRef;

// Begins and ends every page on the canvas (its open-page count ends where it began);
// the caller closes the file.
void ReceiptRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
