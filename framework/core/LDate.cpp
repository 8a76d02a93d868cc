#include "framework/core/LDate.h"

#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "framework/core/LStringShortTemplate.h"

namespace {

// Field values are capped so that no arithmetic on them can overflow an int; mktime
// rejects such dates anyway.
constexpr long kFieldCap = 100000000;

int ClampField(long v) {
    if (v > kFieldCap) return static_cast<int>(kFieldCap);
    if (v < -kFieldCap) return static_cast<int>(-kFieldCap);
    return static_cast<int>(v);
}

// Reads up to n integers separated by sep, the way sscanf("%d<sep>%d<sep>%d") does:
// blanks before a number, an optional sign, digits. Returns how many were read.
int ReadFields(const char* text, char sep, int* values, int n) {
    if (!text) return 0;
    const char* p = text;
    int count = 0;
    while (count < n) {
        if (count > 0) {
            if (*p != sep) break;
            p++;
        }
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') p++;
        bool negative = false;
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        if (*p < '0' || *p > '9') break;
        long v = 0;
        for (; *p >= '0' && *p <= '9'; p++)
            if (v <= kFieldCap) v = v * 10 + (*p - '0');
        values[count++] = ClampField(negative ? -v : v);
    }
    return count;
}

bool LocalFields(time_t t, struct tm& out) { return localtime_r(&t, &out) != nullptr; }

// mktime with the system's own daylight-saving decision for that local date. A result
// of -1 is a real time (one second before 1970 UTC) unless errno says otherwise.
bool MakeLocalTime(struct tm& tm, time_t& result) {
    tm.tm_isdst = -1;
    errno = 0;
    time_t t = mktime(&tm);
    if (t == static_cast<time_t>(-1) && errno != 0) return false;
    result = t;
    return true;
}

void FromFields(time_t& out, int year, int monthIndex, int day, int hour, int minute, int second) {
    struct tm tm {};
    tm.tm_year = LDateApplyYearRule(year) - 1900;
    tm.tm_mon = monthIndex;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    time_t t;
    if (MakeLocalTime(tm, t)) out = t;
}

void DateTimeFromText(time_t& out, const char* date, const char* time, int defaultHour) {
    if (!date || !*date) {
        out = 0;
        return;
    }
    int d[3] = {0, 1, 1};  // year 0 reads as 2000, January, the 1st
    ReadFields(date, '-', d, 3);
    int t[3] = {defaultHour, 0, 0};
    if (time) ReadFields(time, ':', t, 3);
    FromFields(out, d[0], ClampField(static_cast<long>(d[1]) - 1), d[2], t[0], t[1], t[2]);
}

// Position of the first of the given conversions in a strftime format; -1 (the very
// front) when none occurs.
long FieldPosition(const char* format, const char* const* conversions) {
    for (; *conversions; conversions++) {
        const char* hit = strstr(format, *conversions);
        if (hit) return hit - format;
    }
    return -1;
}

}  // namespace

int LDateApplyYearRule(int year) {
    if (year < 70) return 2000 + year;
    if (year >= 1900) return year;
    return 1900 + year;
}

void LDateTimeToText(time_t t, char* date, char* time) {
    struct tm tm;
    if (t == 0 || !LocalFields(t, tm)) {
        date[0] = 0;
        time[0] = 0;
        return;
    }
    snprintf(date, kShortTextSize, "%.4d-%.2d-%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    snprintf(time, kShortTextSize, "%.2d:%.2d:%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void LDateToText(time_t t, char* out) {
    struct tm tm;
    if (t == 0 || !LocalFields(t, tm)) {
        out[0] = 0;
        return;
    }
    snprintf(out, kShortTextSize, "%.4d-%.2d-%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

void LTimeToFileText(time_t t, char* out) {
    struct tm tm;
    if (t == 0 || !LocalFields(t, tm)) {
        out[0] = 0;
        return;
    }
    snprintf(out, kShortTextSize, "%.2d-%.2d-%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void LDateTimeFromText(time_t& out, const char* date, const char* time) {
    DateTimeFromText(out, date, time, 0);
}

void LDateFromText(time_t& out, const char* date) { DateTimeFromText(out, date, nullptr, 12); }

void LDateTimeFromFields(time_t& out, int year, int month, int day, int hour, int minute, int second) {
    FromFields(out, year, ClampField(static_cast<long>(month) - 1), day, hour, minute, second);
}

int LDaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month != 2) return kDays[month - 1];
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
}

bool LDateTextIsValid(const char* text) {
    if (!text || !*text) return true;
    int f[3];
    if (ReadFields(text, '-', f, 3) != 3) return false;
    if (f[0] < 1970 || f[0] > 2999) return false;
    if (f[1] < 1 || f[1] > 12) return false;
    return f[2] >= 1 && f[2] <= LDaysInMonth(f[0], f[1]);
}

time_t LDateAddMonths(const time_t& t, int months) {
    struct tm tm;
    if (!LocalFields(t, tm)) return t;
    // Floor division keeps negative month counts on the right year:
    // January - 1 month is December of the year before.
    long m = static_cast<long>(tm.tm_mon) + months;
    long yearShift = m >= 0 ? m / 12 : -((-m + 11) / 12);
    int month = static_cast<int>(m - yearShift * 12) + 1;
    int year = ClampField(tm.tm_year + 1900L + yearShift);
    int day = tm.tm_mday;
    int last = LDaysInMonth(year, month);
    if (day > last) day = last;
    time_t result = t;
    LDateTimeFromFields(result, year, month, day, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return result;
}

int LDateOrderFromFormat(const char* format) {
    if (!format) return kDateOrderMDY;
    if (strstr(format, "%D")) return kDateOrderMDY;
    static const char* const kMonth[] = {"%m", "%b", "%B", "%h", nullptr};
    static const char* const kDay[] = {"%d", "%e", nullptr};
    static const char* const kYear[] = {"%y", "%Y", nullptr};
    long month = FieldPosition(format, kMonth);
    long day = FieldPosition(format, kDay);
    // "%y" and "%Y" are one field: whichever stands first counts.
    long yearLower = FieldPosition(format, kYear);
    long yearUpper = FieldPosition(format, kYear + 1);
    long year = yearLower;
    if (year < 0 || (yearUpper >= 0 && yearUpper < year)) year = yearUpper;
    if (year < month && year < day) return kDateOrderYMD;
    if (day < month) return kDateOrderDMY;
    return kDateOrderMDY;
}

void LDateGetLocaleOrder(int& out) { out = LDateOrderFromFormat(nl_langinfo(D_FMT)); }

int LDateGetOrderCached() {
    static int order;
    static std::once_flag once;
    std::call_once(once, [] { LDateGetLocaleOrder(order); });
    return order;
}

void LDateParseInOrder(time_t& out, const char* text, int order) {
    if (!text || !*text) {
        out = 0;
        return;
    }
    long fields[3] = {0, 0, 0};
    bool hasDigits[3] = {false, false, false};
    int field = 0;  // 0..2, 3 when done
    bool readAnything = false;
    for (const char* p = text; *p && field < 3; p++) {
        char c = *p;
        if (c == '-') break;  // a dash ends the date: what follows is not read
        if (c == '.' || c == '/' || c == ':' || c == '\\') {
            readAnything = true;
            field++;
        } else if (c >= '0' && c <= '9') {
            readAnything = true;
            if (fields[field] <= kFieldCap) fields[field] = fields[field] * 10 + (c - '0');
            hasDigits[field] = true;
        }
    }
    if (!readAnything) {
        out = 0;
        return;
    }
    int yearAt, monthAt, dayAt;
    switch (order) {
        case kDateOrderDMY: dayAt = 0, monthAt = 1, yearAt = 2; break;
        case kDateOrderYMD: yearAt = 0, monthAt = 1, dayAt = 2; break;
        default: monthAt = 0, dayAt = 1, yearAt = 2; break;
    }
    // A missing day is the 1st; a missing month is stored as 0 - 1, which mktime
    // reads as December of the year before.
    int day = hasDigits[dayAt] ? ClampField(fields[dayAt]) : 1;
    FromFields(out, ClampField(fields[yearAt]), ClampField(fields[monthAt] - 1), day, 0, 0, 0);
}

void LDateParseLocale(time_t& out, const char* text) { LDateParseInOrder(out, text, LDateGetOrderCached()); }

void LDateNormaliseText(void*, const char* text, char* out) {
    time_t t = 0;
    LDateParseLocale(t, text);
    LDateToText(t, out);
}

time_t LBuildDateGet() {
    static const char kBuildDate[] = __DATE__;  // "Mmm dd yyyy"
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 1;
    for (int i = 0; i < 12; i++)
        if (strncmp(kBuildDate, kMonths[i], 3) == 0) month = i + 1;
    int day = 1, year = 1970;
    sscanf(kBuildDate + 3, "%d %d", &day, &year);
    time_t t = 0;
    LDateTimeFromFields(t, year, month, day, 0, 0, 0);
    return t;
}
