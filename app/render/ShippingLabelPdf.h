#pragma once
// The shipping label of an invoice: sender and recipient side by side, then bands for
// the customer's order number, the shipping instructions and the invoice number, ruled
// into a form 3.75 inches wide at the page's top-left corner. No template, margins or
// border; Helvetica throughout.
class LayoutCanvas;
class LPdfPageCanvas;
class LProfile;
struct DocumentRef;

// One page. ref->id is the invoice number; ref->templateName carries the shipping
// instructions (null or empty: none).
void ShippingLabelRenderPdf(LPdfPageCanvas* canvas, const DocumentRef* ref);
void ShippingLabelRenderLayout(LayoutCanvas* canvas, const DocumentRef* ref);
// The business's name and address under "発送元：", at 10 points, or 8 when that is too
// tall for the block.
void LabelDrawSenderPdf(LayoutCanvas* canvas, LProfile* business);
// "送付先：" with the customer's contact, the customer and the delivery address, at 10
// points, or 9 when that is too tall for the block.
void LabelDrawRecipientPdf(LayoutCanvas* canvas, LProfile* business, const char* customer, const char* address);
// The shipping instructions (null or empty: none) in bold 12 points across the label's
// third row.
void LabelDrawInstructions(LayoutCanvas* canvas, const char* instructions);
// The seven rules of the label's form.
void LabelDrawRules(LayoutCanvas* canvas);
