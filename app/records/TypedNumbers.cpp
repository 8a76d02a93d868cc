#include "app/records/TypedNumbers.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/MoneyRange.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LTextUtils.h"

namespace {

constexpr size_t kTextBytes = 260;
// Decimals of a typed amount that records keep; a digit beyond them is refused, never cut
// off, so what is stored is what was typed.
constexpr int kAmountDecimalsMax = 5;
// Whole digits beyond which any number is out of range whatever its decimals.
constexpr size_t kWholeDigitsMax = 16;

struct Parts {
    bool negative = false;
    char whole[kTextBytes] = {};
    size_t wholeCount = 0;
    char fraction[kTextBytes] = {};
    size_t fractionCount = 0;
};

bool StartsWith(const char* text, const char* prefix) {
    size_t length = strlen(prefix);
    return length > 0 && strncmp(text, prefix, length) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The yen as Japanese keyboards type it: the yen sign, its full-width form (what the
// input method gives for the yen key) and the backslash a JIS keyboard's yen key types
// in half-width mode; each stands where the business's symbol may. "円" follows an amount.
const char* const kYenSigns[] = {"¥", "￥", "\\"};
constexpr const char kYenWord[] = "円";

bool IsYenMark(const char* symbol) {
    if (strcmp(symbol, kYenWord) == 0) return true;
    for (const char* sign : kYenSigns)
        if (strcmp(symbol, sign) == 0) return true;
    return false;
}

// The length of the currency mark at text: symbol itself, or with a yen symbol any of
// the yen signs, and after the number "円" too; 0 when none stands there.
size_t CurrencyMarkAt(const char* symbol, const char* text, bool after) {
    if (StartsWith(text, symbol)) return strlen(symbol);
    if (!symbol[0] || !IsYenMark(symbol)) return 0;
    for (const char* sign : kYenSigns)
        if (StartsWith(text, sign)) return strlen(sign);
    return after && StartsWith(text, kYenWord) ? strlen(kYenWord) : 0;
}

// The sign and digits of a typed number; kNotANumber when anything but blanks around it,
// one sign in front, the group separator between groups of three whole digits, one
// decimal mark and (with a symbol) the currency symbol once at either end stands in the
// text (CurrencyMarkAt). "1,500" is 1500; "1,5" and "1,50" are slips (or another
// country's decimal comma), never 15 or 150; the business's own separators decide which
// is which.
LTypedRead Split(const LCurrencyFormat& format, const char* text, const char* symbol, Parts& parts) {
    char plain[kTextBytes];
    TypedTextToHalfWidth(text, plain);
    const char* p = plain;
    const char* end = plain + strlen(plain);
    while (p < end && IsBlank(*p)) p++;
    while (end > p && IsBlank(end[-1])) end--;
    if (p == end) return LTypedRead::kEmpty;

    bool signSeen = false, symbolSeen = false;
    for (;;) {
        size_t mark = 0;
        if (!signSeen && (*p == '-' || *p == '+')) {
            parts.negative = *p == '-';
            signSeen = true;
            p++;
        } else if (!symbolSeen && (mark = CurrencyMarkAt(symbol, p, false)) > 0) {
            p += mark;
            symbolSeen = true;
            while (p < end && IsBlank(*p)) p++;
        } else {
            break;
        }
    }
    const char* group = format.groupSeparator;
    const char* decimal = format.decimalSeparator[0] ? format.decimalSeparator : ".";
    bool inFraction = false, grouped = false;
    size_t run = 0;  // whole digits since the last group separator
    while (p < end) {
        if (*p >= '0' && *p <= '9') {
            if (inFraction) {
                parts.fraction[parts.fractionCount++] = *p;
            } else {
                parts.whole[parts.wholeCount++] = *p;
                run++;
            }
            p++;
        } else if (!inFraction && StartsWith(p, group)) {
            // Tried before the decimal mark: a "." grouping thousands is no decimal mark
            // for a business whose decimal symbol is a comma. The first group holds one
            // to three digits, every later one three.
            if (grouped ? run != 3 : (run < 1 || run > 3)) return LTypedRead::kNotANumber;
            grouped = true;
            run = 0;
            p += strlen(group);
        } else if (!inFraction && StartsWith(p, decimal)) {
            p += strlen(decimal);
            inFraction = true;
        } else if (!inFraction && *p == '.') {
            p++;
            inFraction = true;
        } else {
            break;
        }
    }
    if (grouped && run != 3) return LTypedRead::kNotANumber;
    while (p < end && IsBlank(*p)) p++;
    if (!symbolSeen && p < end) p += CurrencyMarkAt(symbol, p, true);
    if (p != end || parts.wholeCount + parts.fractionCount == 0) return LTypedRead::kNotANumber;
    // Leading zeros say nothing and must not count towards the digit bound.
    size_t zeros = 0;
    while (zeros + 1 < parts.wholeCount && parts.whole[zeros] == '0') zeros++;
    memmove(parts.whole, parts.whole + zeros, parts.wholeCount - zeros + 1);
    parts.wholeCount -= zeros;
    return parts.wholeCount > kWholeDigitsMax ? LTypedRead::kOutOfRange : LTypedRead::kOk;
}

bool FractionIsNonZero(const Parts& parts) {
    for (size_t i = 0; i < parts.fractionCount; i++)
        if (parts.fraction[i] != '0') return true;
    return false;
}

locale_t CNumericLocale() {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}

}  // namespace

size_t TypedCurrencyMarkAt(const LCurrencyFormat& format, const char* text, bool after) {
    return CurrencyMarkAt(format.currencySymbol, text ? text : "", after);
}

size_t TypedFullWidthForm(const char* text, char& half) { return size_t(LTextHalfWidthForm(text, half)); }

void TypedTextToHalfWidth(const char* text, char* out260) {
    size_t n = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        char half = 0;
        if (size_t length = TypedFullWidthForm(reinterpret_cast<const char*>(p), half)) {
            if (n + 1 >= kTextBytes) break;
            out260[n++] = half;
            p += length;
            continue;
        }
        // Any other character is copied whole, or not at all.
        size_t bytes = 1;
        while ((p[bytes] & 0xC0) == 0x80) bytes++;
        if (n + bytes >= kTextBytes) break;
        memcpy(out260 + n, p, bytes);
        n += bytes;
        p += bytes;
    }
    out260[n] = 0;
}

LTypedRead TypedNumberRead(const LCurrencyFormat& format, const char* text, double& value) {
    value = 0;
    Parts parts;
    LTypedRead result = Split(format, text, "", parts);
    if (result != LTypedRead::kOk) return result;
    char plain[2 * kTextBytes + 4];
    snprintf(plain, sizeof plain, "%s%s.%s", parts.negative ? "-" : "", parts.wholeCount ? parts.whole : "0",
             parts.fractionCount ? parts.fraction : "0");
    double read = strtod_l(plain, nullptr, CNumericLocale());
    if (!std::isfinite(read) || std::fabs(read) > kTypedNumberLimit) return LTypedRead::kOutOfRange;
    value = read == 0 ? 0 : read;  // never a negative zero
    return LTypedRead::kOk;
}

LTypedRead TypedAmountRead(const LCurrencyFormat& format, const char* text, int64_t& value, int& digits) {
    value = 0;
    int currencyDigits = format.currencyDecimals < 0 ? 0 : format.currencyDecimals;
    if (currencyDigits > kCurrencyDecimalsMax) currencyDigits = kCurrencyDecimalsMax;
    digits = currencyDigits;
    Parts parts;
    LTypedRead result = Split(format, text, format.currencySymbol, parts);
    if (result != LTypedRead::kOk) return result;
    // A currency without decimals has no fraction of its unit to price in: "1.5" yen is
    // a slip, not ¥1.5 (a fraction of zeros says nothing).
    if (currencyDigits == 0 && FractionIsNonZero(parts)) return LTypedRead::kNotANumber;
    if (currencyDigits == 0) parts.fractionCount = 0;
    // Zeros at the end say nothing; anything else past the kept decimals is a slip.
    while (parts.fractionCount > kAmountDecimalsMax && parts.fraction[parts.fractionCount - 1] == '0')
        parts.fraction[--parts.fractionCount] = 0;
    if (parts.fractionCount > kAmountDecimalsMax) return LTypedRead::kNotANumber;
    size_t typed = parts.fractionCount;
    if (static_cast<int>(typed) > digits) digits = static_cast<int>(typed);
    __int128 read = 0, scale = 1;
    for (size_t i = 0; i < parts.wholeCount; i++) read = read * 10 + (parts.whole[i] - '0');
    for (int i = 0; i < digits; i++) {
        read = read * 10 + (static_cast<size_t>(i) < typed ? parts.fraction[i] - '0' : 0);
        if (i >= currencyDigits) scale *= 10;
    }
    if (read > static_cast<__int128>(kTypedAmountLimit) * scale) return LTypedRead::kOutOfRange;
    value = static_cast<int64_t>(parts.negative ? -read : read);
    return LTypedRead::kOk;
}

LTypedRead TypedMoneyRead(const LCurrencyFormat& format, const char* text, int64_t& minorUnits) {
    int digits = 0;
    LTypedRead result = TypedAmountRead(format, text, minorUnits, digits);
    int currencyDigits = format.currencyDecimals < 0 ? 0 : format.currencyDecimals;
    // Money is kept in minor units: a typed fraction of one is refused, not dropped.
    int64_t whole = minorUnits;
    for (int d = digits; d > currencyDigits; d--) whole /= 10;
    int64_t back = whole;
    for (int d = digits; d > currencyDigits; d--) back *= 10;
    if (result == LTypedRead::kOk && back != minorUnits) {
        minorUnits = 0;
        return LTypedRead::kNotANumber;
    }
    minorUnits = whole;
    return result;
}

LTypedRead TypedCountRead(const LCurrencyFormat& format, const char* text, long low, long high, long& value) {
    value = 0;
    double read = 0;
    LTypedRead result = TypedNumberRead(format, text, read);
    if (result != LTypedRead::kOk) return result;
    if (read != std::floor(read)) return LTypedRead::kNotANumber;
    if (read < static_cast<double>(low) || read > static_cast<double>(high)) return LTypedRead::kOutOfRange;
    value = static_cast<long>(read);
    return LTypedRead::kOk;
}

LTypedRead TypedRuleBounds(const LTypedRule& rule, double value) {
    if (value < rule.low || value > rule.high) return LTypedRead::kOutOfRange;
    if (rule.kind == LTypedKind::kCount && value != std::floor(value)) return LTypedRead::kOutOfRange;
    return LTypedRead::kOk;
}

bool PaymentTermsDaysRead(const LCurrencyFormat& format, const char* text, long& days, char* message260) {
    LTypedRead read = TypedCountRead(format, text, long(kPaymentTermsDaysBounds.low),
                                     long(kPaymentTermsDaysBounds.high), days);
    if (read == LTypedRead::kOk || read == LTypedRead::kEmpty) return true;
    snprintf(message260, kTextBytes, "日数には0から%ldまでの整数を入力してください。", kPaymentTermsDaysMax);
    return false;
}

bool TypedFieldRead(const LCurrencyFormat& format, const LTypedRule& rule, const char* text, LTypedValue& value,
                    char* message260) {
    value = LTypedValue();
    char plain[kTextBytes];
    TypedTextToHalfWidth(text, plain);
    if (rule.kind == LTypedKind::kPercent) {
        // A discount field shows its percent sign ("10%"); typed back it is the number.
        size_t n = strlen(plain);
        while (n > 0 && IsBlank(plain[n - 1])) n--;
        if (n > 0 && plain[n - 1] == '%') n--;
        plain[n] = 0;
    }
    LTypedRead read = LTypedRead::kOk;
    switch (rule.kind) {
    case LTypedKind::kPrice:
        read = TypedAmountRead(format, plain, value.amount, value.digits);
        // A price finer than the currency is bounded in its own units too, as the item
        // records keep it: the grid reads such a price back no larger.
        if (read == LTypedRead::kOk && (value.amount > kTypedAmountLimit || value.amount < -kTypedAmountLimit))
            read = LTypedRead::kOutOfRange;
        break;
    case LTypedKind::kMoney:
        read = TypedMoneyRead(format, plain, value.amount);
        value.digits = format.currencyDecimals < 0 ? 0 : format.currencyDecimals;
        break;
    default:
        read = TypedNumberRead(format, plain, value.number);
        if (read == LTypedRead::kOk && rule.kind == LTypedKind::kCount && value.number != std::floor(value.number))
            read = LTypedRead::kNotANumber;
        break;
    }
    if (rule.kind == LTypedKind::kPrice || rule.kind == LTypedKind::kMoney) {
        double scale = 1;
        for (int d = 0; d < value.digits; d++) scale *= 10;
        value.number = static_cast<double>(value.amount) / scale;
    }
    value.empty = read == LTypedRead::kEmpty;
    const char* refusal = nullptr;
    if (read == LTypedRead::kNotANumber || (value.empty && !rule.emptyIsZero)) {
        refusal = rule.notANumber;
    } else if (read == LTypedRead::kOutOfRange) {
        if (rule.subject) {
            MoneyRangeMessage(rule.subject, message260);
            value = LTypedValue();
            return false;
        }
        refusal = rule.outOfBounds ? rule.outOfBounds : rule.notANumber;
    } else if (TypedRuleBounds(rule, value.number) != LTypedRead::kOk) {
        refusal = rule.outOfBounds ? rule.outOfBounds : rule.notANumber;
    }
    if (!refusal) {
        if (value.number == 0) value.number = 0;  // never a negative zero
        return true;
    }
    snprintf(message260, kTextBytes, "%s", refusal);
    value = LTypedValue();
    return false;
}
