#include "app/records/LRecordNumberText.h"

#include <locale.h>
#include <stdio.h>
#include <string.h>

#include <climits>

namespace {
locale_t CNumericLocale() {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return c;
}
}  // namespace

void RecordDoubleToText(char* out, double value) {
    locale_t previous = uselocale(CNumericLocale());
    int n = snprintf(out, 260, "%.6f", value);
    uselocale(previous);
    if (n < 0) out[0] = 0;
}

double RecordTextToDouble(const char* text) {
    if (!text) return 0.0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && *p <= ' ') p++;
    bool negative = false, inFraction = false;
    double whole = 0.0, fraction = 0.0, scale = 1.0;
    int fractionDigits = 0;
    for (; *p > ' '; p++) {
        if (*p == '-') {
            negative = true;
        } else if (*p == '.') {
            inFraction = true;
        } else if (*p >= '0' && *p <= '9') {
            if (!inFraction) {
                whole = whole * 10.0 + (*p - '0');
            } else {
                fraction = fraction * 10.0 + (*p - '0');
                scale *= 10.0;
                if (++fractionDigits == 6) break;
            }
        }
    }
    double value = whole + fraction / scale;
    return negative ? -value : value;
}

int64_t RecordTextToInt64(const char* text) {
    if (!text) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && *p <= ' ') p++;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    uint64_t value = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (value > (uint64_t(INT64_MAX) - (*p - '0')) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 + (*p - '0');
    }
    if (overflow) return negative ? -INT64_MAX : INT64_MAX;
    return negative ? -int64_t(value) : int64_t(value);
}
