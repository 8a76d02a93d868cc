/*
 * Keeps payments and refunds in step with the invoices they are applied to and with the customer's
 * balance. A record's applications are pairs of invoice and amount in "InvoiceNumber" and
 * "InvoiceAmounts", and the same money is counted in the invoice's "AmountPaid" or
 * "AmountRefunded", so code that changes a pair must move the invoice's sum too. Applying can
 * overfill an invoice, which InvoiceReleaseOverpayment trims; deleting frees invoices, which
 * PaymentApplyOverpayment fills again from money left on other payments. ReadPaymentsLeft works
 * out that money, with refunds netted off.
 */
#include "app/records/Payments.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// Money sums of the netting stop at the ends of the range rather than wrap.
int64_t AddMoney(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both numbers have the same sign, so the sign of b tells which
    // end was passed.
    return b < 0 ? INT64_MIN : INT64_MAX;
}

int64_t SumPairs(const LAllocationPairs& pairs) {
    int64_t sum = 0;
    for (LAllocationPair* pair : pairs) sum = AddMoney(sum, pair->amount);
    return sum;
}

// "Amount" less what the record applies to invoices, refunds left out of account.
int64_t AmountLeftOnRecord(const LRecord& payment, LProfile& profile) {
    LAllocationPairs pairs;
    PaymentReadAllocations(payment, profile, pairs);
    int64_t applied = SumPairs(pairs);
    // INT64_MIN has no positive counterpart, so it is caught before the negation. Otherwise a
    // payment of 5000 with 3000 applied gives 2000, and one with 6000 applied gives -1000, which
    // callers must expect.
    return applied == INT64_MIN ? INT64_MAX : AddMoney(payment.GetInt64("Amount", 0), -applied);
}

std::string DateOf(const LRecord& record) {
    char date[kShortTextSize];
    record.GetString("Date", "", date);
    return date;
}

// One of a customer's payments (or refunds) as the netting of refunds reads it.
struct PaymentLeft {
    std::string date;
    std::string id;
    int64_t left = 0;  // payment: unapplied; refund: its amount
};

bool EarlierFirst(const PaymentLeft& a, const PaymentLeft& b) {
    // Dates and ids are compared as text, so id "1000" comes before "999". The id settles equal
    // dates, which keeps the order the same from one run to the next.
    return a.date != b.date ? a.date < b.date : a.id < b.id;
}

// What credit notes set against the customer's refunds (their negative applications):
// a refund of a note's credit is paid back out of the note, not out of a payment.
int64_t CreditSetAgainstRefunds(LProfile& profile, const char* customer) {
    int64_t sum = 0;
    LRecord note;
    char name[kShortTextSize];
    LStringLongTemplate<char> ids, amounts;
    LRecordEnumerator* walk = profile.creditNotes->EnumerateRecords(note);
    for (; note.IsBound(); walk->Next(note)) {
        note.GetString("Customer", "", name);
        if (strcmp(name, customer) != 0) continue;
        AllocationPeekLists(note, kCreditNoteAllocationKeys, ids, amounts, profile);
        LAllocationPairs pairs;
        AllocationListsRead(ids.GetText(), amounts.GetText(), pairs);
        // Negative pairs alone count: applications of 4000 and -1500 add 1500. INT64_MIN is left
        // out because it can't be negated.
        for (LAllocationPair* pair : pairs)
            if (pair->amount < 0 && pair->amount != INT64_MIN) sum = AddMoney(sum, -pair->amount);
    }
    walk->DeleteThis();
    return sum;
}

// The customer's payments (refunds excepted), earliest first, each with what is left of
// it unapplied once the customer's refunds have paid back what they can: money left on
// a payment is what a refund gives back, so a refunded over-payment is never applied or
// offered again. A refund pays back payments received by its own date, the earliest
// first. Worked out from the stored records alone (a refund is stored against the
// invoice it was made for and names no payment), so refunds recorded before this rule
// read the same. `own`, when given, stands in for its stored record (its lists may be
// ahead of the file).
void ReadPaymentsLeft(LProfile& profile, const char* customer, const LRecord* own, std::vector<PaymentLeft>& out) {
    out.clear();
    std::vector<PaymentLeft> refunds;
    const char* ownId = own ? own->GetId() : nullptr;
    // The caller's copy goes in first, and the walk below skips the stored record with the same
    // id, so the payment is counted once.
    if (own && !own->GetBool("IsRefund", 0)) out.push_back({DateOf(*own), ownId, AmountLeftOnRecord(*own, profile)});
    LRecordTable payments = OpenPayments(profile);
    LRecord payment;
    char name[kShortTextSize];
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    for (; payment.IsBound(); walk->Next(payment)) {
        payment.GetString("Customer", "", name);
        if (strcmp(name, customer) != 0 || (ownId && strcmp(payment.GetId(), ownId) == 0)) continue;
        if (payment.GetBool("IsRefund", 0))
            refunds.push_back({DateOf(payment), payment.GetId(), payment.GetInt64("Amount", 0)});
        else
            out.push_back({DateOf(payment), payment.GetId(), AmountLeftOnRecord(payment, profile)});
    }
    walk->DeleteThis();
    // Sorted before the early return, because PaymentApplyOverpayment spends the payments in this
    // order even when there are no refunds.
    std::sort(out.begin(), out.end(), EarlierFirst);
    if (refunds.empty()) return;
    std::sort(refunds.begin(), refunds.end(), EarlierFirst);
    int64_t covered = CreditSetAgainstRefunds(profile, customer);
    // Say payments of day 1 and day 3 have 1000 and 2000 left, the notes cover 500, and a refund
    // of 1800 is dated day 2. The notes take 500, the first payment gives 1000, and the second
    // came after the refund, so 300 stays unmatched and the payments end with 0 and 2000.
    for (const PaymentLeft& refund : refunds) {
        int64_t owed = refund.left > 0 ? refund.left : 0;
        int64_t fromNotes = std::min(owed, covered);
        covered -= fromNotes;
        owed -= fromNotes;
        for (PaymentLeft& paid : out) {
            // Leaving the loop at the first later date relies on the sort: the payments after it
            // are no earlier.
            if (owed <= 0 || paid.date > refund.date) break;
            // Payments that are used up or applied beyond their amount have nothing to give back.
            if (paid.left <= 0) continue;
            int64_t back = std::min(owed, paid.left);
            paid.left -= back;
            owed -= back;
        }
    }
}

// Adds up to share to the payment's application to the invoice under the payment's
// lock, never more than the record leaves unapplied as the lock reads it, so two
// writers never apply the same money twice; the invoice's paid amount follows. The
// amount added.
int64_t AddApplicationUnderLock(LProfile& profile, const char* paymentId, const char* invoiceId, int64_t share) {
    int64_t added = 0;
    bool written = OpenPayments(profile).UpdateRecordWith(paymentId, [&](LRecord& payment) {
        added = 0;
        if (!payment.GetValues() || payment.GetBool("IsRefund", 0)) return false;
        LAllocationPairs pairs;
        PaymentReadAllocations(payment, profile, pairs);
        int64_t applied = SumPairs(pairs);
        if (applied == INT64_MIN) return false;
        int64_t room = AddMoney(payment.GetInt64("Amount", 0), -applied);
        // With a share of 3000 asked for and 4000 of 5000 already applied, the room is 1000 and
        // 1000 is added. The room leaves refunds out of account, so a caller must have limited the
        // share by what refunds leave.
        added = std::min(share, room);
        if (added <= 0) {
            added = 0;
            return false;
        }
        // An earlier application to the same invoice is merged with the new money: 500 there and
        // 1000 added become one pair of 1500 at the end of the list.
        int64_t earlier = AllocationPairsRemove(pairs, invoiceId);
        AllocationPairsAppend(pairs, invoiceId, AddMoney(earlier, added));
        StorePairs(payment, pairs);
        return true;
    });
    // When the record was not written, the invoice's sum must stay as it is, or it would count
    // money no payment applies to it.
    if (!written || added <= 0) return 0;
    InvoiceAddToValue(profile, invoiceId, "AmountPaid", added);
    // Another payment may have reached the invoice in the meantime; whatever now exceeds its total
    // is taken off again.
    InvoiceReleaseOverpayment(profile, invoiceId);
    return added;
}

}  // namespace

// The functions from here to PaymentReadAllocations bind the payment's keys to the shared
// allocation code, which credit notes use with keys of their own.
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
    int64_t left = AmountLeftOnRecord(payment, profile);
    // Netting refunds can only lower the figure, so a record with nothing left needs no walk over
    // the customer's payments. Refunds are not netted and give their own remainder.
    if (left <= 0 || payment.GetBool("IsRefund", 0)) return left;
    char customer[kShortTextSize];
    payment.GetString("Customer", "", customer);
    std::vector<PaymentLeft> payments;
    ReadPaymentsLeft(profile, customer, &payment, payments);
    for (const PaymentLeft& paid : payments)
        if (paid.id == payment.GetId()) return paid.left;
    return left;
}

int64_t PaymentGetAmountForInvoice(const LRecord& payment, const char* invoiceId, LProfile& profile) {
    LAllocationPairs pairs;
    PaymentReadAllocations(payment, profile, pairs);
    return AllocationPairsAmountFor(pairs, invoiceId);
}

// The shortened list is flushed before the invoice's sum goes down by the same amount. The record
// is written even when it had no application to this invoice, so callers that walk many payments
// should test for one first.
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
    // The amount replaces an earlier positive application rather than adding to it: with 2000
    // applied and 3000 given, the invoice loses 2000 and gains 3000. A caller that means to add
    // passes the sum of both, as PaymentApplyToInvoices does.
    if (PaymentGetAmountForInvoice(payment, invoiceId, profile) > 0)
        PaymentRemoveInvoiceAllocation(payment, invoiceId, profile, refund);
    LAllocationPairs pairs;
    PaymentReadAllocations(payment, profile, pairs);
    AllocationPairsAppend(pairs, invoiceId, amount);
    StorePairs(payment, pairs);
    InvoiceAddToValue(profile, invoiceId, AmountKey(refund), amount);
    // Refunds skip the release because it measures "AmountPaid", which they do not move.
    if (!refund && payment.IsBound() && payment.GetId()[0]) {
        // The release walks the stored payments, this one included: it must see the new
        // application, and this record must see what the release changed.
        payment.Flush();
        if (InvoiceReleaseOverpayment(profile, invoiceId)) OpenPayments(profile).ReadRecord(payment.GetId(), payment);
    }
    return amount;
}

// Trims payments in the order the table gives them, not by date, until the paid amount no longer
// exceeds the total. True means that stored payments changed, so a record of one held by the
// caller may be out of date.
bool InvoiceReleaseOverpayment(LProfile& profile, const char* invoiceId) {
    LRecord invoice;
    if (!profile.recordedInvoices->OpenRecord(invoice, invoiceId)) return false;
    int64_t excess = invoice.GetInt64("AmountPaid", 0) - invoice.GetInt64("Total", 0);
    // The invoice is let go before the loop, where InvoiceAddToValue changes the stored one.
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
            // Take a total of 10000 with 12000 paid, so an excess of 2000, and this payment
            // applying 5000. The removal brings the paid amount to 7000, and the 3000 kept brings
            // it back to exactly 10000.
            PaymentRemoveInvoiceAllocation(payment, invoiceId, profile, false);
            LAllocationPairs pairs;
            PaymentReadAllocations(payment, profile, pairs);
            AllocationPairsAppend(pairs, invoiceId, keep);
            StorePairs(payment, pairs);
            InvoiceAddToValue(profile, invoiceId, "AmountPaid", keep);
            excess = 0;
        } else {
            // The whole application goes and the walk continues with the rest: an excess of 2000
            // less an application of 1500 leaves 500 for the next payment.
            excess -= PaymentRemoveInvoiceAllocation(payment, invoiceId, profile, false);
        }
        // Written before the walk binds the same variable to the next record.
        payment.Flush();
        changed = true;
    }
    walk->DeleteThis();
    return changed;
}

// Takes the record off all its invoices at once: the sums are corrected from the pairs first, then
// both lists are emptied together, since they must stay of equal length. The customer's balance is
// not touched here.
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
    // Applying a payment of 5000 lowers what the customer owes by 5000, and taking it back raises
    // it. PaymentDelete passes its refund flag as apply, so deleting a refund lowers the balance
    // and deleting a payment raises it.
    CustomerAddToBalanceById(profile, customer, apply ? -amount : amount);
    payment.Flush();
}

void PaymentApplyToInvoices(LRecord& payment, LProfile& profile, LAllocationList& list) {
    // Money that refunds have already paid back is not in this figure, so it can't be applied
    // again.
    int64_t rest = PaymentGetUnappliedAmount(payment, profile);
    for (LAllocationNode* node : list.nodes) {
        if (rest <= 0) break;
        // With 5000 to spread and an invoice of 8000 of which 6000 is paid, the room is 2000 and
        // 3000 goes on to the next. The loop does not update the node's paid amount, so the list
        // must be filled afresh before it serves another payment.
        int64_t room = node->total - node->paid;
        int64_t share = rest < room ? rest : room;
        if (share <= 0 || !profile.recordedInvoices->RecordExists(node->invoiceId)) continue;
        int64_t earlier = PaymentGetAmountForInvoice(payment, node->invoiceId, profile);
        // The earlier application is added in because PaymentApplyToInvoice replaces it.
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
        // The counter may lag behind ids already in use. If it stands at 10000 and that id is
        // taken, the next round draws 10001 and leaves the counter at 10002.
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
    // Stops once as much as the invoice's total has been freed; with applications of 6000 and 4000
    // on a total of 10000, payments after the second are not read.
    for (; payment.IsBound() && sum < total; walk->Next(payment)) {
        if (payment.GetBool("IsRefund", 0)) continue;
        PaymentGetInvoiceNumbers(payment, ids, profile);
        // Payments that don't name the invoice are passed over here, because the removal would
        // write them even with nothing to remove.
        if (!LCommaListContains(ids.GetText(), invoiceId)) continue;
        sum += PaymentRemoveInvoiceAllocation(payment, invoiceId, profile, false);
    }
    walk->DeleteThis();
    return sum;
}

int CustomerSumPayments(LProfile& profile, const LRecord& customer, int64_t& total) {
    std::vector<PaymentLeft> payments;
    ReadPaymentsLeft(profile, customer.GetId(), nullptr, payments);
    // Adds to the caller's total instead of setting it, so the caller must give it a starting
    // value. A payment applied beyond its amount lowers the sum. The return value is 0 whatever
    // was found.
    for (const PaymentLeft& paid : payments) total = AddMoney(total, paid.left);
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
    std::vector<PaymentLeft> payments;
    ReadPaymentsLeft(profile, customer, nullptr, payments);
    for (const PaymentLeft& paid : payments) {
        if (open < 1) break;
        if (paid.left <= 0) continue;
        // For an open 3000 and payments with 1000 and 5000 left, the first gives 1000 and the
        // second 2000. The amounts were read without a lock, so the invoice is reduced by what was
        // really added, which may be less than asked for.
        open -= AddApplicationUnderLock(profile, paid.id.c_str(), invoiceId, std::min(paid.left, open));
    }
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
        // The invoice list and the customer are copied now, because the lists are emptied and the
        // record is deleted before they are used again below.
        PaymentGetInvoiceNumbers(payment, ids, profile);
        payment.GetString("Customer", "", customer);
        // When the intent can't be written, the deletion stops before anything has moved.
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
            // The reader starts over for each note, so every invoice the refund named is taken up
            // with every note of this customer.
            for (reader.Begin(ids.GetText()); !reader.IsEnd(); reader.Next())
                CreditNoteUnapplyInvoice(note, reader.GetField(), profile);
        }
        walk->DeleteThis();
    }
    // Has to follow the deletion: with its lists emptied but still stored, the payment would look
    // wholly unapplied and its money would go straight back to these invoices. A refund still
    // stored would likewise hold back money on the customer's payments.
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
        // Refunds are not filtered out, so the list names refunds made against the invoice as well
        // as payments.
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
        // Copies the field and moves the reader on, which is why the loop has no Next. Empty
        // fields are skipped, and the first invoice with a discount row ends the search.
        reader.TakeField(id);
        if (!id[0]) continue;
        LInvoiceRecord invoice;
        if (ProfileFindInvoice(profile, invoice, id) && DocumentHasDiscountRows(invoice)) return true;
    }
    return false;
}
