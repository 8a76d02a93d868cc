/*
 * Keeps two sides of a credit in step: the pairs of invoice and amount on the note, and the paid
 * or refunded figure on the invoice. Each change reads the pairs, alters them, stores and flushes
 * the note, and then books the invoice. Applying can push an invoice's paid amount above its
 * total, so it calls InvoiceReleaseOvercredit, which trims notes through the same apply and
 * unapply functions and may therefore rewrite the caller's note in the store.
 */
#include "app/records/CreditNotes.h"

#include <cstring>

#include "app/records/AllocationRecords.h"
#include "app/records/CreditNoteRoutines.h"
#include "app/records/CustomerBalance.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/LAllocationList.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

void ReadPairs(const LRecord& note, LProfile& profile, LAllocationPairs& out) {
    AllocationReadPairs(note, kCreditNoteAllocationKeys, profile, out);
}

void StorePairs(LRecord& note, const LAllocationPairs& pairs) {
    AllocationStorePairs(note, kCreditNoteAllocationKeys, pairs);
}

}  // namespace

void CreditNoteRecomputeAllocations(LRecord& note, LStringLongTemplate<char>& ids,
                                    LStringLongTemplate<char>& amounts, LProfile& profile) {
    AllocationRecompute(note, kCreditNoteAllocationKeys, ids, amounts, profile);
}

void CreditNoteGetInvoiceNumbers(const LRecord& note, LStringLongTemplate<char>& out, LProfile& profile) {
    AllocationGetIds(note, kCreditNoteAllocationKeys, out, profile);
}

// The source invoice is a fallback for display only: it is no application, so the sums and amounts
// below do not count it.
void CreditNoteShownInvoices(const LRecord& note, LStringLongTemplate<char>& out, LProfile& profile) {
    CreditNoteGetInvoiceNumbers(note, out, profile);
    if (out.GetText() && out.GetText()[0]) return;
    note.GetLongString(kCreditNoteSourceInvoice, "", out);
}

void CreditNoteGetInvoiceAmounts(const LRecord& note, LStringLongTemplate<char>& out, LProfile& profile) {
    AllocationGetAmounts(note, kCreditNoteAllocationKeys, out, profile);
}

int64_t CreditNoteGetAmountForInvoice(const LRecord& note, const char* invoiceId, LProfile& profile) {
    LAllocationPairs pairs;
    ReadPairs(note, profile, pairs);
    return AllocationPairsAmountFor(pairs, invoiceId);
}

// Measures how much of the credit is used up, whichever side it went to: pairs of 300 and -200
// make 500, not 100.
int64_t CreditNoteSumAppliedAmounts(const LRecord& note, LProfile& profile) {
    LAllocationPairs pairs;
    ReadPairs(note, profile, pairs);
    int64_t sum = 0;
    for (LAllocationPair* pair : pairs) sum += pair->amount < 0 ? -pair->amount : pair->amount;
    return sum;
}

// The sign of what was removed picks the invoice's figure. Removing 300 lowers "AmountPaid" by
// 300; removing -200 raises "AmountRefunded" by 200. When 0 comes off, no invoice is touched,
// though the note is still stored and flushed.
int64_t CreditNoteUnapplyInvoice(LRecord& note, const char* invoiceId, LProfile& profile) {
    LAllocationPairs pairs;
    ReadPairs(note, profile, pairs);
    // Every pair of the invoice goes, so every amount of it comes off the invoice.
    int64_t removed = AllocationPairsRemove(pairs, invoiceId);
    StorePairs(note, pairs);
    note.Flush();
    if (removed > 0)
        InvoiceAddToValue(profile, invoiceId, "AmountPaid", -removed);
    else if (removed < 0)
        InvoiceAddToValue(profile, invoiceId, "AmountRefunded", -removed);
    return removed;
}

int64_t CreditNoteApplyToInvoice(LRecord& note, const char* invoiceId, int64_t amount, LProfile& profile) {
    // An earlier application is taken off the invoice first, so the new amount replaces it: going
    // from 300 to 500 lowers the paid amount by 300 and then raises it by 500.
    if (CreditNoteGetAmountForInvoice(note, invoiceId, profile) != 0) CreditNoteUnapplyInvoice(note, invoiceId, profile);
    LAllocationPairs pairs;
    ReadPairs(note, profile, pairs);
    AllocationPairsAppend(pairs, invoiceId, amount);
    StorePairs(note, pairs);
    note.Flush();
    // Without a recorded invoice of this id the pair stays on the note and nothing is booked.
    if (profile.recordedInvoices->RecordExists(invoiceId)) {
        profile.recordedInvoices->UpdateRecordWith(invoiceId, [&](LRecord& invoice) {
            if (!invoice.GetValues()) return false;
            // Booked by its sign, the side that unapplying takes it off again: a credit
            // that pays the invoice raises its paid amount, one set against its refunds
            // lowers the refunded amount.
            const char* key = amount < 0 ? "AmountRefunded" : "AmountPaid";
            invoice.SetInt64(key, invoice.GetInt64(key, 0) + amount);
            return true;
        });
        // The release walks the stored notes and may change this one.
        if (InvoiceReleaseOvercredit(invoiceId, profile) && note.GetId()[0])
            profile.creditNotes->ReadRecord(note.GetId(), note);
    }
    return amount;
}

bool InvoiceReleaseOvercredit(const char* invoiceId, LProfile& profile) {
    LRecord invoice;
    if (!profile.recordedInvoices->OpenRecord(invoice, invoiceId)) return false;
    int64_t excess = invoice.GetInt64("AmountPaid", 0) - invoice.GetInt64("Total", 0);
    // Only the excess is needed from here on. The invoice is let go before the walk, whose apply
    // and unapply calls change the same invoice themselves.
    invoice.Reset();
    if (excess <= 0) return false;
    bool changed = false;
    LRecord note;
    LRecordEnumerator* walk = profile.creditNotes->EnumerateRecords(note);
    for (; note.IsBound() && excess > 0; walk->Next(note)) {
        int64_t amount = CreditNoteGetAmountForInvoice(note, invoiceId, profile);
        // Amounts set against refunds never made the paid amount grow.
        if (amount <= 0) continue;
        // The last note needed is only cut down. With a total of 1000, 1200 paid and 500 from this
        // note, the excess is 200 and 300 is kept: the paid amount goes to 700, then to 1000. The
        // release nested in that apply finds no excess and returns, which ends the recursion.
        if (excess < amount) {
            int64_t keep = amount - excess;
            excess = 0;
            CreditNoteApplyToInvoice(note, invoiceId, keep, profile);
        } else {
            // A note no larger than the excess goes entirely: an excess of 500 and a note of 300
            // leave 200 for the notes that follow.
            excess -= CreditNoteUnapplyInvoice(note, invoiceId, profile);
        }
        changed = true;
    }
    walk->DeleteThis();
    return changed;
}

// The whole "Total" becomes the application, and the customer's balance falls by it. A link to an
// invoice that is not recorded moves no amounts, but is removed all the same.
void CreditNoteUpdateLinkedInvoice(LProfile& profile, LRecord& note) {
    if (!note.HasValue("Invoice")) return;
    char invoiceId[kShortTextSize];
    note.GetString("Invoice", "", invoiceId);
    if (invoiceId[0] && profile.recordedInvoices->RecordExists(invoiceId)) {
        CreditNoteApplyToInvoice(note, invoiceId, note.GetInt64("Total", 0), profile);
        DocumentAdjustCustomerBalance(profile, note, 1);
    }
    note.RemoveValue("Invoice");
}

void CreditNoteAllocateToInvoices(LRecord& note, LProfile& profile, LAllocationList& list) {
    // With a total of 1000 and 400 already applied, 600 is left: an invoice with room for 250
    // takes 250, and the next with room for 500 takes the remaining 350.
    int64_t rest = note.GetInt64("Total", 0) - CreditNoteSumAppliedAmounts(note, profile);
    for (LAllocationNode* node : list.nodes) {
        if (rest < 1) break;
        bool againstRefunds = node->refundAllocated >= 1;
        int64_t room = againstRefunds ? node->refundAllocated : node->total - node->paid;
        int64_t share = rest < room ? rest : room;
        if (share <= 0 || !profile.recordedInvoices->RecordExists(node->invoiceId)) continue;
        int64_t earlier = CreditNoteGetAmountForInvoice(note, node->invoiceId, profile);
        // Applying replaces the old amount, so the earlier one is carried along: 100 before and a
        // share of 250 apply 350. Against refunds the share counts downwards, so -50 and a share
        // of 200 apply -250.
        CreditNoteApplyToInvoice(note, node->invoiceId, againstRefunds ? earlier - share : earlier + share, profile);
        rest -= share;
    }
}
