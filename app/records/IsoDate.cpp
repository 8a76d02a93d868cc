/*
 * Two readers of date text: a strict one that accepts the stored form only, and a lenient one that
 * takes typed or imported text and writes it out in that form. Both check the day against the
 * length of its month, leap years included.
 */
#include "app/records/IsoDate.h"

#include <cstdio>
#include <cstring>

#include "app/records/TypedNumbers.h"
#include "framework/core/LDate.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Does no checking of its own: the caller must have made sure that all length characters are
// digits.
int Number(const char* text, int length) {
    int value = 0;
    for (int i = 0; i < length; i++) value = value * 10 + (text[i] - '0');
    return value;
}
}  // namespace

bool IsValidIsoDate(const char* text) {
    if (!text || strlen(text) != 10) return false;
    for (int i = 0; i < 10; i++) {
        bool separator = i == 4 || i == 7;
        if (separator ? text[i] != '-' : !IsDigit(text[i])) return false;
    }
    int year = Number(text, 4), month = Number(text + 5, 2), day = Number(text + 8, 2);
    if (month < 1 || month > 12 || day < 1) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // By this rule 2000 and 2024 are leap years while 1900 and 2023 are not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= last;
}

bool ImportedDateRead(const char* text, char* out260) {
    // Cleared first, so a refused text leaves "" behind.
    out260[0] = 0;
    char typed[260];
    TypedTextToHalfWidth(text ? text : "", typed);
    const char* p = typed;
    while (*p == ' ' || *p == '\t') p++;
    size_t length = strlen(p);
    while (length > 0 && (p[length - 1] == ' ' || p[length - 1] == '\t')) length--;
    if (length == 0) return true;
    int fields[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    int field = 0;
    for (size_t i = 0; i < length; i++) {
        char c = p[i];
        if (IsDigit(c)) {
            // Four digits at most per field, which also keeps the value within 9999.
            if (++digits[field] > 4) return false;
            fields[field] = fields[field] * 10 + (c - '0');
        } else if ((c == '-' || c == '/' || c == '.') && digits[field] > 0 && field < 2) {
            field++;
        } else {
            return false;
        }
    }
    if (field != 2 || digits[2] == 0) return false;
    int order = digits[0] == 4 ? kDateOrderYMD : LDateGetOrderCached();
    // With month first, "3/5/2026" gives year 2026 from field 2, month 3 from field 0 and day 5
    // from field 1; with day first it is 3 May.
    int yearAt = order == kDateOrderYMD ? 0 : 2;
    int monthAt = order == kDateOrderMDY ? 0 : 1;
    int dayAt = order == kDateOrderYMD ? 2 : order == kDateOrderMDY ? 1 : 0;
    int year = digits[yearAt] <= 2 ? LDateApplyYearRule(fields[yearAt]) : fields[yearAt];
    int month = fields[monthAt], day = fields[dayAt];
    if (year < 1970 || year > 2999 || day < 1 || day > LDaysInMonth(year, month)) return false;
    snprintf(out260, 260, "%.4d-%.2d-%.2d", year, month, day);
    return true;
}
