/*
 * Turns an invoice or order into a recurring profile, or recognises that the given id already is
 * one. Both functions find the source, bind a new id, copy the values, adjust them and write the
 * profile. The result names the new profile only after that write has succeeded; until then
 * profileId holds the source id and created is false.
 */
#include "app/records/RecurringProfiles.h"

#include <cstdio>

#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/RecurringGeneration.h"
#include "app/records/RecurringNumbers.h"
#include "framework/store/LRecordTable.h"

namespace {

// Fills in the source id beforehand, so the early return for an existing profile has its result
// ready. A null or empty id ends here, before the callers pass sourceId on to RecordExists.
bool Start(LRecordTable* profiles, const char* sourceId, LRecurringProfileSource& out) {
    snprintf(out.profileId, sizeof out.profileId, "%s", sourceId ? sourceId : "");
    out.created = out.wasDraft = false;
    return profiles && *out.profileId;
}

}  // namespace

bool InvoiceMakeRecurringProfile(LProfile& business, const char* sourceId, LRecurringProfileSource& out) {
    if (!Start(business.recurringInvoices, sourceId, out)) return false;
    if (business.recurringInvoices->RecordExists(sourceId)) return true;
    LInvoiceRecord source, profile;
    if (!ProfileFindInvoice(business, source, sourceId)) return false;
    if (!InvoiceGetNextRecurringNumber(business, profile.record)) return false;
    profile.record.CopyValuesFrom(source.record);
    // Has to follow the copy, which would otherwise put the source's paid amount back.
    profile.record.SetInt64("AmountPaid", 0);
    out.wasDraft = business.draftInvoices && business.draftInvoices->RecordExists(sourceId);
    char text[260];
    // An invoice that is no draft counts as the run of its own date, so the next run is reckoned
    // from there. A draft leaves RecurLast as copied.
    if (!out.wasDraft) {
        source.record.GetString("Date", "", text);
        profile.record.SetString("RecurLast", text);
    }
    profile.record.GetString("OrderNumber", "", text);
    if (*text) {
        // The order list stays in text after the field is cleared, for the status change below.
        profile.record.SetString("OrderNumber", "");
        // The orders of an unrecorded invoice go back to open: the profile does not take them.
        if (!business.recordedInvoices || !business.recordedInvoices->RecordExists(sourceId))
            OrderListSetStatus(business, text, 0);
    }
    // Comes after RecurLast is set, since the period text is built from it, and before the totals,
    // which depend on the refreshed prices.
    ApplyRecurringOptions(business, profile);
    InvoiceRecalculateTotals(business, profile);
    profile.record.SetString("IsDraft", "0");
    if (!business.recurringInvoices->WriteRecord(profile.record)) return false;
    snprintf(out.profileId, sizeof out.profileId, "%s", profile.record.GetId());
    out.created = true;
    return true;
}

bool OrderMakeRecurringProfile(LProfile& business, const char* sourceId, LRecurringProfileSource& out) {
    if (!Start(business.recurringOrders, sourceId, out)) return false;
    if (business.recurringOrders->RecordExists(sourceId)) return true;
    LOrderRecord source, profile;
    if (!ProfileFindOrder(business, source, sourceId)) return false;
    if (!OrderAssignRecurringId(business, profile)) return false;
    profile.record.CopyValuesFrom(source.record);
    out.wasDraft = business.draftOrders && business.draftOrders->RecordExists(sourceId);
    if (!out.wasDraft) {
        char date[260];
        source.record.GetString("Date", "", date);
        // The source stands as the order already issued for the run dated RecurLast. A draft
        // stands for no run, so both fields stay as copied.
        profile.record.SetString("RecurParentOrder", sourceId);
        profile.record.SetString("RecurLast", date);
    }
    if (!business.recurringOrders->WriteRecord(profile.record)) return false;
    snprintf(out.profileId, sizeof out.profileId, "%s", profile.record.GetId());
    out.created = true;
    return true;
}
