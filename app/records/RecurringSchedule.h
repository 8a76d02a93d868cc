#pragma once
// The schedule of a recurring invoice or order profile: "RecurStart", "RecurInterval"
// (the codes of kRecurIntervalNames), "RecurLast", and the rule that gives the next run.
// Month steps keep the day of "RecurStart" and clamp it to the end of a shorter month
// (31 January, 29 February 2024, 31 March, 30 April), so a schedule never drifts. Any
// thread; the profile object is the caller's.
#include <climits>
#include <ctime>

class LDocumentRecord;
class LRecord;

// The next run of a profile that is never due.
inline constexpr time_t kRecurNever = LLONG_MAX;
inline constexpr int kRecurIntervalDefault = 2;
// Interval codes run from 0 (weekly) to 7 (every other year); any other stops a
// schedule without a word, so pages refuse it.
inline constexpr long kRecurIntervalLast = 7;
inline constexpr const char* kRecurIntervalMessage = "定期発行の間隔を一覧から選択してください。";
inline bool RecurIntervalIsValid(long code) { return code >= 0 && code <= kRecurIntervalLast; }

// Pull-down texts in code order, each table ending in null.
extern const char* const kRecurIntervalNames[];
extern const char* const kRecurActionNames[];

enum LRecurAction : int { kRecurRecordOnly = 0, kRecurPrint = 1, kRecurEmail = 2, kRecurFax = 3 };

// The next run from the schedule values: local midnight of the run date, or kRecurNever
// (no dates, an interval code outside 0..7).
time_t RecurringNextRun(const char* startDate, int interval, const char* lastDate);
time_t RecurringGetNextRecurrence(const LRecord& profile);
time_t InvoiceGetNextRecurrence(LDocumentRecord& profile);
time_t OrderGetNextRecurrence(LDocumentRecord& profile);

// How many runs of the profile are due at or before dueBy, counted up to limit. A
// catch-up of more than kRecurAskAboveRuns runs (a schedule begun long ago) is asked
// for before any document is made.
inline constexpr int kRecurAskAboveRuns = 12;
int RecurringDueRuns(const LRecord& profile, time_t dueBy, int limit);

// Test seam: the tests fix the day the recurring runs take as today.
// The clock of the recurring runs; tests set their own (null restores time()).
using LRecurringClock = time_t (*)();
void RecurringSetClock(LRecurringClock clock);
time_t RecurringNow();
