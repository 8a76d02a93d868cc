#pragma once
// A sale over the counter settled at once: an invoice for the fixed customer
// "クイック請求書" and a payment of its whole total, the items out of stock. The invoice
// is written before the payment, so no payment is ever left without its invoice. One
// thread; sums move under their records' locks.
#include <cstdint>
#include <ctime>
#include <string>

#include "framework/core/LStringShortTemplate.h"

class LProfile;
class LDocumentRecord;
class LRecord;

constexpr const char* kQuickSaleCustomer = "クイック請求書";

// The payment key holding the cash handed over for a sale paid in cash; a payment
// without it (a check, an older sale, any other payment) has no change to show.
constexpr const char* kCashReceivedKey = "CashReceived";
constexpr const char* kChangeTitle = "お釣り";
constexpr const char* kCashShortText = "請求書の全額をお支払いください。";

struct CashSale {
    bool byCheck = false;
    // The cash handed over; 0 when none was typed, taken as the exact total.
    int64_t cashReceived = 0;
    char checkNumber[kShortTextSize] = {};
    char salesPerson[kShortTextSize] = {};
    std::string notes;
    std::string internalNotes;
};

// invoice: a new document holding the sale's lines and default tax, not yet numbered.
// The invoice's total is the one its lines compute to, and the payment is that total
// whatever cash was handed over; for cash the amount handed over is kept on the payment
// under kCashReceivedKey. Cash short of the total is refused before anything is
// written (cashShort set when given). paymentId260 and invoiceId260 take the ids written;
// syncQueued the item-sync entries made (with "ClientEnabled"). False when the invoice or
// the payment could not be written (a payment that failed takes its application off the
// invoice again).
bool RecordCashSale(LProfile& business, LDocumentRecord& invoice, const CashSale& sale, time_t now,
                    char* paymentId260, char* invoiceId260, int* syncQueued = nullptr, bool* cashShort = nullptr);

// The cash a receipt shows as handed over and the change given back; false for a
// payment that kept no cash handed over.
bool PaymentCashAndChange(const LRecord& payment, int64_t& received, int64_t& change);
