#pragma once
// Recording a payment or refund, new or changed, as the payment dialog and the web's
// payment page both do: the record's keys, its applications to invoices and its
// customer's balance and oldest due date. Re-recording takes the old applications off
// the invoices and the old amount off the old customer before the new ones go on, so
// every invoice's paid (refunded) amount stays the sum of what all payments (refunds)
// apply to it. Plain functions on the caller's thread; sums move under their locks.
#include <cstdint>

#include "app/records/AllocationLists.h"
#include "framework/core/LStringShortTemplate.h"

class LProfile;
class LRecord;
class LTaskMonitor;
struct LAllocationList;

// The validated input of a payment or refund.
struct PaymentEntry {
    char customer[kShortTextSize] = {};
    int64_t amount = 0;
    char method[kShortTextSize] = {};
    char date[kShortTextSize] = {};
    char reference[kShortTextSize] = {};
    bool updateAccounts = false;
};

enum class LPaymentRecordResult {
    kStored,
    // The record changed since the editor loaded it (its digest differs): nothing stored.
    kChanged,
    // No receipt number could be drawn, or the record could not be written: nothing stored.
    kFailed,
};

// The digest an editor keeps of a payment as loaded (33 bytes); the applications are
// left out, since other payments' changes move them.
void PaymentRecordDigest(const LRecord& payment, char out[33]);

struct PaymentRecordRequest {
    // In: the payment or refund to change ("" or one of the other mode: a new record).
    // Out: the id written. 260 bytes.
    char* paymentId = nullptr;
    bool refund = false;
    // The shares by invoice the user settled on; invoices listed with 0 lose this
    // payment's application. Null: the amount is spread over spreadOver's invoices in
    // their order, or over the customer's open invoices when that is empty.
    const LAllocationPairs* shares = nullptr;
    const char* spreadOver = "";
    // The digest of the record as the editor loaded it; null or "" for no check.
    const char* loadedDigest = nullptr;
    // What the oldest due dates are worked out again under (a progress window); null
    // for none.
    LTaskMonitor* monitor = nullptr;
};

// True in `rerecorded` when an existing record's customer or amount (or, without
// shares, its invoice list) changed, so its old applications and balance were undone.
LPaymentRecordResult PaymentRecordEntry(LProfile& business, const PaymentEntry& entry,
                                        const PaymentRecordRequest& request, bool* rerecorded = nullptr);

// What the customer's payments (refunds excepted) apply to invoices, summed.
int64_t CustomerSumAppliedPayments(LProfile& business, const char* customer);
// Spreads every credit note of the customer (exact id) that still has credit over the
// list's invoices, as after a refund.
void CustomerApplyOpenCreditNotes(LProfile& business, const char* customer, LAllocationList& list);
