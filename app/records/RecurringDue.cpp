/*
 * Tells whether a business has a recurring invoice or order due, walking its profiles until one
 * matches. Nothing is recorded here; a missing table counts as nothing due.
 */
#include "app/records/RecurringDue.h"

#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringRuns.h"
#include "app/records/RecurringSchedule.h"
#include "framework/store/LRecordEnumerator.h"

namespace {

template <class Record, class Test>
bool AnyRecord(const LRecordTable* table, Test&& test) {
    if (!table) return false;
    Record profile;
    LRecordEnumerator* walk = table->EnumerateRecords(profile.record);
    bool found = false;
    // Next runs once more after a match, before found ends the loop, so the record has moved on by
    // then and only the bool is usable.
    for (; profile.record.IsBound() && !found; walk->Next(profile.record)) found = test(profile);
    profile.record.Reset();
    if (walk) walk->DeleteThis();
    return found;
}

}  // namespace

bool AnyRecurringInvoiceDue(LProfile& profile) {
    time_t now = RecurringNow();
    return AnyRecord<LInvoiceRecord>(profile.recurringInvoices,
                                     [&](LInvoiceRecord& p) { return InvoiceGetNextRecurrence(p) <= now; });
}

bool AnyRecurringOrderDue(LProfile& profile) {
    time_t now = RecurringNow();
    return AnyRecord<LOrderRecord>(profile.recurringOrders, [&](LOrderRecord& p) {
        // A run due exactly now counts, but not one whose parent order already matches it.
        return OrderGetNextRecurrence(p) <= now && !RecurringOrderParentMatchesNextRun(profile, p);
    });
}
