#pragma once
// The receipt of one payment or refund, in its normal form (a full page on the
// template's header grid) and its small form for receipt rolls (ref->smallFormat: the
// report-style company header, a right-aligned title and details, reduced tables, no
// border lines). One page flow for the PDF and the print family.
class LayoutCanvas;
struct DocumentRef;

// ref->id names the Payments record, printed as the receipt number. Begins the first
// and ends the last page on the canvas.
void ReceiptRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref);
