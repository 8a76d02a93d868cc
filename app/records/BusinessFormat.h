#pragma once
// Money, number, quantity, percent and date texts in the business's own format, and the
// date ranges of list filters. The format is the business's (the data context begins
// with it). Outputs named out260 hold 260 bytes. Any thread.
#include <cstdint>
#include <ctime>

#include "framework/core/LDateLook.h"

class LRecord;
struct LCurrencyFormat;

inline constexpr const char* kInvalidDateText = kDateUnreadableText;

// "-" or "(" for a negative amount, the symbol where the format puts it, the whole part
// grouped in thousands and millions (the millions are not split further), digits
// decimals, ")" and the suffix.
void FormatMoney(const LCurrencyFormat& format, int64_t amount, char* out260, const char* suffix, int digits,
                 bool parentheses, bool withSymbol, bool grouping);
// Reads a typed amount in units of 10^-count, count being the larger of the typed
// decimals (at most 5) and the currency's; capped at 10^13; "-" anywhere negates.
int64_t ParseMoney(const LCurrencyFormat& format, const char* text, int& count);
// ParseMoney that also says whether the typed amount was within 10^13 before the cap,
// for checks that must refuse a larger amount rather than store the cap.
int64_t ParseMoneyWithinCap(const LCurrencyFormat& format, const char* text, int& count, bool& withinCap);
// A typed number read whole, as every numeric field reads one (TypedNumberRead): the
// thousands separator only between groups of three digits, the decimal symbol, no
// letters, no exponent, full-width forms as their half-width ones. A text that is no
// number reads 0: the fields refuse it before anything is read this way.
double ParseNumber(const LCurrencyFormat& format, const char* text);
// The same for a percent, which may end in "%" as the discount cells show it ("10%").
double ParsePercentNumber(const LCurrencyFormat& format, const char* text);
// Groups the whole part of values of 1000 and more (negative values never).
void FormatNumberGrouped(const LCurrencyFormat& format, char* out260, double value);
void FormatQuantity(const LCurrencyFormat& format, char* out260, double value);
// "8%", "8.5%", "12.125%"; a value that rounds to a whole number prints as one.
void FormatPercent(const LCurrencyFormat& format, char* out260, double value);

// True when text without the first occurrence of pattern is all digits (or empty).
bool IsDigitsWithout(const char* pattern, const char* text);
// The same after the first "%" is removed.
bool IsPercentNumber(const char* pattern, const char* text);
// The number before the first "%", read with the decimal symbol.
double ParsePercent(const char* decimalSymbol, const char* text);

// Printed dates. Format 0 and 1: day, month name, 4-digit year; 2: two-digit day and
// month, 4-digit year; other: two digits each. Order 1 day-month-year, 2
// year-month-day, other month-day-year. A date that does not read gives "日付が無効です".
void FormatDateText(int format, int order, char separator, const char* dateText, char* out260);
int GetPrintedDateOrder(const LRecord& settings);
char GetPrintedDateSeparator(const LRecord& settings);
void FormatPrintedDate(const LRecord& settings, const char* dateText, char* out260);
// The look of the business's date fields: the printed date's order, separator and year
// digits (digits only, so a month-name format shows its numbers parted by "/").
LDateLook GetDateFieldLook(const LRecord& settings);
// A stored day ("2026-12-15") in a date look, as lists show it; an empty day stays
// empty and one that does not read is shown as it is stored.
void FormatStoredDayInLook(const LDateLook& look, const char* stored, char* out260);
// Interface: the pattern of the printed date, such as "yyyy/MM/dd" ("MMMM" and "MMM"
// for the month names, "yy" for a two-digit year), in the printed date's order.
void GetPrintedDatePattern(const LRecord& settings, char* out260);

// Filter periods in local time, from the moment now.
void PeriodToday(time_t& start, time_t& end, time_t now = time(nullptr));
void PeriodYesterday(time_t& start, time_t& end, time_t now = time(nullptr));
// Sunday 00:00:00 to Saturday 23:59:59 of this week.
void PeriodThisWeek(time_t& start, time_t& end, time_t now = time(nullptr));
void PeriodLastWeek(time_t& start, time_t& end, time_t now = time(nullptr));
void PeriodThisMonth(time_t& start, time_t& end, time_t now = time(nullptr));
// The 1st of this month and today as date texts.
void PeriodMonthToDateTexts(char* start260, char* end260, time_t now = time(nullptr));

// The same in the format of a business data context; printed dates by its
// "Misc"/"Options".
class LProfile;
void FormatMoney(const LProfile& profile, int64_t amount, char* out260, const char* suffix, int digits,
                 bool parentheses, bool withSymbol, bool grouping);
int64_t ParseMoney(const LProfile& profile, const char* text, int& count);
double ParseNumber(const LProfile& profile, const char* text);
void FormatQuantity(const LProfile& profile, char* out260, double value);
void FormatPercent(const LProfile& profile, char* out260, double value);
void ProfileFormatPrintedDate(const LProfile& profile, const char* dateText, char* out260);
LDateLook ProfileGetDateFieldLook(const LProfile& profile);
// The printed date's look of the business, read once for a run of dates.
struct PrintedDateLook;
PrintedDateLook ProfileGetPrintedDateLook(const LProfile& profile);
// Interface: the pattern of the business's printed date (its "Misc"/"Options"), the
// look its lists show their date column in.
void ProfileGetPrintedDatePattern(const LProfile& profile, char* out260);

// A node of the lists of unpaid invoices that are sorted by due time, earliest first.
struct LDueNode {
    LDueNode* next = nullptr;
    time_t due = 0;
    int64_t total = 0;
    bool operator<(const LDueNode& other) const { return due < other.due; }
};
// Interface: relinks the list earliest due first, equal times in their order; false for
// an empty list or when no memory could be had for sorting (the list is then unchanged).
bool LinkedListSort(LDueNode*& head);

