#pragma once
// One envelope face on the business's paper: the company's name and address (with its
// logo) at the top left, the customer's contact, name and billing address from the
// middle of the page.
class LayoutCanvas;
class LPdfPageCanvas;
class LPrinterPageCanvas;
class LProfile;
struct CustomerEnvelopeRef;

// Begins and ends its page on the PDF canvas; the caller closes the file.
void CustomerEnvelopeRenderPdf(LPdfPageCanvas* canvas, const CustomerEnvelopeRef* ref);
// Begins and ends its page through the printer or preview canvas.
void CustomerEnvelopeRenderPrint(LPrinterPageCanvas* canvas, const CustomerEnvelopeRef* ref);
void CustomerEnvelopeRenderLayout(LayoutCanvas* canvas, const CustomerEnvelopeRef* ref);
// The logo sits at the top left; a logo more than twice as wide as high puts the texts
// below it, any other beside it.
void EnvelopeDrawSenderPdf(LayoutCanvas* canvas, LProfile* business);
void EnvelopeDrawRecipientPdf(LayoutCanvas* canvas, LProfile* business, const char* customerId);
