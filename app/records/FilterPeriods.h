#pragma once
// The periods of the list filters, shared by every document list of the web pages and
// of the windows: 0 every date, 1 dates given by the user, 2 to 7 periods counted from
// the present moment in local time (calendar days, so a change of daylight-saving time
// never shifts a bound). now is injectable; any thread.
#include <ctime>

enum : int {
    kPeriodAll = 0,
    kPeriodGiven = 1,
    kPeriodToday = 2,
    kPeriodYesterday = 3,
    kPeriodThisWeek = 4,
    kPeriodLastWeek = 5,
    kPeriodThisMonth = 6,
    kPeriodLastMonth = 7,
};

// The names of the codes 0 to 7, then null (the period drop-downs).
extern const char* const kFilterPeriodNames[];

// Day 1 of the previous month 00:00:00 to its last day 23:59:59.
void GetPreviousMonthRange(time_t& start, time_t& end, time_t now = time(nullptr));
// The report periods: the 1st of the previous month 00:00:00 to its last day 23:59:59
// (the same as GetPreviousMonthRange), and 1 January to 31 December 23:59:59 of this or
// the previous year. Today and this month are PeriodToday and PeriodThisMonth.
void PeriodLastMonth(time_t& start, time_t& end, time_t now = time(nullptr));
void PeriodThisYear(time_t& start, time_t& end, time_t now = time(nullptr));
void PeriodLastYear(time_t& start, time_t& end, time_t now = time(nullptr));
// Start and end of codes 2 to 7; now for both with any other code.
void WebGetFilterPeriodRange(int code, time_t& start, time_t& end, time_t now = time(nullptr));
// The same as "%.4d-%.2d-%.2d" local dates (260 bytes each).
void PeriodGetTexts(int code, char* start260, char* end260, time_t now = time(nullptr));

class LRecord;
// Whether a customer's "OldestDue" (read at 12:00 local time) lies more than 730 days
// before now: such customers are left out of the customer drop-downs until asked for.
// An empty "OldestDue" is not long ago.
bool CustomerOldestDueLongAgo(const LRecord& customer, time_t now = time(nullptr));
