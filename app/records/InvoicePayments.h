#pragma once
// What an invoice derives from the payment records: the amounts paid and refunded, one
// payment's allocation to it, the release of an over-payment, and the removal of one
// allocation. A payment lists its invoices in "InvoiceNumber" (ids joined by ",") and
// the amounts in "InvoiceAmounts" (quoted "%lld" fields, same order).
// The caller's thread; the records are the caller's.
#include <cstdint>

class LRecord;
class LProfile;
class LDocumentRecord;

// The first non-zero amount the payment applies to that invoice id; 0 when none.
int64_t PaymentGetAmountForInvoice(const LRecord& payment, const char* invoiceId);
// Takes the invoice out of the payment's lists (both saved) and lowers the invoice's
// "AmountPaid" (refund: "AmountRefunded") by the amount it had, under the invoice
// file's lock. Returns that amount.
int64_t PaymentRemoveInvoiceAllocationIn(const char* dataFolder, LRecord& payment, LRecord& invoice, bool refund);
// Lowers the allocations of the payments (in table order) until the invoice is paid no
// more than its "Total"; true when a payment was changed.
bool InvoiceReleaseOverpaymentIn(const char* dataFolder, LRecord& invoice);
// Sums the allocations of the customer's payments (refunds) to the invoice, stores the
// sum as "AmountPaid" ("AmountRefunded") and saves the invoice. The amount paid is
// the invoice's "Total" when an over-payment had to be released.
int64_t InvoiceComputeAmountPaidIn(const char* dataFolder, LRecord& invoice);
int64_t InvoiceComputeAmountRefundedIn(const char* dataFolder, LRecord& invoice);
// 0 for a document without a number or a draft; the stored "AmountPaid"; else computed.
int64_t DocumentGetAmountPaidIn(const char* dataFolder, LRecord& document, bool isDraft);

// The same on the business data context and a document object.
int64_t PaymentGetAmountForInvoice(const LRecord& payment, const char* invoiceId, LProfile& profile);
int64_t PaymentRemoveInvoiceAllocation(LRecord& payment, LDocumentRecord& invoice, LProfile& profile, bool refund);
bool InvoiceReleaseOverpayment(LDocumentRecord& invoice, LProfile& profile);
int64_t InvoiceComputeAmountPaid(LDocumentRecord& invoice, LProfile& profile);
int64_t InvoiceComputeAmountRefunded(LDocumentRecord& invoice, LProfile& profile);
int64_t DocumentGetAmountPaid(LDocumentRecord& document, LProfile& profile);
