#pragma once
// Money as display text and back. Amounts are int64 minor units (cents for two
// decimals). The business data context begins with one of these. Any thread may call.
#include <cstddef>
#include <cstdint>

#include "framework/core/LNumberFormat.h"

// Largest magnitude, in minor units, that a typed amount can have.
constexpr int64_t kAmountParseLimit = 10000000000000LL;  // 10^13
// The scale 10^currencyDecimals must stay a 32-bit int.
constexpr int kCurrencyDecimalsMax = 9;

struct LCurrencyFormat : LNumberFormat {
    enum { kSymbolBefore = 0, kSymbolAfter = 1 };  // any other position: no symbol

    char currencySymbol[260];
    int symbolPosition;
    int currencyDecimals;

    // "-$1,234.56" or, with parentheses, "($1,234.56)"; then the suffix.
    // out holds 260 bytes.
    void FormatAmount(int64_t amount, char* out, const char* suffix, bool parentheses) const;
    // Reads a typed amount: the symbol and group separators are skipped, '-' anywhere
    // makes it negative, decimals beyond currencyDecimals are dropped, and the
    // magnitude is clamped at 10^13. Full-width digits, signs and marks count as their
    // half-width forms.
    int64_t ParseAmount(const char* text) const;
};

// The decimal digits of whole in groups of three from the right, every group separated
// by separator (null or "" for none), appended to out (a NUL-terminated text of size
// bytes; what does not fit is dropped). Every money and number writer groups this way.
void LFormatGroupedDigits(uint64_t whole, const char* separator, char* out, size_t size);
// value in exactly digits decimal digits, leading zeros kept, as "%0*llu" writes a
// value below 10^digits (digits 1..19); out holds digits + 1 bytes.
void LFormatZeroPadded(uint64_t value, int digits, char* out);
