#pragma once
// The amounts an invoice derives from the payment records: the sums applied to it by
// its customer's payments and by its customer's refunds, stored as "AmountPaid" and
// "AmountRefunded". The payment lists themselves belong to the payment rules.
// The caller's thread.
#include <cstdint>

class LProfile;
class LDocumentRecord;

// Sums the allocations of the customer's payments to the invoice (refunds not counted),
// stores "AmountPaid" and saves the invoice, then releases an over-payment; the
// invoice's "Total" when one was released, else the sum.
int64_t InvoiceComputeAmountPaid(LDocumentRecord& invoice, LProfile& profile);
// The same over the customer's refunds into the stored "AmountRefunded", without any
// release: written under the invoice's lock (a refund moves it meanwhile), the
// caller's copy left as it is.
int64_t InvoiceComputeAmountRefunded(LDocumentRecord& invoice, LProfile& profile);

// "AmountPaid" and "AmountRefunded" of the listed invoices and of every recorded invoice
// whose "Customer" is one of customerIds, summed afresh from what all payments, refunds
// and credit notes apply to them (a credit set against refunds lowers "AmountRefunded"),
// each stored under the invoice's lock where it differs. The mend for a recording that
// stopped between a payment and the invoices it moves; running it twice changes nothing.
void InvoicesRecomputeAppliedAmounts(LProfile& profile, const char* const* customerIds, int customerCount,
                                     const char* const* invoiceIds, int invoiceCount);
