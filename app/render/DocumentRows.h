#pragma once
// A document's contents as row tables of finished texts: the item table (one row per
// line in the printed column order), the summary table (discount, subtotal, shipping,
// taxes, total, paid, balance) and the remittance slip. The table layout only lays
// these texts out, so the PDF, print and preview pages all take them from here.
#include <cstdint>
#include <vector>

#include "app/render/ReportTable.h"

class LDocumentRecord;
class LProfile;
class LRecord;

// The line's total in the currency's minor units: quantity x unit value, less the
// line's discount (never on a "割引" line; without subRows only when the discount
// column is printed), brought from the line's decimals to the currency's, rounded half
// up.
int64_t ItemRowLineTotal(LDocumentRecord& document, int line, int currencyDigits, bool applyDiscount);

// The line's tax as printed: the digits of "Item%dVATAmount" as the document reader
// takes them (stored files may hold separators, "1,234"), with the sign the stored text
// gives, so a returned line's tax prints negative and its column adds up.
int64_t ItemRowTaxAmount(LDocumentRecord& document, int line);

// What a part of the document without a tax of its own takes off or adds to each tax,
// for the rows the line tax column shows for it so the column adds up to the tax rows:
// the tax's name, its percent, a caption for the description and the amount.
// CollectDiscountTaxShareRows: the percentage discount line's ("割引分 10%対象",
// negative), shown under that line; CollectShippingTaxShareRows: the shipping charge's
// ("送料分 10%対象"), shown after the lines. Empty without such a part or without a
// business.
struct TaxShareRow {
    char name[260];
    char rate[260];
    char caption[260];
    int64_t amount;
};
std::vector<TaxShareRow> CollectDiscountTaxShareRows(LProfile* business, LDocumentRecord& document);
std::vector<TaxShareRow> CollectShippingTaxShareRows(LProfile* business, LDocumentRecord& document);

// Appends one row per document line (and, with subRows, the small receipt's discount
// and tax rows under it). kinds ends with kColumnEnd.
void BuildItemRows(ReportTable& table, LDocumentRecord& document, const int* kinds, LProfile* business,
                   bool subRows);
// The printed item table of a page: the kinds' columns with their titles (kept in
// titles, which must outlive the table), framed, shaded, its caption captionFormat
// filled with captionId, and one row per line.
void BuildPrintedItemTable(ReportTable& items, ReportColumn* columns, char (*titles)[260], const int* kinds,
                           LProfile* business, LDocumentRecord& document, const char* captionFormat,
                           const char* captionId);
// Gives a table without columns the summary columns. The paid and balance rows only
// withPayments.
void BuildInvoiceSummaryRows(ReportTable& table, LDocumentRecord& document, LProfile* business, bool withPayments);

// The tax rows a summary shows: those with an amount, and, outside the US and Hong
// Kong, those whose own tax is a zero rate. The presentation (separate or combined
// rows) follows Misc/Invoice "DisplayCombinedTaxSeparately".
struct SummaryTaxRow {
    char name[260];
    int64_t amount;
};
struct SummaryTaxRows {
    SummaryTaxRows() = default;
    ~SummaryTaxRows();
    SummaryTaxRows(const SummaryTaxRows&) = delete;
    SummaryTaxRows& operator=(const SummaryTaxRows&) = delete;
    SummaryTaxRow* rows = nullptr;
    int count = 0;
};
void CollectSummaryTaxRows(LProfile* business, const LRecord& invoiceSettings, const LRecord& document,
                           SummaryTaxRows& out);

// The subtotal of an order, a quote or a credit note (one rule for the three): "Total"
// less "TaxAmount1".."TaxAmount<TaxAmountCount>" (3 when the count is missing), whatever
// the presentation; shipping is not taken off.
int64_t DocumentSubtotalBeforeTaxes(const LRecord& document);
// Interface: that subtotal of an order, a quote or a credit note, by kind.
int64_t OrderGetSubtotal(LDocumentRecord& document);
// Interface: the same of a quote.
int64_t QuoteGetSubtotal(LDocumentRecord& document);
// Interface: the same of a credit note.
int64_t CreditNoteGetSubtotal(LDocumentRecord& document);
// Whether the summary of the document shows at least one tax row.
bool InvoiceHasTaxRowToShow(LDocumentRecord& document, LProfile* business);
// Orders, quotes and credit notes: the subtotal and tax rows when some tax row shows,
// then the total. Titles from Misc/Invoice; a table without columns gets the summary
// columns.
void BuildKindSummaryRows(ReportTable& table, LDocumentRecord& document, LProfile* business);
void BuildOrderSummaryRows(ReportTable& table, LDocumentRecord& order, LProfile* business);
void BuildQuoteSummaryRows(ReportTable& table, LDocumentRecord& quote, LProfile* business);
void CreditNoteDrawSummaryBlock(ReportTable& table, LDocumentRecord& note, LProfile* business);

// invoiceSettings: Misc/Invoice; options: Misc/Options.
void BuildRemittanceSlipRows(ReportTable& table, LDocumentRecord& document, const LRecord& invoiceSettings,
                             const LRecord& options, LProfile* business);
