/*
 * Carries an invoice from an editor into the stored records and moves what depends on it. For a
 * change to a recorded invoice the order is InvoiceBeginRecordedChange, then the replacement of
 * the document, then InvoiceMoveAfterRecordedChange, which shifts balances and stock and finishes
 * the intent begun in the first step. A working draft goes through InvoiceRecordDraft instead,
 * steered by a set of steps. The remaining routines handle the settings, the source quotes and
 * orders, and the customer's open credit notes.
 */
#include "app/records/InvoiceRecording.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/records/CustomerBalance.h"
#include "app/records/CustomerRules.h"
#include "app/records/CreditNotes.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/Inventory.h"
#include "app/records/RecordingIntents.h"
#include "framework/store/LRecordEnumerator.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "app/records/WorkingDrafts.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

LRecordTable TableOf(const LProfile& profile, const char* name) {
    LRecordTable table;
    table.OpenFolder(profile.dataFolder, name);
    return table;
}

}  // namespace

LRecordOutcome DocumentReplaceIfUnchanged(const LRecordTable& table, const char* id, const LRecord& working,
                                          const char* const* keep, void (*digest)(const LRecord&, char*),
                                          const char* expectedDigest, const char* isDraft, LRecord& before,
                                          char* writtenDigest) {
    // Tells the two failures apart: it is set when the digest check refuses the document, and
    // stays false when the update fails for another reason, which gives kFailed.
    bool changed = false;
    // Checked and replaced under the document's lock: a save by someone else since the
    // editor loaded the document is never overwritten.
    bool written = table.UpdateRecordWith(id, [&](LRecord& stored) {
        char now[33];
        digest(stored, now);
        // A document without values or a null expectedDigest counts as changed too, so a caller
        // that holds no digest cannot overwrite anything.
        if (!stored.GetValues() || !expectedDigest || strcmp(now, expectedDigest) != 0) {
            changed = true;
            return false;
        }
        // The stored values must be saved before the next line replaces them: the keep loop below
        // reads from before, and the caller gets it as the old document.
        before.CopyValuesFrom(stored);
        stored.CopyValuesFrom(working);
        DocumentUnmarkWorkingDraft(stored);
        // Puts the named values back as they were stored. If "AmountPaid" is named, stored as 300
        // and 0 in working, it stays 300; a name the old document lacked is removed, so that
        // working cannot bring it in.
        for (const char* const* name = keep; name && *name; name++) {
            LStringLongTemplate<char> value;
            before.GetLongString(*name, "", value);
            if (before.HasValue(*name)) stored.SetString(*name, value.GetText() ? value.GetText() : "");
            else stored.RemoveValue(*name);
        }
        if (isDraft) stored.SetString("IsDraft", isDraft);
        // Taken after the kept values and "IsDraft" are in place; any earlier and the digest would
        // not match the stored document at the next save.
        if (writtenDigest) digest(stored, writtenDigest);
        return true;
    });
    if (changed) return LRecordOutcome::kChanged;
    return written ? LRecordOutcome::kDone : LRecordOutcome::kFailed;
}

// An empty typedNumber counts as none given, and typedValue is then passed on as -1. The draft
// must exist before InvoiceRecordDraft is tried.
LRecordOutcome InvoiceRecordWorkingDraft(LProfile& profile, char* id260, const char* typedNumber, int typedValue,
                                         bool takeStock) {
    bool typed = typedNumber && typedNumber[0];
    LInvoiceRecordingSteps steps;
    steps.typedValue = typed ? typedValue : -1;
    steps.takeStock = takeStock;
    steps.markRecorded = true;
    if (!profile.draftInvoices || !profile.draftInvoices->RecordExists(id260 ? id260 : "") ||
        !InvoiceRecordDraft(profile, id260, false, typed ? typedNumber : nullptr, true, steps)) {
        // The reason is worked out after the failure: a recorded invoice under the typed number
        // means the number is taken, anything else is a plain failure.
        if (typed && profile.recordedInvoices && profile.recordedInvoices->RecordExists(typedNumber))
            return LRecordOutcome::kTaken;
        return LRecordOutcome::kFailed;
    }
    return LRecordOutcome::kDone;
}

// The amount taken off is oldTotal, the figure the old customer was charged, because the stored
// invoice may already hold a new total. The allocations go before "AmountPaid" is cleared, so the
// 0 agrees with the payment lists.
void InvoiceDetachFromCustomer(LProfile& profile, const char* invoiceId, const char* oldCustomer, int64_t oldTotal) {
    CustomerAddToBalanceById(profile, oldCustomer, -oldTotal);
    InvoiceRemovePaymentAllocations(profile, invoiceId);
    profile.recordedInvoices->UpdateRecordWith(invoiceId, [](LRecord& invoice) {
        if (!invoice.GetValues()) return false;
        invoice.SetInt64("AmountPaid", 0);
        return true;
    });
}

void InvoiceStoreRecordingDefaults(LProfile& profile, LRecord& invoice, int terms, int days) {
    LRecordTable misc = TableOf(profile, "Misc");
    LRecord settings;
    misc.UpdateRecordWith("Invoice", [&](LRecord& stored) {
        stored.SetInt("PaymentTerms", terms);
        stored.SetInt("PaymentTermsDays", days);
        // Copied under the lock, so the texts used below belong to the same state of the settings
        // as the terms just written.
        settings.CopyValuesFrom(stored);
        return true;
    });
    const char* const texts[][2] = {{"CommonNotes", "NotesText"}, {"CommonFootNotes", "FooterText"}};
    for (const auto& pair : texts) {
        LStringLongTemplate<char> value;
        invoice.GetLongString(pair[0], "", value);
        // Text already in the invoice wins over the settings. The invoice is not flushed here, so
        // saving it is left to the caller.
        if (!value.IsEmpty()) continue;
        settings.GetLongString(pair[1], "", value);
        invoice.SetString(pair[0], value.GetText() ? value.GetText() : "");
    }
}

void InvoiceMarkSourceDocuments(LProfile& profile, const LRecord& invoice) {
    LStringLongTemplate<char> ids;
    invoice.GetLongString("QuoteNumber", "", ids);
    if (!ids.IsEmpty()) QuoteListSetStatus(profile, ids.GetText(), 2);
    invoice.GetLongString("OrderNumber", "", ids);
    if (!ids.IsEmpty()) OrderListSetStatus(profile, ids.GetText(), 1);
}

// With a total of 500 and 200 paid, 300 is needed. A note of 250 with 100 already applied still
// holds 150, so 150 goes to the invoice and 150 is left for the next note. The result is the first
// need less what remains, and 0 when nothing was due.
int64_t ApplyCreditNotesToInvoice(LProfile& profile, const char* invoiceId) {
    LRecord invoice;
    if (!profile.recordedInvoices->OpenRecord(invoice, invoiceId)) return 0;
    char customer[260];
    invoice.GetString("Customer", "", customer);
    int64_t refunded = invoice.GetInt64("AmountRefunded", 0);
    int64_t first = refunded > 0 ? refunded : invoice.GetInt64("Total", 0) - DocumentGetAmountPaid(profile, invoiceId);
    invoice.Reset();
    int64_t need = first;
    LRecordTable notes = TableOf(profile, "CreditNotes");
    LRecord note;
    LRecordEnumerator* walk = notes.EnumerateRecords(note);
    for (; walk && note.IsBound() && need >= 1; walk->Next(note)) {
        char owner[260];
        note.GetString("Customer", "", owner);
        if (strcmp(owner, customer) != 0) continue;
        int64_t total = note.GetInt64("Total", 0), applied = CreditNoteSumAppliedAmounts(note, profile);
        if (applied >= total) continue;
        // What the note still holds goes on top of what it gives this invoice already;
        // only the new part counts against what is due.
        int64_t more = total - applied < need ? total - applied : need;
        // The call takes the new whole amount for this invoice, not the increase: a note that
        // already gives it 40 and adds 150 is applied with 190.
        CreditNoteApplyToInvoice(note, invoiceId, CreditNoteGetAmountForInvoice(note, invoiceId, profile) + more, profile);
        need -= more;
    }
    note.Reset();
    if (walk) walk->DeleteThis();
    return first - need;
}

bool InvoiceBeginRecordedChange(LProfile& profile, LRecordingIntent& intent, const char* invoiceId,
                                const char* customer, const char* oldCustomer, bool moveStock) {
    LRecord planned;
    planned.SetString(kIntentKind, kIntentKindBalance);
    planned.SetString(kIntentDocument, invoiceId);
    if (customer && customer[0]) planned.SetString(kIntentCustomer, customer);
    // The old customer is planned only when it differs from the new one, so an unchanged customer
    // is named once in the intent.
    if (oldCustomer && oldCustomer[0] && (!customer || strcmp(oldCustomer, customer) != 0))
        planned.SetString(kIntentOldCustomer, oldCustomer);
    if (moveStock) planned.SetInt(kIntentTakeStock, 1);
    return intent.Begin(profile.dataFolder, planned);
}

void InvoiceMoveAfterRecordedChange(LProfile& profile, LRecordingIntent& intent, const char* invoiceId,
                                    const char* before, int64_t beforeTotal, LDocumentRecord& previous,
                                    LDocumentRecord& working, bool moveStock) {
    RecordingIntentStep("document");
    char name[kShortTextSize];
    working.record.GetString("Customer", "", name);
    int64_t total = working.record.GetInt64("Total", 0);
    // On a change of customer the old one loses beforeTotal and the new one gains the whole total.
    // For the same customer only the difference moves: from 500 to 650 adds 150.
    bool customerChanged = before[0] && !CustomerIsSame(before, name);
    if (customerChanged) {
        InvoiceDetachFromCustomer(profile, invoiceId, before, beforeTotal);
        CustomerAddToBalanceById(profile, name, total);
        CustomerUpdateOldestDue(profile, before);
    } else {
        CustomerAddToBalanceById(profile, name, total - beforeTotal);
    }
    CustomerUpdateOldestDue(profile, name);
    RecordingIntentStep("balance");
    if (moveStock) {
        // The old quantities go back and the new ones out, once the invoice holds them.
        intent.Note(kIntentStockStarted, "1");
        InvoiceRestoreStock(profile, previous);
        InvoiceAdjustStock(profile, working, -1);
        intent.Note(kIntentStockDone, "1");
        RecordingIntentStep("stock");
    }
    int64_t paid = working.record.GetInt64("AmountPaid", 0);
    LInvoiceRecord now;
    // Read again from the store, since detaching the old customer sets "AmountPaid" to 0 there
    // while working keeps the earlier figure. The working value serves only when the invoice
    // cannot be opened.
    if (profile.recordedInvoices->OpenRecord(now.record, invoiceId)) paid = now.record.GetInt64("AmountPaid", 0);
    now.record.Reset();
    if (paid > total) InvoiceReleaseOverpayment(profile, invoiceId);
    // Comes last: until here the intent stands for balances and stock that may be half moved.
    intent.Finish();
}
