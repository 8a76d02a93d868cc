#pragma once
// The page body that the delivery statement and the packing slip of an invoice share:
// the invoice's page header, its goods in one item table, the kind's notes and footer.
// They differ in whom the header addresses, the columns, the delivery statement's
// summary rows and its footer on a page of its own when the content runs too low, and
// the invoice the packing slip's notes resolve against (a blank one, see PackingSlipPdf.h).
class LayoutCanvas;
struct DocumentRef;

enum class InvoiceGoodsKind { DeliveryStatement, PackingSlip };

// Begins and ends every page on the canvas; ref->id names the invoice.
void InvoiceGoodsPageRender(LayoutCanvas* canvas, const DocumentRef* ref, InvoiceGoodsKind kind);
