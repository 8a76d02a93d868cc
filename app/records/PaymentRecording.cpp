/*
 * Stores a payment or refund and carries its effect to invoices and to the customer's balance.
 * PaymentRecordEntry settles whether an existing record is changed, opens an intent and hands over
 * to RecordUnderIntent, which creates or rewrites the record, undoes old effects where needed,
 * applies the new shares and moves the balance. OldState carries what the stored record held, read
 * under its lock, from the rewrite to the undoing, so the rewrite has to come first. Two further
 * functions walk a customer's payments and credit notes.
 */
#include "app/records/PaymentRecording.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "app/records/AllocationRecords.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerRules.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LAllocationList.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/records/RecordingIntents.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

// The null entry ends the list. InvoiceReleaseOverpayment can rewrite these two keys while an
// editor is open on the payment, and that alone must not count as a change by another user.
const char* const kDigestSkips[] = {"InvoiceNumber", "InvoiceAmounts", nullptr};

const char* AmountKey(bool refund) { return refund ? "AmountRefunded" : "AmountPaid"; }

// What an existing record held before this recording.
struct OldState {
    bool exists = false;
    // While this stays false, the stored applications are kept and the customer's balance is not
    // moved, as when just the date or the method was edited.
    bool redo = false;
    bool changedMeanwhile = false;
    char customer[kShortTextSize] = {};
    int64_t amount = 0;
    LAllocationPairs pairs;
};

void SetKeys(LRecord& payment, const PaymentEntry& entry, bool refund) {
    payment.SetString("Date", entry.date);
    payment.SetInt64("Amount", entry.amount);
    payment.SetString("PaymentMethod", entry.method);
    payment.SetString("Customer", entry.customer);
    payment.SetString("PayRefNumber", entry.reference);
    payment.SetString("IsRefund", refund ? "1" : "0");
}

bool CustomerExists(LProfile& business, const char* customer) {
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    return customer[0] && customers.RecordExists(customer);
}

// The oldest due date follows the balance; a customer that is gone is not made anew.
void RecalculateOldestDue(LProfile& business, const char* customer, LTaskMonitor* given) {
    if (!CustomerExists(business, customer)) return;
    // The recalculation takes its monitor by reference, so a plain one stands in when the caller
    // gave none.
    LPlainTaskMonitor plain;
    CustomerRecalculateOldestDue(given ? *given : plain, business, customer);
}

// Changes the stored record's keys under its lock, after the digest check, and keeps
// what it held. False when the record could not be written (or changed meanwhile).
bool RewriteExisting(LRecordTable& payments, LProfile& business, const PaymentEntry& entry,
                     const PaymentRecordRequest& request, OldState& old) {
    bool written = payments.UpdateRecordWith(request.paymentId, [&](LRecord& stored) {
        if (request.loadedDigest && request.loadedDigest[0]) {
            char now[33];
            PaymentRecordDigest(stored, now);
            if (strcmp(now, request.loadedDigest) != 0) {
                // Lets the caller tell a conflict (kChanged) from a failed write (kFailed), since
                // the update returns false for both.
                old.changedMeanwhile = true;
                return false;
            }
        }
        // The old values are taken here, inside the update, because SetKeys below overwrites the
        // customer and amount that UndoOld needs.
        stored.GetString("Customer", "", old.customer);
        old.amount = stored.GetInt64("Amount", 0);
        PaymentReadAllocations(stored, business, old.pairs);
        old.redo = !CustomerIsSame(old.customer, entry.customer) || old.amount != entry.amount;
        if (!request.shares && !old.redo) {
            LStringLongTemplate<char> ids;
            PaymentGetInvoiceNumbers(stored, ids, business);
            // The lists are compared as text, so "A,B" against "B,A" counts as a change. That
            // matters because the amount is spread in list order: 5000 over two open invoices of
            // 4000 gives 4000 to the first and 1000 to the second.
            old.redo = strcmp(ids.GetText(), request.spreadOver ? request.spreadOver : "") != 0;
        }
        SetKeys(stored, entry, request.refund);
        // The emptied lists let the new applications start from nothing. The amounts they held
        // live on in old.pairs, from which UndoOld corrects the invoices.
        if (old.redo) {
            stored.SetString("InvoiceNumber", "");
            stored.SetString("InvoiceAmounts", "");
        } else {
            // Kept as read, so an older record's rebuilt lists are stored with it.
            AllocationStorePairs(stored, kPaymentAllocationKeys, old.pairs);
        }
        return true;
    });
    return written;
}

// The old applications and the old amount come off before the new ones go on.
void UndoOld(LProfile& business, const OldState& old, bool refund, LTaskMonitor* monitor) {
    for (LAllocationPair* pair : old.pairs)
        if (pair->amount != 0) InvoiceAddToValue(business, pair->invoiceId, AmountKey(refund), -pair->amount);
    // The reverse of the first recording: undoing a payment of 5000 raises the old customer's
    // balance by 5000, undoing a refund of 5000 lowers it by as much.
    CustomerAddToBalanceById(business, old.customer, refund ? -old.amount : old.amount);
    RecalculateOldestDue(business, old.customer, monitor);
}

void ApplyShares(LRecord& payment, LProfile& business, const LAllocationPairs& shares, bool refund) {
    for (LAllocationPair* share : shares) {
        int64_t now = PaymentGetAmountForInvoice(payment, share->invoiceId, business);
        // Shares that already stand are skipped, so an edit that changes one share of three
        // touches one invoice. After an undo the lists are empty, so a share of 0 is skipped here
        // as well. Invoices that are no longer recorded are passed over.
        if (now == share->amount || !business.recordedInvoices->RecordExists(share->invoiceId)) continue;
        if (share->amount != 0)
            PaymentApplyToInvoice(payment, share->invoiceId, share->amount, business, refund);
        else
            PaymentRemoveInvoiceAllocation(payment, share->invoiceId, business, refund);
    }
}

void Spread(LRecord& payment, LProfile& business, const char* over) {
    if (over && over[0]) {
        LAllocationList list(business);
        AllocationListAddInvoices(list, over);
        PaymentApplyToInvoices(payment, business, list);
    } else {
        PaymentAllocate(payment, business);
    }
}

// The steps of PaymentRecordEntry once its intent is written.
LPaymentRecordResult RecordUnderIntent(LProfile& business, const PaymentEntry& entry,
                                       const PaymentRecordRequest& request, OldState& old, LRecordingIntent& intent) {
    LRecordTable payments;
    payments.OpenFolder(business.dataFolder, "Payments");
    LRecord payment;
    if (old.exists) {
        // A conflict or failed write returns before an invoice or a balance has been touched.
        if (!RewriteExisting(payments, business, entry, request, old))
            return old.changedMeanwhile ? LPaymentRecordResult::kChanged : LPaymentRecordResult::kFailed;
        RecordingIntentStep("document");
        if (old.redo) UndoOld(business, old, request.refund, request.monitor);
        RecordingIntentStep("undone");
        // Opened after the rewrite, so the record in hand has the new keys and, after an undo, the
        // emptied lists.
        if (!payments.OpenRecord(payment, request.paymentId)) return LPaymentRecordResult::kFailed;
    } else {
        char id[kShortTextSize];
        if (!PaymentGetNextNumber(business, id)) return LPaymentRecordResult::kFailed;
        payments.BindRecord(payment, id);
        SetKeys(payment, entry, request.refund);
        if (!payments.WriteRecord(payment)) return LPaymentRecordResult::kFailed;
        // The caller's buffer receives the id after the write succeeded; when drawing the number
        // or writing fails, it keeps what it held.
        snprintf(request.paymentId, kShortTextSize, "%s", id);
        // The intent was begun with no id for a new record, because its number is drawn after
        // that.
        intent.NoteDocument(id);
    }
    bool fresh = !old.exists || old.redo;

    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    customers.UpdateRecordWith(entry.customer, [](LRecord& stored) {
        // A customer record without values is not written, so recording a payment does not create
        // a customer.
        if (!stored.GetValues()) return false;
        stored.SetString("Active", "1");
        return true;
    });

    // Settled shares are applied to changed and unchanged records alike. Without them, the amount
    // is spread only for a new or undone payment; a refund without shares is applied to no
    // invoice.
    if (request.shares)
        ApplyShares(payment, business, *request.shares, request.refund);
    else if (fresh && !request.refund)
        Spread(payment, business, request.spreadOver);
    RecordingIntentStep("invoices");
    payment.Flush();
    RecordingIntentStep("payment");
    // An undone record has had its old amount taken off the balance, so the new amount goes on in
    // full. A kept record's amount is already in the balance and must not be counted twice.
    if (fresh) {
        PaymentAdjustCustomerBalance(business, payment, request.refund ? -1 : 1);
        RecordingIntentStep("balance");
        RecalculateOldestDue(business, entry.customer, request.monitor);
    }
    return LPaymentRecordResult::kStored;
}

// The payment, the invoices it pays and the customers' balances move under one intent
// (RecordingIntents.h): the customers and every invoice named before the first step.
bool BeginPaymentIntent(LRecordingIntent& intent, LProfile& business, const PaymentEntry& entry,
                        const PaymentRecordRequest& request, const LRecord* existing) {
    char customer[kShortTextSize] = {};
    LStringLongTemplate<char> invoices;
    if (existing) {
        // The record's present customer and invoices are named too, since an undo changes them
        // even when the new entry no longer mentions them.
        existing->GetString("Customer", "", customer);
        LStringLongTemplate<char> amounts;
        PaymentPeekInvoiceLists(*existing, invoices, amounts, business);
    }
    if (request.shares)
        for (LAllocationPair* share : *request.shares) AllocationAppendId(invoices, share->invoiceId);
    if (request.spreadOver && request.spreadOver[0]) AllocationAppendId(invoices, request.spreadOver);
    return RecordingIntentBeginPayment(intent, business.dataFolder, entry.customer, customer,
                                       existing ? existing->GetId() : nullptr, invoices.GetText());
}

}  // namespace

void PaymentRecordDigest(const LRecord& payment, char out[33]) { LRecordDigest(payment, kDigestSkips, out); }

LPaymentRecordResult PaymentRecordEntry(LProfile& business, const PaymentEntry& entry,
                                        const PaymentRecordRequest& request, bool* rerecorded) {
    LRecordTable payments;
    payments.OpenFolder(business.dataFolder, "Payments");
    OldState old;
    LRecord existing;
    if (request.paymentId[0]) {
        // A record of the other mode stays as it is: this recording makes a new one.
        old.exists = payments.OpenRecord(existing, request.paymentId) &&
                     existing.GetBool("IsRefund", 0) == request.refund;
    }
    LRecordingIntent intent;
    if (!BeginPaymentIntent(intent, business, entry, request, old.exists ? &existing : nullptr))
        return LPaymentRecordResult::kFailed;
    // What the record held is read again under its lock in RewriteExisting; this earlier reading
    // served to pick the mode and to fill the intent.
    existing.Reset();
    LPaymentRecordResult result = RecordUnderIntent(business, entry, request, old, intent);
    // Set only on success, so a caller that passes the pointer should initialize its flag.
    if (result == LPaymentRecordResult::kStored && rerecorded) *rerecorded = old.exists && old.redo;
    intent.Finish();
    return result;
}

int64_t CustomerSumAppliedPayments(LProfile& business, const char* customer) {
    LRecordTable payments;
    payments.OpenFolder(business.dataFolder, "Payments");
    LRecord payment;
    char name[kShortTextSize];
    int64_t sum = 0;
    // The enumerator binds the first record at once, and the loop ends when no further record is
    // bound. DeleteThis then frees the enumerator, so the loop must not be left by a return.
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    for (; payment.IsBound(); walk->Next(payment)) {
        if (payment.GetBool("IsRefund", 0)) continue;
        payment.GetString("Customer", "", name);
        if (!CustomerIsSame(name, customer)) continue;
        LStringLongTemplate<char> ids, amounts;
        PaymentPeekInvoiceLists(payment, ids, amounts, business);
        LAllocationPairs pairs;
        AllocationListsRead(ids.GetText(), amounts.GetText(), pairs);
        for (LAllocationPair* pair : pairs) sum += pair->amount;
    }
    walk->DeleteThis();
    return sum;
}

void CustomerApplyOpenCreditNotes(LProfile& business, const char* customer, LAllocationList& list) {
    LRecordTable notes;
    notes.OpenFolder(business.dataFolder, "CreditNotes");
    LRecord note;
    char name[kShortTextSize];
    LRecordEnumerator* walk = notes.EnumerateRecords(note);
    for (; note.IsBound(); walk->Next(note)) {
        note.GetString("Customer", "", name);
        if (strcmp(name, customer) != 0) continue;
        // A note with a Total of 3000 and 3000 applied is passed over; with 2000 applied it still
        // has 1000 for the list.
        if (note.GetInt64("Total", 0) <= CreditNoteSumAppliedAmounts(note, business)) continue;
        CreditNoteAllocateToInvoices(note, business, list);
    }
    walk->DeleteThis();
}
