#pragma once
// A document made from others: a credit note from an invoice, an invoice from an order
// or a quote, an order from a quote, a copy of a document of the same kind, and an
// invoice or order made from several orders or quotes at once. A copy of one document
// takes its lines through DocumentCopyLines: the percentage-discount line stays the
// discount line and is never applied a second time, each line keeps its source's tax.
// A document made from several takes them through DocumentFillFromSources, where each
// source's percentage becomes the fixed amounts it took off that source, so no source's
// percentage is ever taken off another's lines. Either way the new document charges what
// its sources charged. Any thread; the records are the caller's.
#include <vector>

class LRecord;
class LRecordTable;

// Replaces target's lines with source's and takes the values that decide their money:
// "FixedPercentageDiscountItem", "TaxRate", "IsTaxInclusive", "UseOldTaxRates" and the
// default-tax values; with withShipping (the target is an invoice) the shipping charge
// and its tax too. A line naming its tax by choice takes today's first rate of that
// choice (tax is the business's "Misc"/"Tax"); a stored rate triple stays. The totals
// are not computed here: the caller recalculates them with its business's settings.
void DocumentCopyLines(const LRecord& tax, const LRecord& source, LRecord& target, bool withShipping);

// A new invoice's values from a recorded order / quote (header and lines). From an
// order: its date, terms, references and "OrderNumber" = the order's id; from a quote:
// terms 2 at 30 days and "QuoteNumber" = the quote's id.
void InvoiceCopyFromOrder(const LRecord& tax, const LRecord& order, LRecord& invoice);
void InvoiceCopyFromQuote(const LRecord& tax, const LRecord& quote, LRecord& invoice);
// A credit note's customer, sales person, address, notes and lines from an invoice, and
// the invoice it was copied from (kCreditNoteSourceInvoice); never its payments,
// numbers, date or shipping (a credit note carries none).
void CreditNoteCopyFromInvoice(const LRecord& tax, const LRecord& invoice, LRecord& note);

// A new invoice (fromOrders: of orders; else of quotes) or a new order (of quotes) made
// from the recorded sources, in list order. Lines: every source's lines; with one source
// as DocumentCopyLines copies them, with several each source's percentage-discount line
// becomes one fixed "割引" line per tax it took from (that tax's name and rates, its
// part of the cut as the source's totals take it) and one untaxed line for what it took
// from the untaxed lines. Header: from the first source of the customer given, or
// without one of that customer from the last source: the customer (the one given, if
// any), sales person, tax choice, addresses, notes, from orders the ship-by and tracking
// number, and the terms and days, or where that source has none the customer's record's
// in customers (may be null), else 売掛け at 30 days; from orders also every purchase
// order reference joined by ", ".
// Every source id joined by "," becomes "OrderNumber" (orders) or "QuoteNumber"
// (quotes); from orders "QuoteNumber" joins the quotes they came from. Totals are left
// to the caller.
void DocumentFillFromSources(const LRecord& options, const LRecord& tax, int currencyDigits,
                             const std::vector<const LRecord*>& sources, bool fromOrders, const char* customer,
                             const LRecordTable* customers, LRecord& target);
