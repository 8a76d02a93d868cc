#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "framework/gui/LCocoaTextFieldFormatter.h"
#include "framework/gui/LEditControlFormatter.h"
#include "framework/gui/LNumberValueFormatter.h"

const char LNumberValueFormatter::kNumbersOnlyMessage[] = "ここには数字のみ入力できます。";

unsigned long LTextUtf16Length(const char* utf8) {
    unsigned long units = 0;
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
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
    while (isdigit(static_cast<unsigned char>(*p))) ++p;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == '\0';
}
}  // namespace

bool LCocoaTextFieldFormatter::IsPartialStringValid(const char* proposed, const char** errorText) {
    NoError(errorText);
    return m_maximumTextLength == 0 || LTextUtf16Length(proposed) <= m_maximumTextLength;
}

bool LNumberValueFormatter::IsPartialStringValid(const char* proposed, const char** errorText) {
    NoError(errorText);
    if (!proposed) proposed = "";
    if (*proposed) {
        if (m_maximumTextLength && LTextUtf16Length(proposed) > m_maximumTextLength) return false;
        if (!m_decimal && strcmp(proposed, "-") != 0 && !IsWholeNumber(proposed)) {
            if (errorText) *errorText = kNumbersOnlyMessage;
            return false;
        }
    }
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
        bool plain = isdigit(static_cast<unsigned char>(*q)) || strchr("+-eE \t", *q);
        if (!plain && !(mark && *mark == *q)) return false;
    }
    // strtod reads the decimal mark of LC_NUMERIC, the mark the user's locale writes.
    char* end = nullptr;
    double v = strtod(p, &end);
    if (end == p) return false;
    while (isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end) return false;
    if (value) *value = v;
    return true;
}

bool LEditControlFormatter::IsPartialStringValid(const char* proposed, const char** errorText) {
    NoError(errorText);
    return m_filter && m_filter(m_window, proposed ? proposed : "");
}
