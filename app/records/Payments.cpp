#include "app/records/Payments.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "app/records/AllocationRecords.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LAllocationList.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecordingIntents.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/Numbering.h"
#include "framework/core/LCommaTokenizer.h"

namespace {

LRecordTable OpenPayments(const LProfile& profile) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, "Payments");
    return table;
}

const char* AmountKey(bool refund) { return refund ? "AmountRefunded" : "AmountPaid"; }

void StorePairs(LRecord& payment, const LAllocationPairs& pairs) {
    AllocationStorePairs(payment, kPaymentAllocationKeys, pairs);
}

}  // namespace

void PaymentRecomputeAllocations(LRecord& payment, LStringLongTemplate<char>& ids,
                                 LStringLongTemplate<char>& amounts, LProfile& profile) {
    AllocationRecompute(payment, kPaymentAllocationKeys, ids, amounts, profile);
}

void PaymentGetInvoiceNumbers(const LRecord& payment, LStringLongTemplate<char>& out, LProfile& profile) {
    AllocationGetIds(payment, kPaymentAllocationKeys, out, profile);
}

void PaymentPeekInvoiceLists(const LRecord& payment, LStringLongTemplate<char>& ids,
                             LStringLongTemplate<char>& amounts, LProfile& profile) {
    AllocationPeekLists(payment, kPaymentAllocationKeys, ids, amounts, profile);
}

void PaymentGetInvoiceAmounts(const LRecord& payment, LStringLongTemplate<char>& out, LProfile& profile) {
    AllocationGetAmounts(payment, kPaymentAllocationKeys, out, profile);
}

void PaymentReadAllocations(const LRecord& payment, LProfile& profile, LAllocationPairs& out) {
    AllocationReadPairs(payment, kPaymentAllocationKeys, profile, out);
}

int64_t PaymentGetUnappliedAmount(const LRecord& payment, LProfile& profile) {
    LAllocationPairs pairs;
    PaymentReadAllocations(payment, profile, pairs);
    int64_t applied = 0;
    for (LAllocationPair* pair : pairs) applied += pair->amount;
    return payment.GetInt64("Amount", 0) - applied;
}

int64_t PaymentGetAmountForInvoice(const LRecord& payment, const char* invoiceId, LProfile& profile) {
    LAllocationPairs pairs;
    PaymentReadAllocations(payment, profile, pairs);
    return AllocationPairsAmountFor(pairs, invoiceId);
}

int64_t PaymentRemoveInvoiceAllocation(LRecord& payment, const char* invoiceId, LProfile& profile, bool refund) {
    LAllocationPairs pairs;
    PaymentReadAllocations(payment, profile, pairs);
    int64_t removed = AllocationPairsRemove(pairs, invoiceId);
    StorePairs(payment, pairs);
    payment.Flush();
    if (removed != 0) InvoiceAddToValue(profile, invoiceId, AmountKey(refund), -removed);
    return removed;
}

int64_t PaymentApplyToInvoice(LRecord& payment, const char* invoiceId, int64_t amount, LProfile& profile,
                              bool refund) {
    if (PaymentGetAmountForInvoice(payment, invoiceId, profile) > 0)
        PaymentRemoveInvoiceAllocation(payment, invoiceId, profile, refund);
    LAllocationPairs pairs;
    PaymentReadAllocations(payment, profile, pairs);
    AllocationPairsAppend(pairs, invoiceId, amount);
    StorePairs(payment, pairs);
    InvoiceAddToValue(profile, invoiceId, AmountKey(refund), amount);
    if (!refund && payment.IsBound() && payment.GetId()[0]) {
        // The release walks the stored payments, this one included: it must see the new
        // application, and this record must see what the release changed.
        payment.Flush();
        if (InvoiceReleaseOverpayment(profile, invoiceId)) OpenPayments(profile).ReadRecord(payment.GetId(), payment);
    }
    return amount;
}

bool InvoiceReleaseOverpayment(LProfile& profile, const char* invoiceId) {
    LRecord invoice;
    if (!profile.recordedInvoices->OpenRecord(invoice, invoiceId)) return false;
    int64_t excess = invoice.GetInt64("AmountPaid", 0) - invoice.GetInt64("Total", 0);
    invoice.Reset();
    if (excess <= 0) return false;
    bool changed = false;
    LRecordTable payments = OpenPayments(profile);
    LRecord payment;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    for (; payment.IsBound() && excess > 0; walk->Next(payment)) {
        if (payment.GetBool("IsRefund", 0)) continue;
        int64_t amount = PaymentGetAmountForInvoice(payment, invoiceId, profile);
        if (amount <= 0) continue;
        if (excess < amount) {
            // The smaller application goes in as a new one; the payment's rest stays unapplied.
            int64_t keep = amount - excess;
            PaymentRemoveInvoiceAllocation(payment, invoiceId, profile, false);
            LAllocationPairs pairs;
            PaymentReadAllocations(payment, profile, pairs);
            AllocationPairsAppend(pairs, invoiceId, keep);
            StorePairs(payment, pairs);
            InvoiceAddToValue(profile, invoiceId, "AmountPaid", keep);
            excess = 0;
        } else {
            excess -= PaymentRemoveInvoiceAllocation(payment, invoiceId, profile, false);
        }
        payment.Flush();
        changed = true;
    }
    walk->DeleteThis();
    return changed;
}

void PaymentRemoveAllocations(LRecord& payment, LProfile& profile, bool refund) {
    LAllocationPairs pairs;
    PaymentReadAllocations(payment, profile, pairs);
    for (LAllocationPair* pair : pairs)
        if (pair->amount != 0) InvoiceAddToValue(profile, pair->invoiceId, AmountKey(refund), -pair->amount);
    payment.SetString("InvoiceNumber", "");
    payment.SetString("InvoiceAmounts", "");
    payment.Flush();
}

void PaymentApplyToCustomerBalance(LProfile& profile, LRecord& payment, bool apply) {
    char customer[kShortTextSize];
    payment.GetString("Customer", "", customer);
    int64_t amount = payment.GetInt64("Amount", 0);
    CustomerAddToBalanceById(profile, customer, apply ? -amount : amount);
    payment.Flush();
}

void PaymentApplyToInvoices(LRecord& payment, LProfile& profile, LAllocationList& list) {
    int64_t rest = PaymentGetUnappliedAmount(payment, profile);
    for (LAllocationNode* node : list.nodes) {
        if (rest <= 0) break;
        int64_t room = node->total - node->paid;
        int64_t share = rest < room ? rest : room;
        if (share <= 0 || !profile.recordedInvoices->RecordExists(node->invoiceId)) continue;
        int64_t earlier = PaymentGetAmountForInvoice(payment, node->invoiceId, profile);
        PaymentApplyToInvoice(payment, node->invoiceId, earlier + share, profile, false);
        rest -= share;
    }
}

void PaymentAllocate(LRecord& payment, LProfile& profile) {
    char customer[kShortTextSize];
    payment.GetString("Customer", "", customer);
    LAllocationList list(profile);
    AllocationListAddUnpaidCustomerInvoices(list, customer);
    PaymentApplyToInvoices(payment, profile, list);
    payment.Flush();
}

bool PaymentGetNextNumber(LProfile& profile, char* out) {
    out[0] = 0;
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecordTable payments = OpenPayments(profile);
    // The counter steps and the free id is found under the counter's lock, so two
    // writers never draw the same receipt id.
    return misc.UpdateRecordWith("Receipt", [&](LRecord& counters) {
        char prefix[kShortTextSize];
        NumberingGetPrefix(counters, prefix);
        do {
            int64_t n = counters.GetInt64("Number", 10000);
            counters.SetInt64("Number", n + 1);
            snprintf(out, kShortTextSize, "%s%lld", prefix, static_cast<long long>(n));
        } while (payments.RecordExists(out));
        return true;
    });
}

int64_t InvoiceRemovePaymentAllocations(LProfile& profile, const char* invoiceId) {
    LRecord invoice;
    if (!profile.recordedInvoices->OpenRecord(invoice, invoiceId)) return 0;
    int64_t total = invoice.GetInt64("Total", 0);
    invoice.Reset();
    if (total <= 0) return 0;
    int64_t sum = 0;
    LRecordTable payments = OpenPayments(profile);
    LRecord payment;
    LStringLongTemplate<char> ids;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    for (; payment.IsBound() && sum < total; walk->Next(payment)) {
        if (payment.GetBool("IsRefund", 0)) continue;
        PaymentGetInvoiceNumbers(payment, ids, profile);
        if (!LCommaListContains(ids.GetText(), invoiceId)) continue;
        sum += PaymentRemoveInvoiceAllocation(payment, invoiceId, profile, false);
    }
    walk->DeleteThis();
    return sum;
}

int CustomerSumPayments(LProfile& profile, const LRecord& customer, int64_t& total) {
    LRecordTable payments = OpenPayments(profile);
    LRecord payment;
    char name[kShortTextSize];
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    for (; payment.IsBound(); walk->Next(payment)) {
        if (payment.GetBool("IsRefund", 0)) continue;
        payment.GetString("Customer", "", name);
        if (strcmp(name, customer.GetId()) != 0) continue;
        total += PaymentGetUnappliedAmount(payment, profile);
    }
    walk->DeleteThis();
    return 0;
}

int64_t PaymentApplyOverpayment(LProfile& profile, const char* invoiceId) {
    LRecord invoice;
    if (!profile.recordedInvoices->OpenRecord(invoice, invoiceId)) return 0;
    char customer[kShortTextSize];
    invoice.GetString("Customer", "", customer);
    int64_t start = invoice.GetInt64("Total", 0) - invoice.GetInt64("AmountPaid", 0);
    invoice.Reset();
    if (start <= 0) return 0;
    int64_t open = start;
    LRecordTable payments = OpenPayments(profile);
    LRecord payment;
    char name[kShortTextSize];
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    for (; payment.IsBound() && open >= 1; walk->Next(payment)) {
        if (payment.GetBool("IsRefund", 0)) continue;
        payment.GetString("Customer", "", name);
        if (strcmp(name, customer) != 0) continue;
        int64_t unapplied = PaymentGetUnappliedAmount(payment, profile);
        if (unapplied <= 0) continue;
        int64_t share = unapplied < open ? unapplied : open;
        int64_t earlier = PaymentGetAmountForInvoice(payment, invoiceId, profile);
        PaymentApplyToInvoice(payment, invoiceId, earlier + share, profile, false);
        payment.Flush();
        open -= share;
    }
    walk->DeleteThis();
    return start - open;
}

void PaymentDelete(const char* paymentId, LProfile& profile, bool refund) {
    LRecordTable payments = OpenPayments(profile);
    LStringLongTemplate<char> ids;
    char customer[kShortTextSize] = {};
    LRecord payment;
    // The balance, the invoices and the record move together (RecordingIntents.h).
    LRecordingIntent intent;
    if (payments.OpenRecord(payment, paymentId)) {
        PaymentGetInvoiceNumbers(payment, ids, profile);
        payment.GetString("Customer", "", customer);
        if (!RecordingIntentBeginPayment(intent, profile.dataFolder, customer, nullptr, paymentId, ids.GetText()))
            return;
        PaymentApplyToCustomerBalance(profile, payment, refund);
        RecordingIntentStep("balance");
        PaymentRemoveAllocations(payment, profile, refund);
        RecordingIntentStep("invoices");
        payment.Reset();
    }
    payments.DeleteRecord(paymentId);
    RecordingIntentStep("deleted");
    intent.Finish();
    LCommaTokenizer reader;
    if (refund && customer[0]) {
        LRecord note;
        char noteCustomer[kShortTextSize];
        LRecordEnumerator* walk = profile.creditNotes->EnumerateRecords(note);
        for (; note.IsBound(); walk->Next(note)) {
            note.GetString("Customer", "", noteCustomer);
            if (strcmp(noteCustomer, customer) != 0) continue;
            for (reader.Begin(ids.GetText()); !reader.IsEnd(); reader.Next())
                CreditNoteUnapplyInvoice(note, reader.GetField(), profile);
        }
        walk->DeleteThis();
    }
    for (reader.Begin(ids.GetText()); !reader.IsEnd(); reader.Next())
        PaymentApplyOverpayment(profile, reader.GetField());
    if (!refund && customer[0]) CustomerUpdateOldestDue(profile, customer);
}

void PaymentsFindByInvoice(LProfile& profile, const char* invoiceId, LStringLongTemplate<char>& out) {
    out.SetText("");
    LRecordTable payments = OpenPayments(profile);
    LRecord payment;
    LStringLongTemplate<char> ids;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    for (; payment.IsBound(); walk->Next(payment)) {
        PaymentGetInvoiceNumbers(payment, ids, profile);
        if (LCommaListContains(ids.GetText(), invoiceId)) AllocationAppendId(out, payment.GetId());
    }
    walk->DeleteThis();
}

bool PaymentAnyInvoiceHasDiscount(LProfile& profile, LRecord& payment) {
    LStringLongTemplate<char> ids;
    PaymentGetInvoiceNumbers(payment, ids, profile);
    LCommaTokenizer reader;
    reader.BeginFromString(ids);
    char id[kShortTextSize];
    while (!reader.IsEnd()) {
        reader.TakeField(id);
        if (!id[0]) continue;
        LInvoiceRecord invoice;
        if (ProfileFindInvoice(profile, invoice, id) && DocumentHasDiscountRows(invoice)) return true;
    }
    return false;
}
