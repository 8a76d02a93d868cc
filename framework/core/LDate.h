#pragma once
// Dates are time_t (seconds since 1970, 0 = no date) in memory and local-time texts
// "%.4d-%.2d-%.2d" / "%.2d:%.2d:%.2d" in records and files. Any thread may call these;
// only the cached locale order is shared, and it is computed once.
#include <ctime>

static_assert(sizeof(time_t) >= 8, "dates need 64-bit times");

// Local date and time texts (each buffer 260 bytes); 0 gives two empty texts.
void LDateTimeToText(time_t t, char* date, char* time);
void LDateToText(time_t t, char* out);
// "%.2d-%.2d-%.2d" of hours, minutes, seconds: a time that is safe in a file name.
// Interface: a time of day that is safe in a file name.
void LTimeToFileText(time_t t, char* out);

// Reads "%d-%d-%d" and "%d:%d:%d" (fields that do not parse keep 2000-01-01 00:00:00)
// with the two-digit year rule. An empty date text gives 0; when the local time cannot
// be represented, out is left as it was.
void LDateTimeFromText(time_t& out, const char* date, const char* time);
// The same at 12:00:00 local time, so that a date never slips a day across a DST change.
void LDateFromText(time_t& out, const char* date);
// Month 1-12; out unchanged on failure.
void LDateTimeFromFields(time_t& out, int year, int month, int day, int hour, int minute, int second);

// Year rule for every text and field input: below 70 is 2000 + year, 1900 and above is a
// full year, anything between counts from 1900.
int LDateApplyYearRule(int year);

// True for "" or a "%d-%d-%d" date of 1970..2999 that exists in the Gregorian calendar.
bool LDateTextIsValid(const char* text);
// Days of a month by the Gregorian leap rule; 0 for a month outside 1..12.
int LDaysInMonth(int year, int month);
// Adds months keeping the time of day; the day is clamped to the length of the target
// month (31 January + 1 month = 28/29 February).
time_t LDateAddMonths(const time_t& t, int months);

// Field order of typed dates: 0 month-day-year, 1 day-month-year, 2 year-month-day.
enum { kDateOrderMDY = 0, kDateOrderDMY = 1, kDateOrderYMD = 2 };
// The order implied by an nl_langinfo(D_FMT)-style format.
int LDateOrderFromFormat(const char* dateFormat);
// The current LC_TIME locale's order, computed afresh.
void LDateGetLocaleOrder(int& out);
// The same, computed on first use and kept for the life of the process.
int LDateGetOrderCached();

// Reads a date the user typed, fields in the locale's order, at 00:00:00 local time.
// Separators . / : \ move to the next field; '-' ends the reading. Nothing readable
// gives 0; when the local time cannot be represented, out is left as it was.
void LDateParseLocale(time_t& out, const char* text);
// LDateParseLocale with an explicit field order.
void LDateParseInOrder(time_t& out, const char* text, int order);
// A typed date rewritten as a date text ("" when nothing was read).
// Interface: a date typed in the locale order rewritten as a date text.
void LDateNormaliseText(void* unused, const char* text, char* out);

// The day this program was built, at 00:00:00 local time.
time_t LBuildDateGet();
