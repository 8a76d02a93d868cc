/*
 * Converts doubles to text and back, either with the user's decimal separator or in a fixed form
 * with ".". FormatDouble and LNumberParseDouble leave the work to snprintf and strtod under the
 * current locale and swap the decimal point around those calls. LDoubleToText instead puts the
 * calling thread under a "C" numeric locale for one print and then restores it, while
 * LDecimalParse reads the digits by hand. The length functions convert between inches and
 * millimetres on the way.
 */
#include "framework/core/LNumberFormat.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "framework/core/LStringShortTemplate.h"

namespace {

constexpr size_t kSeparatorBytes = 5;

// Copies a separator, at most 5 bytes, never ending inside a UTF-8 sequence.
void CopySeparator(char* out, const char* text) {
    size_t n = strlen(text);
    if (n > kSeparatorBytes) {
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a lead byte.
        // With two 3-byte characters it goes from 5 to 3 and keeps the first one whole.
        n = kSeparatorBytes;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
    }
    memcpy(out, text, n);
    out[n] = 0;
}

char LocaleDecimalPoint() {
    const char* point = localeconv()->decimal_point;
    return point && *point ? *point : '.';
}

// The "C" numeric locale, made once: formatting under it gives "." on every thread
// without touching the process locale.
locale_t CNumericLocale() {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// Digits only; saturates instead of overflowing.
long long DigitsToInt64(const char* digits) {
    long long v = 0;
    for (; *digits; digits++) {
        // Up to this bound v * 10 + 9 still fits, so no next digit can overflow. Above it the
        // result is the maximum, whatever the remaining digits are.
        if (v > (9223372036854775807LL - 9) / 10) return 9223372036854775807LL;
        v = v * 10 + (*digits - '0');
    }
    return v;
}

}  // namespace

void LNumberFormat::InitFromLocale() {
    strcpy(decimalSeparator, ".");
    strcpy(groupSeparator, ",");
    decimals = 2;
    const struct lconv* conv = localeconv();
    if (conv->decimal_point && *conv->decimal_point) CopySeparator(decimalSeparator, conv->decimal_point);
    if (conv->thousands_sep && *conv->thousands_sep) CopySeparator(groupSeparator, conv->thousands_sep);
}

void LNumberFormat::FormatDouble(char* out, double value) const {
    // NaN is unequal to itself and fails the first test, so isfinite has to catch it. With two
    // decimals, 3.0 prints as "3" and 2.5 gets "2.50" before the separator is swapped.
    if (value == std::floor(value) || !std::isfinite(value)) {
        snprintf(out, kShortTextSize, "%.0f", value);
        return;
    }
    int digits = decimals < 0 ? 0 : (decimals > 20 ? 20 : decimals);
    snprintf(out, kShortTextSize, "%.*f", digits, value);
    char point = LocaleDecimalPoint();
    if (decimalSeparator[0] && decimalSeparator[0] != point) {
        char* hit = strchr(out, point);
        if (hit) *hit = decimalSeparator[0];
    }
}

double LNumberParseDouble(const char* decimalSeparator, const char* text) {
    char copy[kShortTextSize];
    snprintf(copy, sizeof copy, "%s", text ? text : "");
    char point = LocaleDecimalPoint();
    char* hit = decimalSeparator && *decimalSeparator ? strstr(copy, decimalSeparator) : nullptr;
    // strtod accepts only the locale's point, so the typed separator is replaced by it: with ","
    // as separator and "." as point, "1,5" is read as 1.5.
    if (hit) {
        *hit = point;
    } else if (point != '.') {
        char* dot = strchr(copy, '.');
        if (dot) *dot = point;
    }
    return strtod(copy, nullptr);
}

int LDoubleToText(char* out, double value) {
    // uselocale changes the calling thread alone. Given a null locale it changes nothing and
    // returns the current one, so the restore below is right in both cases.
    locale_t previous = uselocale(CNumericLocale());
    int n = snprintf(out, kShortTextSize, "%.6f", value);
    uselocale(previous);
    if (n < 0) {
        out[0] = 0;
        return 0;
    }
    // Should the C locale be unavailable, mend the two points other locales print.
    char* comma = strchr(out, ',');
    if (comma) *comma = '.';
    char* middleDot = strstr(out, "\xC2\xB7");
    if (middleDot) {
        *middleDot = '.';
        // The dot shrank from two bytes to one, so the tail moves left by one, terminator
        // included. The ranges overlap, which memcpy does not allow.
        memmove(middleDot + 1, middleDot + 2, strlen(middleDot + 2) + 1);
    }
    return static_cast<int>(strlen(out));
}

LDecimal LDecimalParse(const char* text) {
    LDecimal result{0.0, 1.0};
    if (!text) return result;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && *p <= ' ') p++;
    char whole[kShortTextSize];
    char fraction[8];
    size_t wholeCount = 0, fractionCount = 0;
    bool negative = false, inFraction = false;
    // Stops at the first blank or at the end. Other characters are passed over, so "1,234.5" gives
    // 1234.5, and a '-' anywhere makes the result negative.
    for (; *p > ' '; p++) {
        if (*p == '-') {
            negative = true;
        } else if (*p == '.') {
            inFraction = true;
        } else if (*p >= '0' && *p <= '9') {
            if (!inFraction) {
                if (wholeCount < kShortTextSize - 1) whole[wholeCount++] = static_cast<char>(*p);
            } else {
                fraction[fractionCount++] = static_cast<char>(*p);
                // Further decimals are dropped, not rounded; stopping here also keeps the digits
                // and their terminator within the 8 bytes.
                if (fractionCount == 6) break;
            }
        }
    }
    whole[wholeCount] = 0;
    fraction[fractionCount] = 0;
    double scale = 1.0;
    for (size_t i = 0; i < fractionCount; i++) scale *= 10.0;
    // "-12.345" gives 12 and 345 with scale 1000, hence 12.345. The sign is applied afterwards, so
    // it covers the fraction and works for "-0.5" too.
    double value = static_cast<double>(DigitsToInt64(whole)) + static_cast<double>(DigitsToInt64(fraction)) / scale;
    result.value = negative ? -value : value;
    result.scale = scale;
    return result;
}

void LLengthToText(bool inches, char* out, double lengthInInches) {
    // 10 inches print as "254.00" with the flag clear; LLengthFromText divides by the same factor
    // to get back to inches.
    snprintf(out, kShortTextSize, "%.2f", inches ? lengthInInches : lengthInInches * kMillimetresPerInch);
}

double LLengthFromText(bool inches, const char* text) {
    double v = strtod(text ? text : "", nullptr);
    return inches ? v : v / kMillimetresPerInch;
}
