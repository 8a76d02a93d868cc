#pragma once
// The document taxes and totals an editor shows while the user types, for the windows
// and the web pages alike: the lines become an unsaved document, the document's tax
// choice and shipping tax are set by the rules recording uses, and the records layer
// computes its taxes and total as it does when the document is recorded. So what an
// editor shows is what recording stores. Any thread; the records are the caller's.
#include <cstdint>
#include <vector>

#include "framework/core/LStringShortTemplate.h"

class LDocumentRecord;
class LRecord;

// The document's tax choice (0 per row, 1 none, n + 1 tax n) with the default tax it
// implies; returns the tax entry that rows naming no tax use.
int WebSetDocumentTaxChoice(const LRecord& tax, LDocumentRecord& document, int taxChoice);

// "ShippingTaxName", "ShippingCombinedTaxName" (a combined tax only) and
// "ShippingTaxRate" ("%s/%s/%d") of tax entry (0 or out of range: "無し").
void DocumentSetShippingTax(const LRecord& tax, int entry, LRecord& document);

struct LEditorTaxRow {
    char name[kShortTextSize] = {};
    int64_t amount = 0;
};

struct LEditorTotals {
    std::vector<LEditorTaxRow> taxes;  // the listed rows, in ascending byte order of names
    int64_t subtotal = 0;              // total less shipping and the listed taxes
    int64_t shipping = 0;
    int64_t total = 0;
};

// Recomputes document (unsaved: "ShippingCosts" and the shipping tax already set) as
// recording does and lists its tax rows: combined taxes by their components when the
// invoice settings "DisplayCombinedTaxSeparately" (default 1) say so; a row of amount 0
// only for a zero-rated tax and listZeroRated (the locale's country outside US and HK).
void DocumentComputeEditorTotals(const LRecord& options, const LRecord& tax, const LRecord& invoiceSettings,
                                 int currencyDigits, LRecord& document, bool listZeroRated, LEditorTotals& out);
