#pragma once
// A sale over the counter settled at once: an invoice for the fixed customer
// "クイック請求書" and a payment of its whole total, the items out of stock. The invoice
// is written before the payment, so no payment is ever left without its invoice. One
// thread; sums move under their records' locks.
#include <ctime>
#include <string>

#include "framework/core/LStringShortTemplate.h"

class LProfile;
class LDocumentRecord;

constexpr const char* kQuickSaleCustomer = "クイック請求書";

struct CashSale {
    bool byCheck = false;
    char checkNumber[kShortTextSize] = {};
    char salesPerson[kShortTextSize] = {};
    std::string notes;
    std::string internalNotes;
};

// invoice: a new document holding the sale's lines and default tax, not yet numbered.
// The invoice's total is the one its lines compute to, and the payment is that total
// whatever cash was handed over. paymentId260 and invoiceId260 take the ids written;
// syncQueued the item-sync entries made (with "ClientEnabled"). False when the invoice or
// the payment could not be written (a payment that failed takes its application off the
// invoice again).
bool RecordCashSale(LProfile& business, LDocumentRecord& invoice, const CashSale& sale, time_t now,
                    char* paymentId260, char* invoiceId260, int* syncQueued = nullptr);
