/*
 * Judges text while it is being typed and converts between text and numbers for number inputs. The
 * IsPartialStringValid methods first clear the error text, then accept or refuse the whole
 * proposed text; the number formatter also remembers the last text it accepted. ConvertDecimal and
 * ReadTypedNumber turn text into a value, the second also taking half-width forms and a chosen
 * decimal mark, and FormatNumber goes the other way. The parsing relies on the current C locale,
 * because strtod expects that locale's decimal mark.
 */
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LTextUtils.h"
#include "framework/gui/LCocoaTextFieldFormatter.h"
#include "framework/gui/LEditControlFormatter.h"
#include "framework/gui/LNumberValueFormatter.h"

const char LNumberValueFormatter::kNumbersOnlyMessage[] = "ここには数字のみ入力できます。";

unsigned long LTextUtf16Length(const char* utf8) {
    unsigned long units = 0;
    // Null counts as empty. "a", a three-byte kana and a four-byte emoji give 1 + 1 + 2 = 4 units.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : ""); *p; ++p) {
        if ((*p & 0xC0) == 0x80) continue;  // continuation bytes belong to the unit counted
        units += (*p >= 0xF0) ? 2 : 1;      // four-byte characters are surrogate pairs
    }
    return units;
}

namespace {
void NoError(const char** errorText) {
    if (errorText) *errorText = nullptr;
}

// White space, an optional sign, at least one digit, white space, the end.
bool IsWholeNumber(const char* text) {
    const char* p = text;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    // A sign alone fails here, which is why the number formatter lets "-" through by a test of its
    // own. The cast matters, since the ctype functions are undefined for negative char values.
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
    while (isdigit(static_cast<unsigned char>(*p))) ++p;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == '\0';
}
}  // namespace

bool LCocoaTextFieldFormatter::IsPartialStringValid(const char* proposed, const char** errorText) {
    NoError(errorText);
    // A limit of 0 means no limit, and a text exactly at the limit is accepted.
    return m_maximumTextLength == 0 || LTextUtf16Length(proposed) <= m_maximumTextLength;
}

bool LNumberValueFormatter::IsPartialStringValid(const char* proposed, const char** errorText) {
    NoError(errorText);
    if (!proposed) proposed = "";
    // Empty text is accepted so that the user can clear the field.
    if (*proposed) {
        // A text over the limit is refused without a message, unlike one that is not a number.
        if (m_maximumTextLength && LTextUtf16Length(proposed) > m_maximumTextLength) return false;
        // A lone "-" passes as the start of a negative number. With m_decimal set, the characters
        // are not examined here.
        if (!m_decimal && strcmp(proposed, "-") != 0 && !IsWholeNumber(proposed)) {
            if (errorText) *errorText = kNumbersOnlyMessage;
            return false;
        }
    }
    // Reached only on acceptance, so a refusal leaves the earlier partial text in place.
    m_partial = proposed;
    m_hasPartial = true;
    return true;
}

void LNumberValueFormatter::ClearPartialString() {
    m_partial.Empty();
    m_hasPartial = false;
}

bool LNumberValueFormatter::ConvertDecimal(const char* text, double* value) {
    if (!text) return false;
    const char* p = text;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return false;
    // Digits, a sign, an exponent and the locale's decimal mark only: strtod would also
    // take "inf" or hexadecimal forms, which no user types as an amount.
    const char* mark = localeconv()->decimal_point;
    for (const char* q = p; *q; ++q) {
        // The loop stops before the terminator, which strchr would otherwise find and report as a
        // match.
        bool plain = isdigit(static_cast<unsigned char>(*q)) || strchr("+-eE \t", *q);
        if (!plain && !(mark && *mark == *q)) return false;
    }
    // strtod reads the decimal mark of LC_NUMERIC, the mark the user's locale writes.
    char* end = nullptr;
    double v = strtod(p, &end);
    // The character test lets "e" through, but strtod reads no number from it and leaves end at p.
    if (end == p) return false;
    while (isspace(static_cast<unsigned char>(*end))) ++end;
    // Anything left over refuses the text: "1e" stops at the "e" and "1 2" at the "2".
    if (*end) return false;
    if (value) *value = v;
    return true;
}

char LNumberValueFormatter::ShownMark(char mark) {
    // An explicit mark wins, then the locale's, then a full stop.
    if (mark) return mark;
    const char* point = localeconv()->decimal_point;
    return point && *point ? *point : '.';
}

void LNumberValueFormatter::FormatNumber(double value, unsigned places, char mark, char* out64) {
    snprintf(out64, 64, "%.*f", int(places), value);
    // printf writes the locale's point; the field shows its own mark.
    char printed = ShownMark(0), shown = ShownMark(mark);
    // With places 1 and mark ',', 2.5 is printed as "2.5" in a locale with a point and shown as
    // "2,5".
    if (char* point = strchr(out64, printed)) *point = shown;
    // A small negative value such as -0.4 prints as "-0" with no places; the sign is dropped.
    if (strcmp(out64, "-0") == 0) strcpy(out64, "0");
}

void LNumberValueFormatter::RangeMessage(unsigned places, char mark, double minimum, double maximum, char* out260) {
    char low[64], high[64];
    FormatNumber(minimum, places, mark, low);
    FormatNumber(maximum, places, mark, high);
    // Zero places means whole numbers, so the message asks for an integer instead of allowing
    // decimals.
    if (places == 0) snprintf(out260, 260, "%s～%sの間の整数を入力してください", low, high);
    else snprintf(out260, 260, "%s～%sの間の数値を入力してください（小数可）", low, high);
}

bool LNumberValueFormatter::ReadTypedNumber(const char* text, bool decimal, double* value, char mark) {
    if (!text) return false;
    char plain[260];
    size_t n = 0;
    for (const char* p = text; *p && n + 1 < sizeof plain;) {
        char half = 0;
        // Where a half-width form is found, it replaces all the bytes of the original character;
        // otherwise one byte is copied as it stands. The loop bound keeps room for the final null.
        uint64_t bytes = LTextHalfWidthForm(p, half);
        plain[n++] = bytes ? half : *p;
        p += bytes ? bytes : 1;
    }
    plain[n] = 0;
    const char* locale = localeconv()->decimal_point;
    char localMark = locale && *locale ? *locale : '.';
    const char* p = plain;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    char number[260];
    size_t length = 0;
    if (*p == '+' || *p == '-') number[length++] = *p++;
    bool digits = false, pointSeen = false;
    for (; *p && !isspace(static_cast<unsigned char>(*p)); ++p) {
        if (isdigit(static_cast<unsigned char>(*p))) {
            digits = true;
            number[length++] = *p;
        } else if (decimal && !pointSeen && (mark ? *p == mark : (*p == '.' || *p == localMark))) {
            pointSeen = true;
            number[length++] = localMark;  // strtod reads the locale's mark
        } else {
            return false;
        }
    }
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    // "-" and "." fail for want of a digit, and "1 2" because text follows the space.
    if (*p || !digits) return false;
    // number can't overflow, since it takes at most one character for each one in plain, which has
    // the same size.
    number[length] = 0;
    if (value) *value = strtod(number, nullptr);
    return true;
}

bool LEditControlFormatter::IsPartialStringValid(const char* proposed, const char** errorText) {
    NoError(errorText);
    // With no filter set, nothing is accepted. The filter receives "" in place of null.
    return m_filter && m_filter(m_window, proposed ? proposed : "");
}
