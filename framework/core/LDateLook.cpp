/*
 * Writes a day in a configurable order, separator and year width, and reads typed dates back under
 * the same order. Reading classifies each character, gathers three digit groups while counting the
 * separators between them, and only then decides which group is year, month or day. The outputs
 * are set before the final range check, so they mean something only when the result is true.
 */
#include "framework/core/LDateLook.h"

#include <cstdio>
#include <cstring>

#include "framework/core/LTextUtils.h"

void LDateLookFormat(const LDateLook& look, time_t t, char* out64) {
    struct tm local {};
    localtime_r(&t, &local);
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    char y[16], m[8], d[8];
    if (look.shortYear) snprintf(y, sizeof y, "%02d", year % 100);
    else snprintf(y, sizeof y, "%04d", year);
    snprintf(m, sizeof m, "%02d", month);
    snprintf(d, sizeof d, "%02d", day);
    // Month, day, year is the starting arrangement, so an order value other than the two tested
    // below also gives it.
    const char *a = m, *b = d, *c = y;
    if (look.order == kDateOrderDMY) a = d, b = m, c = y;
    if (look.order == kDateOrderYMD) a = y, b = m, c = d;
    snprintf(out64, 64, "%s%c%s%c%s", a, look.separator, b, look.separator, c);
}

namespace {

constexpr const char kNen[] = "年", kGatsu[] = "月", kNichi[] = "日";

// The next character as the reader sees it: a digit, a separator (','), the closing
// 日 ('e'), a blank (' ') or anything else ('?'); its length in bytes.
char Classify(const char* p, size_t& length) {
    char half = 0;
    length = size_t(LTextHalfWidthForm(p, half));
    if (length == 0) {
        length = 1;
        half = *p;
        // These characters take three bytes in UTF-8, and the caller has to step over all of them.
        if (strncmp(p, kNen, 3) == 0 || strncmp(p, kGatsu, 3) == 0) return length = 3, ',';
        if (strncmp(p, kNichi, 3) == 0) return length = 3, 'e';
    }
    if (half >= '0' && half <= '9') return half;
    if (half == '/' || half == '-' || half == '.') return ',';
    if (half == ' ' || half == '\t') return ' ';
    return '?';
}

}  // namespace

bool LDateLookRead(const LDateLook& look, const char* text, int& year, int& month, int& day) {
    int value[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    int group = -1;           // the group being read, -1 before the first digit
    bool parted = true;       // a separator came since the last digit
    int separators = 0;       // non-blank separators since the last digit
    bool ended = false;       // the closing 日 was read
    for (const char* p = text ? text : ""; *p;) {
        size_t length = 0;
        const char c = Classify(p, length);
        p += length;
        if (c == ' ') {
            if (group >= 0) parted = true;
            continue;
        }
        if (ended || c == '?') return false;
        if (c == 'e') {
            if (group != 2 || separators) return false;
            ended = true;
        } else if (c == ',') {
            // Blanks are not counted, so "2026 / 3 / 5" passes, while "2026//3/5" and a leading
            // separator are refused.
            if (group < 0 || ++separators > 1) return false;
            parted = true;
        } else {
            if (parted) {
                if (++group > 2) return false;
                parted = false;
                separators = 0;
            }
            // Four digits at most keep each value at 9999 or below, so the sum cannot overflow.
            if (++digits[group] > 4) return false;
            value[group] = value[group] * 10 + (c - '0');
        }
    }
    // A separator still pending here means the text ended in one, as in "2026/3/5/".
    if (group != 2 || separators) return false;
    int at[3];  // where the year, month and day groups are
    // With DMY, "14.12.26" puts the year in group 2, but "2026.12.14" has it in group 0.
    if (digits[0] == 4 || look.order == kDateOrderYMD) at[0] = 0, at[1] = 1, at[2] = 2;
    else if (look.order == kDateOrderDMY) at[0] = 2, at[1] = 1, at[2] = 0;
    else at[0] = 2, at[1] = 0, at[2] = 1;
    const int yearDigits = digits[at[0]];
    if (yearDigits == 3 || digits[at[1]] > 2 || digits[at[2]] > 2) return false;
    year = yearDigits == 4 ? value[at[0]] : LDateApplyYearRule(value[at[0]]);
    month = value[at[1]];
    day = value[at[2]];
    return year >= 1970 && year <= 2999 && month >= 1 && month <= 12 && day >= 1 && day <= LDaysInMonth(year, month);
}
