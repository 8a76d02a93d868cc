/*
 * Turns amounts, quantities, percentages and dates into display text under a business's settings,
 * reads typed amounts and numbers back, and works out reporting periods in local time. Money stays
 * in integers throughout: a writer is told how many of the amount's last digits are decimals, and
 * the reader reports how many its result carries. Number writers print with a point first, then
 * put the business's own decimal symbol in its place. Date writers take order, separator and
 * format from a settings record. The LProfile overloads fetch the currency format or the stored
 * options and hand over to the same functions, and nothing here keeps state between calls.
 */
#include "app/records/BusinessFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/records/PrintedDays.h"
#include "app/records/TypedNumbers.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LDate.h"
#include "framework/core/LDateLook.h"
#include "framework/core/LFormat.h"
#include "framework/core/LList.h"
#include "framework/core/LPowerOfTen.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// The limit applies to the scaled result, not to the whole currency units: with two decimals it
// stands for 100,000,000,000.00.
constexpr int64_t kMoneyParseCap = 10000000000000LL;  // 10^13
// Whole parts longer than this read as the cap.
constexpr size_t kMoneyWholeDigitsMax = 14;
// Reading stops at the fifth fraction digit, so with a currency of at most five decimals
// "1.234567" gives 123456 with a count of 5.
constexpr int kMoneyFractionDigitsMax = 5;

// Passing through LShortString bounds the length before the raw copy; the extra byte is the
// terminator. The output must not be null.
void CopyOut(char* out260, const char* text) {
    LShortString cut(text);
    memcpy(out260, cut.GetText(), strlen(cut.GetText()) + 1);
}

// The position of the decimal point in printf output, whatever the locale made of it.
size_t PointPosition(const char* text) {
    // A leading minus counts towards the position: "-12.5" gives 3. Without a point the result is
    // the text's length, so callers find the terminator there.
    size_t i = 0;
    while (text[i] == '-' || (text[i] >= '0' && text[i] <= '9')) i++;
    return i;
}

// Appends the fraction digits after the point (up to trailing zeros removed as asked),
// with the business's decimal symbol in place of the point.
void AppendFraction(LStringLongTemplate<char>& out, const char* printed, const char* decimalSymbol,
                    size_t maxZerosRemoved) {
    // For "12.5000000000" with no limit on removed zeros this appends the symbol and "5". Text
    // without a point adds nothing.
    size_t point = PointPosition(printed);
    if (!printed[point]) return;
    const char* digits = printed + point;
    while (*digits && !(*digits >= '0' && *digits <= '9')) digits++;
    size_t n = strlen(digits);
    size_t removed = 0;
    while (n > 0 && digits[n - 1] == '0' && removed < maxZerosRemoved) n--, removed++;
    // Leaving before the symbol is appended keeps a fraction of zeros from ending in a bare
    // decimal symbol.
    if (n == 0) return;
    out.Append(decimalSymbol);
    out.Append(digits, n);
}

// A whole number as "%.10f" prints it before its zero fraction is dropped ("-0" for
// negative zero), without printing a double: quantities are mostly whole. False for
// other values and beyond 10^15, where the caller prints the double.
bool PrintWholeNumber(double value, char (&out)[32]) {
    // NaN fails the first test because it equals nothing, and infinity fails the second. Below
    // 10^15 a double holds whole numbers exactly, so the cast further down loses nothing.
    if (!(value == std::floor(value)) || !(std::fabs(value) < 1e15)) return false;
    // The sign is written first and the digits are added behind it. signbit is used because
    // negative zero does not compare below zero.
    out[0] = std::signbit(value) ? '-' : 0;
    out[1] = 0;
    LFormatGroupedDigits(static_cast<uint64_t>(std::fabs(value)), nullptr, out, sizeof out);
    return true;
}

const char* const kMonthNames[12] = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                                     "7月", "8月", "9月", "10月", "11月", "12月"};

// The offset goes into the day of the month and mktime normalises it, so day 0 becomes the last
// day of the month before. Adding 86400 seconds per day instead would miss midnight whenever a
// clock change makes a day 23 or 25 hours long; the -1 lets mktime work out whether summer time
// applies on the target day.
time_t LocalDayStart(time_t now, int dayOffset) {
    struct tm fields;
    localtime_r(&now, &fields);
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    fields.tm_mday += dayOffset;
    fields.tm_isdst = -1;
    return mktime(&fields);
}

}  // namespace

// The amount is in units of the last decimal, and digits says where the point goes; the format's
// own currencyDecimals is not consulted. With digits 2, a comma for grouping, a point for decimals
// and parentheses on, -123456 without symbol becomes "(1,234.56)".
void FormatMoney(const LCurrencyFormat& format, int64_t amount, char* out260, const char* suffix, int digits,
                 bool parentheses, bool withSymbol, bool grouping) {
    LStringLongTemplate<char> text;
    bool negative = amount < 0;
    // Negating after the conversion to unsigned keeps the lowest int64_t value defined, where a
    // plain minus would overflow.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    if (negative) text.Append(parentheses ? "(" : "-");
    if (withSymbol && format.symbolPosition == LCurrencyFormat::kSymbolBefore) text.Append(format.currencySymbol);
    if (digits < 0) digits = 0;
    // 10^18 is within the range of the 64-bit scale, while 10^20 would no longer fit.
    if (digits > 18) digits = 18;
    uint64_t scale = LPowerOfTen(digits);
    uint64_t whole = magnitude / scale, minor = magnitude % scale;
    const char* separator = grouping ? format.groupSeparator : "";
    // Every three digits, as the amount writer of the number format does: an amount
    // prints the same wherever it appears.
    char grouped[128];
    grouped[0] = 0;
    LFormatGroupedDigits(whole, separator, grouped, sizeof grouped);
    text.Append(grouped);
    if (digits > 0) {
        char minorText[32];
        // The padding keeps leading zeros of the minor part: amount 1205 at two digits has minor 5
        // and must print "05", not "5".
        LFormatZeroPadded(minor, digits, minorText);
        text.Append(format.decimalSeparator);
        text.Append(minorText);
    }
    if (withSymbol && format.symbolPosition == LCurrencyFormat::kSymbolAfter) text.Append(format.currencySymbol);
    // The closing parenthesis follows a symbol placed after the number but comes before the
    // suffix, so the suffix stays outside the negative mark.
    if (negative && parentheses) text.Append(")");
    if (suffix && *suffix) text.Append(suffix);
    CopyOut(out260, text.GetText());
}

// Returns the amount as an integer with count decimals, which callers need in order to interpret
// it. With a two-decimal currency, "12.5" gives 1250 with count 2, and "1.234" gives 1234 with
// count 3. Group separators, blanks and other unknown characters are passed over, so text without
// digits reads as 0 and within the cap.
int64_t ParseMoneyWithinCap(const LCurrencyFormat& format, const char* text, int& count, bool& withinCap) {
    const char* symbol = format.currencySymbol;
    char decimal = format.decimalSeparator[0];
    char whole[kShortTextSize], fraction[kMoneyFractionDigitsMax + 1];
    size_t wholeCount = 0, fractionCount = 0;
    bool negative = false, inFraction = false;
    char halfWidth[kShortTextSize];
    TypedTextToHalfWidth(text, halfWidth);
    for (const char* p = halfWidth; *p;) {
        // The symbol is skipped as a unit before single characters are looked at; otherwise a
        // decimal point inside the symbol would start the fraction too early. At least one byte
        // matches here, so the loop always advances.
        if (symbol[0] && *p == symbol[0]) {
            size_t i = 0;
            while (symbol[i] && p[i] == symbol[i]) i++;
            p += i;
            continue;
        }
        char c = *p++;
        if (c == '-') {
            // The minus may stand before or after the symbol or the digits read so far; it only
            // sets a flag, applied at the end.
            negative = true;
        } else if (decimal && c == decimal && !inFraction) {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            if (!inFraction) {
                if (wholeCount < kShortTextSize - 1) whole[wholeCount++] = c;
            } else {
                fraction[fractionCount++] = c;
                if (fractionCount == kMoneyFractionDigitsMax) break;
            }
        }
    }
    __int128 wholeValue = 0;
    withinCap = true;
    // Up to 14 digits are computed exactly, and the scaling below then stays far inside 128 bits.
    // The flag has to be cleared here as well as below: with no decimals the result equals the cap
    // exactly, and the later test only catches values above it.
    if (wholeCount > kMoneyWholeDigitsMax) {
        wholeValue = kMoneyParseCap;
        withinCap = false;
    } else {
        for (size_t i = 0; i < wholeCount; i++) wholeValue = wholeValue * 10 + (whole[i] - '0');
    }
    int currencyDigits = format.currencyDecimals;
    if (currencyDigits < 0) currencyDigits = 0;
    if (currencyDigits > kCurrencyDecimalsMax) currencyDigits = kCurrencyDecimalsMax;
    // The longer of the typed fraction and the currency's decimals wins, so typed precision is not
    // cut and a short fraction is filled up.
    int n = static_cast<int>(fractionCount) > currencyDigits ? static_cast<int>(fractionCount) : currencyDigits;
    count = n;
    __int128 fractionValue = 0;
    for (size_t i = 0; i < fractionCount; i++) fractionValue = fractionValue * 10 + (fraction[i] - '0');
    // For "12.5" at n = 2 this is 12 * 100 + 5 * 10 = 1250; the second power makes up for the one
    // digit not typed.
    __int128 result = wholeValue * static_cast<__int128>(LPowerOfTen(n)) +
                      fractionValue * static_cast<__int128>(LPowerOfTen(n - static_cast<int>(fractionCount)));
    if (result > kMoneyParseCap) {
        result = kMoneyParseCap;
        withinCap = false;
    }
    return negative ? -static_cast<int64_t>(result) : static_cast<int64_t>(result);
}

// The cap flag is dropped, so a caller that must tell a capped amount from a typed one needs
// ParseMoneyWithinCap.
int64_t ParseMoney(const LCurrencyFormat& format, const char* text, int& count) {
    bool withinCap;
    return ParseMoneyWithinCap(format, text, count, withinCap);
}

// Text that TypedNumberRead does not accept gives 0, the same as a typed zero. Callers that must
// tell them apart have to use TypedNumberRead themselves.
double ParseNumber(const LCurrencyFormat& format, const char* text) {
    double value = 0;
    return TypedNumberRead(format, text, value) == LTypedRead::kOk ? value : 0;
}

// Trailing blanks go first so that the percent sign is the last character; just one sign is
// removed. A sign elsewhere stays in the text and is left to ParseNumber.
double ParsePercentNumber(const LCurrencyFormat& format, const char* text) {
    char plain[kShortTextSize];
    TypedTextToHalfWidth(text, plain);
    size_t n = strlen(plain);
    while (n > 0 && (plain[n - 1] == ' ' || plain[n - 1] == '\t')) n--;
    if (n > 0 && plain[n - 1] == '%') n--;
    plain[n] = 0;
    return ParseNumber(format, plain);
}

// Keeps up to ten decimals without trailing zeros: with a comma and a point, 12345.678 becomes
// "12,345.678".
void FormatNumberGrouped(const LCurrencyFormat& format, char* out260, double value) {
    LStringLongTemplate<char> printed, text;
    char whole[32];
    const char* digits = whole;
    if (!PrintWholeNumber(value, whole)) {
        printed.Format("%.10f", value);
        digits = printed.GetText();
    }
    size_t point = PointPosition(digits);
    // Values in this branch are positive, so the position of the point is purely a digit count,
    // with no minus to upset the groups.
    if (value >= 1000 && format.groupSeparator[0]) {
        // The first group takes the odd digits: one of four, two of five, but three of six, where
        // the remainder is 0. What is left is a multiple of three, so the loop ends exactly at the
        // point.
        size_t first = point % 3 ? point % 3 : 3;
        text.Append(digits, first);
        for (size_t i = first; i < point; i += 3) {
            text.Append(format.groupSeparator);
            text.Append(digits + i, 3);
        }
    } else {
        text.Append(digits, point);
    }
    AppendFraction(text, digits, format.decimalSeparator, SIZE_MAX);
    CopyOut(out260, text.GetText());
}

// Unlike FormatNumberGrouped this never adds group separators: 1234.5 prints as "1234.5" with a
// point as the symbol.
void FormatQuantity(const LCurrencyFormat& format, char* out260, double value) {
    LStringLongTemplate<char> printed, text;
    if (value == floor(value)) {
        printed.Format("%.0f", value);
        CopyOut(out260, printed.GetText());
        return;
    }
    printed.Format("%.10f", value);
    text.Append(printed.GetText(), PointPosition(printed.GetText()));
    AppendFraction(text, printed.GetText(), format.decimalSeparator, SIZE_MAX);
    CopyOut(out260, text.GetText());
}

// The value is already a percentage, not a ratio: 0.5 prints as "0.5%". Fractions are rounded to
// three decimals, so 12.3456 gives "12.346%" and 7.25 gives "7.25%".
void FormatPercent(const LCurrencyFormat& format, char* out260, double value) {
    LStringLongTemplate<char> printed, text;
    if (value == floor(value)) {
        printed.Format("%.0f%%", value);
        CopyOut(out260, printed.GetText());
        return;
    }
    printed.Format("%.3f", value);
    text.Append(printed.GetText(), PointPosition(printed.GetText()));
    // A value such as 12.0001 has no digits left at three decimals: it prints whole,
    // never with a bare decimal symbol.
    AppendFraction(text, printed.GetText(), format.decimalSeparator, 3);
    text.Append("%");
    CopyOut(out260, text.GetText());
}

// Takes out the first occurrence of the pattern and requires digits in what remains. With "." as
// pattern, "1.5" passes and "1.2.3" does not; a minus fails. Null or empty text passes, so callers
// that need a value must test for that separately.
bool IsDigitsWithout(const char* pattern, const char* text) {
    LStringLongTemplate<char> rest(text ? text : "");
    if (pattern && *pattern) {
        const char* found = strstr(rest.GetText(), pattern);
        if (found) {
            LStringLongTemplate<char> joined;
            joined.Append(rest.GetText(), static_cast<uint64_t>(found - rest.GetText()));
            joined.Append(found + strlen(pattern));
            // The new text is complete before this assignment, because found points into the text
            // being replaced.
            rest = joined;
        }
    }
    for (const char* p = rest.GetText(); *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// The first percent sign is dropped wherever it stands, before the decimal symbol is, so "12.5%"
// is tested as "125". A lone "%" passes like empty text.
bool IsPercentNumber(const char* pattern, const char* text) {
    LStringLongTemplate<char> rest(text ? text : "");
    const char* percent = strchr(rest.GetText(), '%');
    if (percent) {
        LStringLongTemplate<char> joined;
        joined.Append(rest.GetText(), static_cast<uint64_t>(percent - rest.GetText()));
        joined.Append(percent + 1);
        rest = joined;
    }
    return IsDigitsWithout(pattern, rest.GetText());
}

// Reads only what precedes the first percent sign and ignores the rest, whereas ParsePercentNumber
// removes a sign only at the end.
double ParsePercent(const char* decimalSymbol, const char* text) {
    LStringLongTemplate<char> number;
    const char* source = text ? text : "";
    const char* percent = strchr(source, '%');
    number.Append(source, percent ? static_cast<uint64_t>(percent - source) : strlen(source));
    return LNumberParseDouble(decimalSymbol, number.GetText());
}

namespace {

// Day, month and year in the order of a printed date, parted by separator.
void JoinInDateOrder(int order, char separator, const char* day, const char* month, const char* year, char* out260) {
    // Month first is the fallback for an order that is neither of the two tested below.
    const char *a = month, *b = day, *c = year;
    if (order == kDateOrderDMY) a = day, b = month, c = year;
    if (order == kDateOrderYMD) a = year, b = month, c = day;
    LFormatTo260(out260, "%s%c%s%c%s", a, separator, b, separator, c);
}

}  // namespace

// Formats 0 and 1 print the month's name with an unpadded day: 1 March 2024, day first and parted
// by blanks, gives "1 3月 2024". Other formats print digits.
void FormatDateText(int format, int order, char separator, const char* dateText, char* out260) {
    time_t t = 0;
    LDateFromText(t, dateText ? dateText : "");
    // Zero is the starting value and counts as no date, so null, empty or unreadable text ends
    // here.
    if (t <= 0) {
        strcpy(out260, kInvalidDateText);
        return;
    }
    if (format != 0 && format != 1) {
        // Digits only: the look a date field shows and reads.
        char text[64];
        LDateLookFormat(LDateLook{order, separator, format != 2}, t, text);
        LFormatTo260(out260, "%s", text);
        return;
    }
    struct tm fields;
    localtime_r(&t, &fields);
    char day[16], month[32], year[16];
    int monthIndex = fields.tm_mon >= 0 && fields.tm_mon < 12 ? fields.tm_mon : 0;
    LFormatToChars(day, sizeof day, "%d", fields.tm_mday);
    LFormatToChars(month, sizeof month, "%s", kMonthNames[monthIndex]);
    LFormatToChars(year, sizeof year, "%04d", fields.tm_year + 1900);
    JoinInDateOrder(order, separator, day, month, year, out260);
}

// -1 serves both as the default for a missing setting and as a stored value, and either way the
// order comes from LDateGetOrderCached.
int GetPrintedDateOrder(const LRecord& settings) {
    int order = settings.GetInt("PrintedDateOrder", -1);
    return order == -1 ? LDateGetOrderCached() : order;
}

// Only the first character of the stored text is used. Without one, the formats with a month name
// get a blank and the numeric ones a slash.
char GetPrintedDateSeparator(const LRecord& settings) {
    char text[kShortTextSize];
    settings.GetString("PrintedDateSeparator", "", text);
    if (text[0]) return text[0];
    int format = settings.GetInt("PrintedDateFormat", 2);
    return format == 0 || format == 1 ? ' ' : '/';
}

void FormatPrintedDate(const LRecord& settings, const char* dateText, char* out260) {
    FormatDateText(settings.GetInt("PrintedDateFormat", 2), GetPrintedDateOrder(settings),
                   GetPrintedDateSeparator(settings), dateText, out260);
}

// A date field shows digits even where printed dates carry a month name, so formats 0 and 1 get a
// full year here, and a blank separator becomes a slash.
LDateLook GetDateFieldLook(const LRecord& settings) {
    LDateLook look;
    look.order = GetPrintedDateOrder(settings);
    const int format = settings.GetInt("PrintedDateFormat", 2);
    look.shortYear = format != 0 && format != 1 && format != 2;
    const char separator = GetPrintedDateSeparator(settings);
    look.separator = separator == ' ' ? '/' : separator;
    return look;
}

// Text that gives no date comes back as it was stored, not as the invalid-date text of
// FormatDateText, so the user still sees what the record holds.
void FormatStoredDayInLook(const LDateLook& look, const char* stored, char* out260) {
    time_t t = 0;
    if (stored && *stored) LDateFromText(t, stored);
    if (t <= 0) {
        LFormatTo260(out260, "%s", stored ? stored : "");
        return;
    }
    char text[64];
    LDateLookFormat(look, t, text);
    LFormatTo260(out260, "%s", text);
}

// The pattern mirrors the printed look: format 2, day first, with a slash gives "dd/MM/yyyy";
// formats outside 0 to 2 get a two-digit year.
void GetPrintedDatePattern(const LRecord& settings, char* out260) {
    const PrintedDateLook look = GetPrintedDateLook(settings);
    const char* month = look.format == 0 ? "MMMM" : look.format == 1 ? "MMM" : "MM";
    const char* year = look.format >= 0 && look.format <= 2 ? "yyyy" : "yy";
    JoinInDateOrder(look.order, look.separator, "dd", month, year, out260);
}

// Like the periods below, the end is inclusive: one second before the next local midnight, which
// holds on days with a clock change too.
void PeriodToday(time_t& start, time_t& end, time_t now) {
    start = LocalDayStart(now, 0);
    end = LocalDayStart(now, 1) - 1;
}

void PeriodYesterday(time_t& start, time_t& end, time_t now) {
    start = LocalDayStart(now, -1);
    end = LocalDayStart(now, 0) - 1;
}

// tm_wday is 0 on Sunday, so weeks start there. On a Wednesday (3) the start lies three days back
// and the end one second before the midnight four days ahead.
void PeriodThisWeek(time_t& start, time_t& end, time_t now) {
    struct tm fields;
    localtime_r(&now, &fields);
    start = LocalDayStart(now, -fields.tm_wday);
    // The whole Saturday belongs to the week.
    end = LocalDayStart(now, 7 - fields.tm_wday) - 1;
}

// On a Wednesday this runs from ten days back to one second before the Sunday three days back,
// where PeriodThisWeek starts.
void PeriodLastWeek(time_t& start, time_t& end, time_t now) {
    struct tm fields;
    localtime_r(&now, &fields);
    start = LocalDayStart(now, -fields.tm_wday - 7);
    end = LocalDayStart(now, -fields.tm_wday) - 1;
}

// On the 15th of a 30-day month the offsets are -14 for the start and 16 for the first of the next
// month, from which one second is taken.
void PeriodThisMonth(time_t& start, time_t& end, time_t now) {
    struct tm fields;
    localtime_r(&now, &fields);
    start = LocalDayStart(now, 1 - fields.tm_mday);
    int days = LDaysInMonth(fields.tm_year + 1900, fields.tm_mon + 1);
    end = LocalDayStart(now, days - fields.tm_mday + 1) - 1;
}

// The end is the day of now, not the last of the month, and both bounds are day texts without a
// time.
void PeriodMonthToDateTexts(char* start260, char* end260, time_t now) {
    struct tm fields;
    localtime_r(&now, &fields);
    LFormatTo260(start260, "%.4d-%.2d-01", fields.tm_year + 1900, fields.tm_mon + 1);
    LDateToText(now, end260);
}

// This and the next four overloads only pick the profile's currency format, so changes to the
// rules belong in the versions that take an LCurrencyFormat.
void FormatMoney(const LProfile& profile, int64_t amount, char* out260, const char* suffix, int digits,
                 bool parentheses, bool withSymbol, bool grouping) {
    FormatMoney(profile.currencyFormat, amount, out260, suffix, digits, parentheses, withSymbol, grouping);
}

int64_t ParseMoney(const LProfile& profile, const char* text, int& count) {
    return ParseMoney(profile.currencyFormat, text, count);
}

double ParseNumber(const LProfile& profile, const char* text) { return ParseNumber(profile.currencyFormat, text); }

void FormatQuantity(const LProfile& profile, char* out260, double value) {
    FormatQuantity(profile.currencyFormat, out260, value);
}

void FormatPercent(const LProfile& profile, char* out260, double value) {
    FormatPercent(profile.currencyFormat, out260, value);
}

namespace {

// Opens the table and the record anew on each call. Code that prints many dates should fetch the
// options or a look once and use the functions that take those.
void ReadOptions(const LProfile& profile, LRecord& options) {
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    misc.OpenRecord(options, "Options");
}

}  // namespace

void ProfileFormatPrintedDate(const LProfile& profile, const char* dateText, char* out260) {
    LRecord options;
    ReadOptions(profile, options);
    FormatPrintedDate(options, dateText, out260);
}

// Suited to lists: take the look once, then pass it to FormatStoredDayInLook for each stored day.
LDateLook ProfileGetDateFieldLook(const LProfile& profile) {
    LRecord options;
    ReadOptions(profile, options);
    return GetDateFieldLook(options);
}

PrintedDateLook ProfileGetPrintedDateLook(const LProfile& profile) {
    LRecord options;
    ReadOptions(profile, options);
    return GetPrintedDateLook(options);
}

void ProfileGetPrintedDatePattern(const LProfile& profile, char* out260) {
    LRecord options;
    ReadOptions(profile, options);
    GetPrintedDatePattern(options, out260);
}

// Wraps the caller's bare chain in a list for the sort, then detaches it so that the nodes remain
// with the caller. The head is written back whatever the sort returned, since another node may now
// be first.
bool LinkedListSort(LDueNode*& head) {
    LList<LDueNode> list;
    list.head = head;
    bool sorted = list.Sort();
    head = list.Detach();
    return sorted;
}
