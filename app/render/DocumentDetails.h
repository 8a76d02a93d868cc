#pragma once
// The details blocks (date, number and references) of the order, quote, credit note
// and packing slip pages: a label column and a value column in a styled box, drawn at
// (x, y) in a header cell of the given width; y ends under the box.
#include "app/render/LayoutCanvas.h"

class LRecord;
class TemplateRecord;

// Where the paper and the PDF forms of the order, quote and credit note blocks part.
// The PDF keeps every row it has a text for; paper leaves the date row out for an
// empty date (the PDF prints the invalid-date text), keeps the room of a credit note's
// absent date and order rows empty at the foot of its box, and prints a draft credit
// note's order number as the draft marker.
struct DetailsForm {
    bool omitEmptyDate = false;
    bool keepAbsentRowRoom = false;
    bool draftOrderNumber = false;
};
// The paper form on a print-family canvas, else the PDF form.
DetailsForm DetailsFormFor(const LayoutCanvas* canvas);

void OrderDrawDetails(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                      const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                      bool draft, int x, int& y, int width, const DetailsForm& form);
void QuoteDrawDetails(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                      const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                      bool draft, int x, int& y, int width, const DetailsForm& form);
void CreditNoteDrawDetails(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                           const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                           bool draft, int x, int& y, int width, const DetailsForm& form);

// The blocks in the form the canvas's family asks for. document: the document record;
// kindSettings: its kind's record of Misc ("Order", "Quote", "CreditNote");
// invoiceSettings: Misc/Invoice; options: Misc/Options.
void OrderDrawDetailsPrint(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                           const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                           bool draft, int x, int& y, int width);
void QuoteDrawDetailsPrint(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                           const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                           bool draft, int x, int& y, int width);
void CreditNoteDrawDetailsPrint(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                                const LRecord& kindSettings, const LRecord& invoiceSettings,
                                const TemplateRecord* templ, bool draft, int x, int& y, int width);
// Interface: the blocks in their PDF form on any canvas (a paper canvas too).
void OrderDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                         const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft, int x, int& y, int width);
// Interface: the same of a quote.
void QuoteDrawDetailsPdf(LayoutCanvas* canvas, const LRecord& document, const LRecord& options,
                         const LRecord& kindSettings, const LRecord& invoiceSettings, const TemplateRecord* templ,
                         bool draft, int x, int& y, int width);
// Interface: the same of a credit note.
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
                                     const LRecord& invoiceSettings, const TemplateRecord* templ, bool draft, int x,
                                     int& y, int width);
