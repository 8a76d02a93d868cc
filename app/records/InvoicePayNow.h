#pragma once
// Paying a recorded invoice in one step, as the web's pay page and the preview's
// payment command do: a new receipt under the next payment number, applied to the
// invoice, the customer's balance lowered and the customer's oldest due date worked
// out again. The two faces differ only in the amount rule. Any thread; one payment of
// a business at a time in this process.
#include <cstdint>

class LProfile;
class LTaskMonitor;

enum class InvoicePayAmount {
    // The whole total: earlier applications to the invoice are taken off first (web).
    WholeTotalReplacingEarlier,
    // What is still due: the total less what is paid already (preview).
    StillDue,
    // The amount the user says was received (the invoice editor's payment).
    Given,
};

enum InvoicePayResult : int {
    kInvoicePaid = 0,
    kInvoicePayNothingDue = 1,   // missing, a draft, paid in full or nothing to pay
    kInvoicePayNoNumber = 2,     // the payment counter could not be taken
    kInvoicePayNotStored = 3,    // the payment record could not be written
    kInvoicePayRecalcFailed = 4, // paid, but the customer's figures were not worked out again
};

// The payment takes the invoice's "Date"; paymentId260 (may be null) gets its number.
// givenAmount counts only with the rule Given.
InvoicePayResult InvoicePayNow(LProfile& business, const char* invoiceId, InvoicePayAmount rule, const char* method,
                               const char* reference, LTaskMonitor& monitor, char* paymentId260,
                               int64_t givenAmount = 0);
