/*
 * Moves schedule settings between a recurring profile and the editors, and prepares the texts and
 * prices shown or used with them. Storing changes only the profile object passed in; writing it to
 * its table is left to the caller.
 */
#include "app/records/RecurringScheduleValues.h"

#include <cstdio>


#include "app/records/DocumentTotals.h"
#include "app/records/ItemRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "framework/core/LDate.h"

void StoreScheduleValues(LDocumentRecord& profile, const LRecurringScheduleValues& values) {
    profile.record.SetInt("RecurInterval", values.interval);
    // A negative action leaves the stored one as it was, so an editor without that choice can't
    // reset it.
    if (values.action >= 0) profile.record.SetInt("RecurAction", values.action);
    profile.record.SetString("RecurReplaceText", values.replaceText ? "1" : "0");
    profile.record.SetString("RecurUpdatePrices", values.updatePrices ? "1" : "0");
}

LRecurringScheduleValues LoadScheduleValues(LDocumentRecord& profile) {
    LRecurringScheduleValues values;
    values.interval = profile.record.GetInt("RecurInterval", kRecurIntervalDefault);
    values.action = profile.record.GetInt("RecurAction", kRecurRecordOnly);
    values.replaceText = profile.record.GetBool("RecurReplaceText", 0);
    values.updatePrices = profile.record.GetBool("RecurUpdatePrices", 0);
    return values;
}

// The range check comes first because code 8 would read the table's closing null and higher codes
// would read past it.
const char* RecurringIntervalName(long code) { return RecurIntervalIsValid(code) ? kRecurIntervalNames[code] : "?"; }

void RecurringNextRunText(time_t nextRun, char* out) {
    out[0] = 0;
    if (nextRun == kRecurNever) return;
    LDateToText(nextRun, out);
}

bool InvoiceRecurRefreshPrices(LProfile& business, LDocumentRecord& profile) {
    if (!InvoiceRecurUpdatePrices(business, profile)) return false;
    // Totals follow the new line prices, so they are worked out after the update, and only if it
    // changed something.
    InvoiceRecalculateTotals(business, profile);
    return true;
}

bool OrderRecurRefreshPrices(LProfile& business, LDocumentRecord& profile) {
    if (!OrderRecurUpdatePrices(business, profile)) return false;
    OrderRecalculateTotals(business, profile);
    return true;
}

void RecurringCatchUpQuestion(const char* kind, char* out, size_t size) {
    snprintf(out, size, "%d通を超える%sがまとめて作成されます。作成してもよろしいですか？", kRecurAskAboveRuns, kind);
}
