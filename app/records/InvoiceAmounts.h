#pragma once
// The invoice side of payments and credit notes: the stored "AmountPaid" and
// "AmountRefunded" of a recorded invoice, changed only under the invoice's lock so that
// two payments booked at once never lose one another.
#include <cstdint>

class LProfile;
class LRecord;

// The stored amount of a recorded invoice (table "Invoices"); 0 for an empty id, a
// draft or a missing invoice.
int64_t DocumentGetAmountPaid(LProfile& profile, const char* invoiceId);
// The same for refunds; an invoice stored without "AmountRefunded" (by an older
// program) has it summed from its customer's refunds and stored.
int64_t DocumentGetAmountRefunded(LProfile& profile, const char* invoiceId);
// Adds delta to valueName of the recorded invoice under its lock; false when the
// invoice does not exist.
bool InvoiceAddToValue(LProfile& profile, const char* invoiceId, const char* valueName, int64_t delta);
// Nothing paid or part paid: "AmountPaid" below "Total".
bool InvoiceIsOpen(const LRecord& invoice);
// The same for an invoice whose "Total" was already read.
bool InvoiceIsOpen(const LRecord& invoice, int64_t total);
