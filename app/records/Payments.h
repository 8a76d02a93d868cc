#pragma once
// Payments and refunds (records of "Payments") and their applications to invoices:
// "InvoiceNumber" and "InvoiceAmounts" on the payment, "AmountPaid" or "AmountRefunded"
// on the invoice, kept in step by every operation here. Plain functions on the caller's
// thread; invoice amounts and balances move under their record's lock.
#include <cstdint>

#include "app/records/AllocationLists.h"
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LRecord;
struct LAllocationList;

// The stored lists; for an older payment (no "InvoiceAmounts" value at all) the lists
// rebuilt from its invoices. Reading leaves the payment as it is: the rebuilt lists are
// stored by the next change of its applications.
void PaymentGetInvoiceNumbers(const LRecord& payment, LStringLongTemplate<char>& out, LProfile& profile);
void PaymentGetInvoiceAmounts(const LRecord& payment, LStringLongTemplate<char>& out, LProfile& profile);
// Both lists at once.
void PaymentPeekInvoiceLists(const LRecord& payment, LStringLongTemplate<char>& ids,
                             LStringLongTemplate<char>& amounts, LProfile& profile);
// Rebuilds an older payment's lists and sets them in the record (the caller saves).
void PaymentRecomputeAllocations(LRecord& payment, LStringLongTemplate<char>& ids,
                                 LStringLongTemplate<char>& amounts, LProfile& profile);
void PaymentReadAllocations(const LRecord& payment, LProfile& profile, LAllocationPairs& out);
// What is left of the payment for invoices: "Amount" less its applications and, for a
// payment (not a refund), less what the customer's refunds paid back of it (a refund
// pays back money received by its date, the earliest first; what credit notes set
// against refunds does not count). The same netting stands behind the sums and the
// over-payment applied below, so a refunded over-payment is never offered again.
int64_t PaymentGetUnappliedAmount(const LRecord& payment, LProfile& profile);
int64_t PaymentGetAmountForInvoice(const LRecord& payment, const char* invoiceId, LProfile& profile);

// Takes the invoice off the payment's lists (payment flushed) and its amount off the
// invoice's paid (refund: refunded) amount; the amount removed.
int64_t PaymentRemoveInvoiceAllocation(LRecord& payment, const char* invoiceId, LProfile& profile, bool refund);
// Replaces the payment's application to the invoice by amount. The payment is left for
// the caller to write. Returns amount.
int64_t PaymentApplyToInvoice(LRecord& payment, const char* invoiceId, int64_t amount, LProfile& profile,
                              bool refund);
// Reduces or removes payment applications while the invoice's paid amount exceeds its
// total; true when something changed.
bool InvoiceReleaseOverpayment(LProfile& profile, const char* invoiceId);
void PaymentRemoveAllocations(LRecord& payment, LProfile& profile, bool refund);
void PaymentApplyToCustomerBalance(LProfile& profile, LRecord& payment, bool apply);
void PaymentApplyToInvoices(LRecord& payment, LProfile& profile, LAllocationList& list);
void PaymentAllocate(LRecord& payment, LProfile& profile);
// The next free receipt id (260 bytes); false when the counter could not be locked.
bool PaymentGetNextNumber(LProfile& profile, char* out);
int64_t InvoiceRemovePaymentAllocations(LProfile& profile, const char* invoiceId);
// Adds the unapplied amounts of the customer's payments (not refunds), less what its
// refunds paid back (PaymentGetUnappliedAmount); returns 0.
int CustomerSumPayments(LProfile& profile, const LRecord& customer, int64_t& total);
// Applies what is left unapplied of the customer's payments (after its refunds) to the
// invoice's open amount, earliest payment first, each payment's lists changed under its
// lock; the amount applied.
int64_t PaymentApplyOverpayment(LProfile& profile, const char* invoiceId);
void PaymentDelete(const char* paymentId, LProfile& profile, bool refund);
// Appends the ids of the payments applied to the invoice (comma list, case-blind).
void PaymentsFindByInvoice(LProfile& profile, const char* invoiceId, LStringLongTemplate<char>& out);
// Whether one of the payment's invoices (recorded, recurring, draft or unsaved) has a
// discounted line: the receipts show a discount column then.
bool PaymentAnyInvoiceHasDiscount(LProfile& profile, LRecord& payment);
