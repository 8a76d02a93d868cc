#pragma once
// The details blocks (date, number and references) of the order, quote, credit note
// and packing slip pages: a label column and a value column in a styled box, drawn at
// (x, y) in a header cell of the given width; y ends under the box.
#include "app/render/LayoutCanvas.h"

class LRecord;
class TemplateRecord;

// document: the document record; kindSettings: its kind's record of Misc ("Order",
// "Quote", "CreditNote"); invoiceSettings: Misc/Invoice; options: Misc/Options.
void OrderDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                         const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft, int x, int& y, int width);
void QuoteDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                         const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft, int x, int& y, int width);
void CreditNoteDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                              const LRecord& kindSettings, const LRecord& invoiceSettings,
                              const TemplateRecord* templ, bool draft, int x, int& y, int width);
// The invoice's numbers and dates on its packing slip; every title from Misc/Invoice.
void PackingSlipDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                               const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft, int x, int& y,
                               int width);
// The invoice's number and dates on its delivery statement: the delivery date only with
// "PrintDueDate"; labels of the number and sales person from Misc/Invoice.
void DeliveryStatementDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& invoice, const LRecord& options,
                                     const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft, int& x,
                                     int& y, int width);
