#include "app/records/CreditNoteApplications.h"

#include <strings.h>

#include "app/records/AllocationLists.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerRules.h"
#include "app/records/LProfile.h"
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

