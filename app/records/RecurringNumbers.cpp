/*
 * Draws numbers from a stored counter until one gives an id that no stored profile has, then ties
 * the caller's record to that id.
 */
#include "app/records/RecurringNumbers.h"

#include <cstdio>

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

bool InvoiceGetNextRecurringNumber(LProfile& profile, LRecord& record) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    for (int attempt = 0; attempt < 100000; attempt++) {
        long long n = 1;
        bool counted = misc.UpdateRecordWith("Invoice", [&](LRecord& settings) {
            n = settings.GetInt64("RecurringNumber", 1);
            settings.SetInt64("RecurringNumber", n + 1);
            return true;
        });
        if (!counted) return false;
        char id[64];
        snprintf(id, sizeof id, "RCR%lld", n);
        // The counter has already moved past n: with RCR5 stored and the counter at 5, this round
        // leaves it at 6 and the next tries RCR6.
        if (profile.recurringInvoices->RecordExists(id)) continue;
        profile.recurringInvoices->BindRecord(record, id);
        return true;
    }
    return false;
}
