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
// The same over the customer's refunds into "AmountRefunded", without any release.
int64_t InvoiceComputeAmountRefunded(LDocumentRecord& invoice, LProfile& profile);
