#include "framework/core/LCurrencyFormat.h"

#include <cstring>

#include "framework/core/LPowerOfTen.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTextUtils.h"

namespace {

int ClampDecimals(int d) { return d < 0 ? 0 : (d > kCurrencyDecimalsMax ? kCurrencyDecimalsMax : d); }

// Appends to a 260-byte buffer, dropping what does not fit.
struct Writer {
    char* out;
    size_t length = 0;
    // Copies byte by byte: the pieces of an amount are a few bytes each, shorter than
    // what a call to the string functions costs.
    void Put(const char* text) {
        if (!text) return;
        while (*text && length < kShortTextSize - 1) out[length++] = *text++;
        out[length] = 0;
    }
    // The digits of whole in groups of three, separator between the groups.
    void PutGrouped(uint64_t whole, const char* separator) {
        char digits[20];
        int n = 0;
        do {
            digits[19 - n++] = char('0' + whole % 10);
            whole /= 10;
        } while (whole);
        const char* d = digits + 20 - n;
        for (int i = 0, group = n % 3 ? n % 3 : 3; i < n; group = 3) {
            if (i > 0) Put(separator);
            for (int end = i + group; i < end && length < kShortTextSize - 1; i++) out[length++] = d[i];
            if (length >= kShortTextSize - 1) break;
        }
        out[length] = 0;
    }
};

// Separators up to this length keep every grouped number within the 128 bytes the
// grouping of an amount was ever cut to.
constexpr size_t kShortSeparator = 16;

bool IsShortSeparator(const char* separator) {
    for (size_t i = 0; i <= kShortSeparator; i++)
        if (!separator[i]) return true;
    return false;
}

}  // namespace

void LCurrencyFormat::FormatAmount(int64_t amount, char* out, const char* suffix, bool parentheses) const {
    Writer w{out};
    out[0] = 0;
    bool negative = amount < 0;
    // Unsigned so that the smallest int64 has a magnitude too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    if (negative) w.Put(parentheses ? "(" : "-");
    if (symbolPosition == kSymbolBefore) w.Put(currencySymbol);

    int d = ClampDecimals(currencyDecimals);
    uint64_t scale = LPowerOfTen(d);
    uint64_t whole = magnitude / scale;
    uint64_t fraction = magnitude % scale;

    if (IsShortSeparator(groupSeparator)) {
        w.PutGrouped(whole, groupSeparator);
    } else {
        char grouped[128];
        grouped[0] = 0;
        LFormatGroupedDigits(whole, groupSeparator, grouped, sizeof grouped);
        w.Put(grouped);
    }
    if (d >= 1) {
        char text[16];
        LFormatZeroPadded(fraction, d, text);  // fraction < 10^d, d is 1..9
        w.Put(decimalSeparator);
        w.Put(text);
    }
    if (symbolPosition == kSymbolAfter) w.Put(currencySymbol);
    if (negative && parentheses) w.Put(")");
    w.Put(suffix);
}

int64_t LCurrencyFormat::ParseAmount(const char* text) const {
    if (!text) return 0;
    int d = ClampDecimals(currencyDecimals);
    const char* symbol = currencySymbol;
    size_t symbolLength = strlen(symbol);
    char decimalByte = decimalSeparator[0];

    // Leading zeros are not counted, so "000…0012" is 12, not the clamp.
    int wholeDigits = 0, fractionDigits = 0;
    uint64_t whole = 0, fraction = 0;
    bool negative = false, inFraction = false, tooLarge = false;

    const char* p = text;
    while (*p) {
        char c = 0;
        // Digits, signs and marks typed full-width (as a Japanese input method gives
        // them) read as their half-width forms. They come before the symbol, which may
        // begin with the same byte ("￥").
        if (uint64_t bytes = LTextHalfWidthForm(p, c)) {
            p += bytes;
        } else if (symbolLength > 0 && *p == symbol[0]) {
            size_t k = 0;
            while (k < symbolLength && p[k] == symbol[k]) k++;
            p += k;
            if (!*p && k < symbolLength) break;
            continue;
        } else {
            c = *p++;
        }
        if (c >= '0' && c <= '9') {
            if (!inFraction) {
                if (wholeDigits == 0 && c == '0') continue;
                if (++wholeDigits > 14) tooLarge = true;
                else whole = whole * 10 + static_cast<uint64_t>(c - '0');
            } else {
                if (fractionDigits >= d) break;
                fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
                if (++fractionDigits >= d) break;
            }
        } else if (c == '-') {
            negative = true;
        } else if (decimalByte && c == decimalByte) {
            inFraction = true;
            if (d == 0) break;
        }
    }

    uint64_t scale = LPowerOfTen(d);
    uint64_t limit = static_cast<uint64_t>(kAmountParseLimit);
    uint64_t magnitude;
    if (tooLarge || whole >= limit / scale + 1) {
        magnitude = limit;
    } else {
        fraction *= LPowerOfTen(d - fractionDigits);  // "1.5" with two decimals is 150
        magnitude = whole * scale + fraction;
        if (magnitude > limit) magnitude = limit;
    }
    int64_t value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
}

void LFormatGroupedDigits(uint64_t whole, const char* separator, char* out, size_t size) {
    if (!out || size == 0) return;
    size_t length = strlen(out);
    auto put = [&](const char* text, size_t n) {
        for (size_t i = 0; i < n && text[i] && length + 1 < size; i++) out[length++] = text[i];
        out[length] = 0;
    };
    // Decimal digits without the formatting machinery of snprintf: money columns of
    // long reports format every row.
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    char digits[24];
    for (int i = 0; i < n; i++) digits[i] = reversed[n - 1 - i];
    size_t separatorLength = separator ? strlen(separator) : 0;
    for (int i = 0; i < n;) {
        int take = (i == 0) ? (n % 3 == 0 ? 3 : n % 3) : 3;
        if (i > 0) put(separator, separatorLength);
        put(digits + i, size_t(take));
        i += take;
    }
}

void LFormatZeroPadded(uint64_t value, int digits, char* out) {
    out[digits] = 0;
    for (int i = digits - 1; i >= 0; i--, value /= 10) out[i] = char('0' + value % 10);
}
