#pragma once
// A document's contents as row tables of finished texts: the item table (one row per
// line in the printed column order), the summary table (discount, subtotal, shipping,
// taxes, total, paid, balance) and the remittance slip. The table layout only lays
// these texts out, so the PDF, print and preview pages all take them from here.
#include <cstdint>

#include "app/render/ReportTable.h"

class LDocumentRecord;
class LProfile;
class LRecord;

// The line's total in the currency's minor units: quantity x unit value, less the
// line's discount (never on a "割引" line; without subRows only when the discount
// column is printed), brought from the line's decimals to the currency's, rounded half
// up.
int64_t ItemRowLineTotal(LDocumentRecord& document, int line, int currencyDigits, bool applyDiscount);

// Appends one row per document line (and, with subRows, the small receipt's discount
// and tax rows under it). kinds ends with kColumnEnd.
void BuildItemRows(ReportTable& table, LDocumentRecord& document, const int* kinds, LProfile* business,
                   bool subRows);
// Gives a table without columns the summary columns. The paid and balance rows only
// withPayments.
void BuildInvoiceSummaryRows(ReportTable& table, LDocumentRecord& document, LProfile* business, bool withPayments);
// invoiceSettings: Misc/Invoice; options: Misc/Options.
void BuildRemittanceSlipRows(ReportTable& table, LDocumentRecord& document, const LRecord& invoiceSettings,
                             const LRecord& options, LProfile* business);
