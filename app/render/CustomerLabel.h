#pragma once
// Labels on paper and the customer's address label: the invoice's shipping label drawn
// through a printer or preview canvas, and a customer's label (sender, the customer
// with the delivery address or else the billing address, the shipping instructions
// and the ruled form) on paper and as PDF.
class LayoutCanvas;
class LPdfPageCanvas;
class LPrinterPageCanvas;
struct DocumentRef;

// One page, begun and ended through the canvas. ref->id is the invoice number;
// ref->templateName carries the shipping instructions.
void ShippingLabelRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
// ref->id is the customer (its "Customers" record name); ref->templateName carries the
// shipping instructions (null or empty: none).
void CustomerShippingLabelRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
void CustomerShippingLabelRenderPrint(LPrinterPageCanvas* canvas, const DocumentRef* ref);
void CustomerShippingLabelRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref);
