#pragma once
// The receipt of a payment or refund on paper and in the preview.
class LPrinterPageCanvas;
struct DocumentRef;

void ReceiptRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
