#include "app/records/CreditNoteApplications.h"

#include <strings.h>

#include "app/records/AllocationLists.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerRules.h"
#include "app/records/InvoiceRecording.h"
#include "app/records/LProfile.h"
#include "app/records/RecordingIntents.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

void CreditNoteUpdateAppliedInvoices(LRecord& note, LProfile& profile) {
    for (;;) {
        LStringLongTemplate<char> ids, amounts;
        CreditNoteGetInvoiceNumbers(note, ids, profile);
        CreditNoteGetInvoiceAmounts(note, amounts, profile);
        LAllocationPairs pairs;
        AllocationListsRead(ids.GetText(), amounts.GetText(), pairs);
        LAllocationPair* first = pairs.GetHead();
        if (!first) break;
        // Each step removes the invoice from the note in the same write that the
        // invoice's amount is taken back after: a repeated run finds it gone.
        CreditNoteUnapplyInvoice(note, first->invoiceId, profile);
    }
    note.SetString("InvoiceNumbers", "");
    note.SetString("InvoiceAmounts", "");
    note.Flush();
}

void CreditNoteMoveToCustomer(LProfile& profile, LRecord& note, const char* newCustomer) {
    char stored[260];
    note.GetString("Customer", "", stored);
    if (!stored[0] || CustomerIsSame(stored, newCustomer) || !note.GetId()[0] ||
        !profile.creditNotes->RecordExists(note.GetId()))
        return;
    CustomerAddToBalanceById(profile, stored, note.GetInt64("Total", 0));
    note.SetInt64("Total", 0);
}


bool CreditNoteBeginRecordedChange(LProfile& profile, LRecordingIntent& intent, const char* noteId,
                                   const char* customer, const char* oldCustomer) {
    // The intent of an invoice's change without stock: recovery recomputes the customers
    // from every document, credit notes included.
    return InvoiceBeginRecordedChange(profile, intent, noteId, customer, oldCustomer, false);
}

void CreditNoteMoveAfterRecordedChange(LProfile& profile, LRecordingIntent& intent, const LRecord& before,
                                       const LRecord& written) {
    RecordingIntentStep("document");
    char was[260], is[260];
    before.GetString("Customer", "", was);
    written.GetString("Customer", "", is);
    int64_t wasTotal = before.GetInt64("Total", 0), total = written.GetInt64("Total", 0);
    // A recorded note lowers its customer's balance by its total.
    if (CustomerIsSame(was, is)) {
        CustomerAddToBalanceById(profile, is, wasTotal - total);
    } else {
        CustomerAddToBalanceById(profile, was, wasTotal);
        CustomerAddToBalanceById(profile, is, -total);
    }
    intent.Finish();
}
