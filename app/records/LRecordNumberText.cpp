/*
 * Converts numbers to and from record text; integer parsing stops at the first other character and
 * clamps instead of overflowing.
 */
#include "app/records/LRecordNumberText.h"

#include "framework/core/LNumberFormat.h"

#include <climits>

void RecordDoubleToText(char* out, double value) { LDoubleToText(out, value); }

double RecordTextToDouble(const char* text) { return LDecimalParse(text).value; }

int64_t RecordTextToInt64(const char* text) {
    if (!text) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && *p <= ' ') p++;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    uint64_t value = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        // Tests before multiplying: after 922337203685477580 a 7 still fits, an 8 does not. The
        // limit is symmetric, so the lowest result is -INT64_MAX.
        if (value > (uint64_t(INT64_MAX) - (*p - '0')) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 + (*p - '0');
    }
    if (overflow) return negative ? -INT64_MAX : INT64_MAX;
    return negative ? -int64_t(value) : int64_t(value);
}
