#pragma once
// A document's money values derived from its lines and stored in its record, so that
// lists, reports and the other process read them without computing: the line's tax
// amount and tax column text, the tax rows (each tax on its own, and combined taxes as
// one), "Total", and the move of the customer's "Balance" by a change of total.
// The caller's thread; the records are the caller's.
#include <cstdint>
#include <ctime>

#include "app/records/NamedValueList.h"

class LDocumentRecord;
class LRecord;
class LRecordTable;
struct LCurrencyFormat;

// Writes "TaxAmountCount", "TaxAmount%d", "TaxAmountName%d", the combined rows and,
// when it changed, "Total"; the fixed-percentage discount line is priced as
// DocumentPriceFixedDiscountLine prices it. A document whose "TaxRate" is 1 gets no
// tax: an invoice no tax rows, the other kinds a row at 0 for every tax of their lines,
// and no combined rows. Invoices (withShipping) add "ShippingCosts" (taxed by "ShippingTaxName"). Returns the new total; the old one
// in oldTotal.
int64_t DocumentRecalculateTotalsWith(const LRecord& options, const LRecord& tax, int currencyDigits,
                                      LRecord& document, bool withShipping, int64_t& oldTotal);

// The same with the settings of the business in dataFolder. A recorded invoice (one in
// "Invoices") whose total changed is saved and moves its customer's balance by the
// change; a recorded credit note moves it the other way; quotes and orders and drafts
// move nothing. Nothing is written when the total did not change.
void InvoiceRecalculateTotalsIn(const char* dataFolder, int currencyDigits, LRecord& invoice);
void QuoteRecalculateTotalsIn(const char* dataFolder, int currencyDigits, LRecord& quote);
void OrderRecalculateTotalsIn(const char* dataFolder, int currencyDigits, LRecord& order);
void CreditNoteRecalculateTotalsIn(const char* dataFolder, int currencyDigits, LRecord& creditNote);

// Whether document's totals after tax, recalculated on a copy with the settings of the
// business in dataFolder (nothing written), stay within the money range; the range
// message otherwise. What an editor checks before it writes anything of a document.
bool DocumentRecalculatedTotalsInRange(const char* dataFolder, int currencyDigits, const LRecord& document,
                                       bool withShipping, char* message260);

// Whether a printed document shows its lines' own discounts: only where the business
// applies them ("DontShowDiscountColumn" of options clear), as the totals do, and a
// line has one; its printed line amounts take them off exactly then.
bool DocumentPrintsLineDiscounts(const LRecord& options, LDocumentRecord& document);

// What line adds to the document's amount before shipping and tax, as the totals
// count it: its amount (less its own discount where the business applies line
// discounts), or for the fixed-percentage discount line the (negative) amount the
// percentage took off the other lines. Lines read this way add up to the total less
// shipping and any tax added on top.
int64_t DocumentLineAmountAsCounted(const LRecord& options, const LRecord& tax, int currencyDigits,
                                    const LRecord& document, int line);

// The fixed-percentage discount line's price: one unit (at the currency's digits) of
// what the percentage takes off the other lines as the totals take it, off each taxed
// line and off the untaxed lines' sum, each cut toward zero. So the line shown, stored
// and printed is what the subtotal lost, and the lines add up to it. Nothing for a
// document without such a line.
void DocumentPriceFixedDiscountLine(const LRecord& options, const LRecord& tax, int currencyDigits,
                                    LRecord& document);

// What one part of a document without a line tax of its own takes off or adds to each
// tax, for the line tax column to add up to the tax rows: per tax name (in the order of
// the tax rows) the amount and the tax's percent.
struct LTaxShares {
    LNamedValueList<int64_t> amounts;  // tax name -> the share, in the tax rows' order
    LNamedDoubleList rates;            // tax name -> its percent
};
// The fixed-percentage discount line's: the tax of the lines after the discount
// (shipping aside) less the lines' own "Item%dVATAmount"s, which are taken before it.
// Empty for a document without such a line, without tax, or with a combined tax on a
// line.
void DocumentDiscountLineTaxes(const LRecord& options, const LRecord& tax, int currencyDigits,
                               const LRecord& document, LTaxShares& shares);
// The shipping charge's (an invoice's "ShippingCosts" under "ShippingTaxName"): each
// tax with the shipping less the same tax without it, so with the lines and the
// discount line's shares the column adds up to the stored rows. Empty for a document
// without shipping or without tax.
void DocumentShippingTaxes(const LRecord& options, const LRecord& tax, int currencyDigits, const LRecord& document,
                           LTaxShares& shares);

// Adds delta to the customer's "Balance" under the record's lock; nothing (false) when
// the customer has no record.
bool CustomerMoveBalance(const LRecordTable& customers, const char* customerId, int64_t delta);
void DocumentAddToCustomerBalanceIn(const char* dataFolder, const LRecord& document);
void DocumentRemoveFromCustomerBalanceIn(const char* dataFolder, const LRecord& document);

// The line's tax amount ("Item%dVATAmount"); 0 for a document without tax.
int64_t DocumentGetLineTotal(const LRecord& document, const LRecord& tax, bool discountsOff, bool taxInclusive,
                             int currencyDigits, int line);
// The line's tax column text ("Item%dVATPercentage") from its explicit rates.
void DocumentFormatLineTax(const LRecord& document, const LCurrencyFormat& format, bool displaySeparately,
                           int line, char* out260);
// "Item%dTaxRate" = "%s/%s/%d" of the two rates (six decimals) and the flag.
void DocumentSetItemTaxRate(LRecord& document, int line, bool combined, double rate, double secondRate);
// "Total" less shipping and the tax rows.
int64_t InvoiceGetSubtotal(const LRecord& document);
// "Date" at 01:00:00 plus the payment terms' days; now for an empty date.
time_t InvoiceGetDueDate(const LRecord& document, time_t now = time(nullptr));
// The same for a document whose "Date" (not empty) reads as dated at 01:00:00: for walks
// that read each date text once, local time being costly to convert.
time_t InvoiceDueDateFrom(const LRecord& document, time_t dated);

// The same on the business data context and a document object.
class LProfile;
class LDocumentRecord;

void InvoiceRecalculateTotals(LProfile& profile, LDocumentRecord& invoice);
void QuoteRecalculateTotals(LProfile& profile, LDocumentRecord& quote);
void OrderRecalculateTotals(LProfile& profile, LDocumentRecord& order);
void CreditNoteRecalculateTotals(LProfile& profile, LDocumentRecord& creditNote);
void DocumentAddToCustomerBalance(LProfile& profile, LDocumentRecord& document);
void DocumentRemoveFromCustomerBalance(LProfile& profile, LDocumentRecord& document);
int64_t DocumentGetLineTotal(LDocumentRecord& document, LProfile& profile, int line);
void DocumentFormatLineTax(LDocumentRecord& document, LProfile& profile, int line, char* out260);
int64_t InvoiceGetSubtotal(LDocumentRecord& document);
// Whether the customer of that id carries "Tax" = 1, the mark of a customer its documents
// charge no tax (false for an empty or unknown id).
bool CustomerUsesTax(LProfile& profile, const char* customerId);
