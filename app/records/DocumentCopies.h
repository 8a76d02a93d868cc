#pragma once
// A document made from another: a credit note from an invoice, an invoice from an order
// or a quote, an order from a quote, a copy of a document of the same kind. Every such
// copy takes its lines through DocumentCopyLines, so the copy charges what its source
// charged: the percentage-discount line stays the discount line and is never applied a
// second time, each line keeps its source's tax. Any thread; the records are the caller's.

class LRecord;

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
