#pragma once
// What a schedule editor (the web schedule pages, the schedule dialogs) stores in a
// recurring profile beside its start date, and how the lists show a schedule. One
// routine for every editor, so a page and a dialog never store a schedule differently.
// Any thread; the profile object is the caller's.
#include <cstddef>
#include <ctime>

#include "app/records/RecurringSchedule.h"

class LDocumentRecord;
class LProfile;

struct LRecurringScheduleValues {
    int interval = kRecurIntervalDefault;
    // -1 keeps the stored "RecurAction" (the web form does not offer it).
    int action = -1;
    bool replaceText = false;
    bool updatePrices = false;
};

// "RecurInterval", "RecurAction" (when given), "RecurReplaceText" and
// "RecurUpdatePrices" ("1" or "0").
void StoreScheduleValues(LDocumentRecord& profile, const LRecurringScheduleValues& values);
// The values as stored, with the defaults of a profile never scheduled.
LRecurringScheduleValues LoadScheduleValues(LDocumentRecord& profile);

// The lists' interval column: the name of the code, "?" outside 0..7.
const char* RecurringIntervalName(long code);
// The next run as "YYYY-MM-DD", "" for a profile that never runs (out: 260 bytes).
void RecurringNextRunText(time_t nextRun, char* out);

// With "RecurUpdatePrices" set, takes the item list's current unit prices into the
// profile's lines and, when one changed, its totals too; true when the profile changed.
bool InvoiceRecurRefreshPrices(LProfile& business, LDocumentRecord& profile);
bool OrderRecurRefreshPrices(LProfile& business, LDocumentRecord& profile);

// The question asked before a catch-up of more than kRecurAskAboveRuns documents (a
// schedule begun long ago); kind names the documents ("請求書", "注文書").
void RecurringCatchUpQuestion(const char* kind, char* out, size_t size);
