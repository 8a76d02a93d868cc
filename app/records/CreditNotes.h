#pragma once
// Credit notes applied to invoices: "InvoiceNumbers" and "InvoiceAmounts" on the note
// (the lists of a payment), the invoice's "AmountPaid" or, against refunds,
// "AmountRefunded". A positive amount pays the invoice, a negative one is set against
// its refunds. Invoice amounts move under the invoice's lock.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LRecord;
struct LAllocationList;

// Stored lists, or for an older note (no "InvoiceAmounts") the rebuilt ones; reading
// leaves the note as it is.
void CreditNoteGetInvoiceNumbers(const LRecord& note, LStringLongTemplate<char>& out, LProfile& profile);
// What a note's "請求書" shows in the lists and editors: the invoices it is applied to, or
// while it is applied to none the invoice it was copied from, so that a draft keeps it.
void CreditNoteShownInvoices(const LRecord& note, LStringLongTemplate<char>& out, LProfile& profile);
void CreditNoteGetInvoiceAmounts(const LRecord& note, LStringLongTemplate<char>& out, LProfile& profile);
// Spreads "Total" over the listed invoices that exist (each at most its total) and sets
// both lists in the note (the caller saves).
void CreditNoteRecomputeAllocations(LRecord& note, LStringLongTemplate<char>& ids,
                                    LStringLongTemplate<char>& amounts, LProfile& profile);
int64_t CreditNoteGetAmountForInvoice(const LRecord& note, const char* invoiceId, LProfile& profile);
// The sum of the absolute values of the amounts.
int64_t CreditNoteSumAppliedAmounts(const LRecord& note, LProfile& profile);
// Replaces the note's application to the invoice by amount; the note is flushed, the
// invoice booked and any over-credit released. Returns amount.
int64_t CreditNoteApplyToInvoice(LRecord& note, const char* invoiceId, int64_t amount, LProfile& profile);
// Takes the invoice off the note (note flushed) and the amount off the invoice; the
// amount removed.
int64_t CreditNoteUnapplyInvoice(LRecord& note, const char* invoiceId, LProfile& profile);
// Reduces or removes credit-note applications while the invoice's paid amount exceeds
// its total; true when something changed.
bool InvoiceReleaseOvercredit(const char* invoiceId, LProfile& profile);
// The older single link "Invoice": applied as a whole and removed.
void CreditNoteUpdateLinkedInvoice(LProfile& profile, LRecord& note);
// Spreads the note's unapplied credit over the list's invoices in list order: open room
// (total - paid) as payment, or against the refunds of an invoice that has refunds
// allocated.
void CreditNoteAllocateToInvoices(LRecord& note, LProfile& profile, LAllocationList& list);
