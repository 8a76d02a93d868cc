/*
 * Checks typed numbers and money amounts against a business's currency format. Both checks first
 * turn the text into half-width characters and then part ways: NormalizeNumberText walks it once
 * and writes back a plain number, while IsValidMoneyText strips sign, currency mark and separators
 * from a copy and looks at what is left. The overloads taking an LProfile only pass on its
 * currencyFormat. No state is kept between calls.
 */
#include "app/records/MoneyText.h"

#include <cstring>

#include "app/records/LProfile.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

namespace {

// An empty prefix never matches. Otherwise a format without a group separator would match
// everywhere and NormalizeNumberText would step forward by zero bytes for ever.
bool StartsWith(const char* text, const char* prefix, size_t length) {
    return length > 0 && strncmp(text, prefix, length) == 0;
}

// Removes the first occurrence of what (when not empty) from text.
void RemoveFirst(char* text, const char* what) {
    size_t length = strlen(what);
    if (!length) return;
    char* at = strstr(text, what);
    if (at) memmove(at, at + length, strlen(at + length) + 1);
}

// Removes the first currency mark the format takes (TypedCurrencyMarkAt).
void RemoveFirstMark(char* text, const LCurrencyFormat& format) {
    for (char* at = text; *at; at++) {
        // Only one mark goes, so a second one stays and fails the digit check: with "$" as the
        // mark, "$5$" becomes "5$".
        if (size_t length = TypedCurrencyMarkAt(format, at, true)) {
            memmove(at, at + length, strlen(at + length) + 1);
            return;
        }
    }
}

void RemoveEvery(char* text, const char* what) {
    size_t length = strlen(what);
    // strstr finds an empty text at once, so an empty what would loop without end.
    if (!length) return;
    char* at;
    while ((at = strstr(text, what))) memmove(at, at + length, strlen(at + length) + 1);
}

}  // namespace

bool NormalizeNumberText(const LCurrencyFormat& format, char* text260) {
    if (!text260) return false;
    char halfWidth[kShortTextSize];
    TypedTextToHalfWidth(text260, halfWidth);
    strcpy(text260, halfWidth);
    const char* decimal = format.decimalSeparator;
    const char* thousands = format.groupSeparator;
    size_t decimalLength = strlen(decimal), thousandsLength = strlen(thousands);
    char out[kShortTextSize];
    size_t count = 0;
    bool haveDecimal = false;
    const char* p = text260;
    while (*p && count < kShortTextSize - 1) {
        if (*p >= '0' && *p <= '9') {
            out[count++] = *p++;
        } else if (StartsWith(p, thousands, thousandsLength)) {
            // Tried before the decimal mark so that a "." grouping thousands is dropped
            // for a business whose decimal symbol is a comma.
            p += thousandsLength;
        } else if (!haveDecimal && (*p == '.' || StartsWith(p, decimal, decimalLength))) {
            // The mark is kept as typed: with "." for groups and "," for decimals, "1.234,50"
            // becomes "1234,50".
            size_t length = *p == '.' ? 1 : decimalLength;
            if (count + length >= kShortTextSize) return false;
            memcpy(out + count, p, length);
            count += length;
            p += length;
            haveDecimal = true;
        } else {
            return false;
        }
    }
    out[count] = 0;
    strcpy(text260, out);
    return true;
}

bool NormalizeNumberText(const LProfile& profile, char* text260) {
    return NormalizeNumberText(profile.currencyFormat, text260);
}

bool IsValidMoneyText(const LCurrencyFormat& format, const char* typed) {
    if (!typed || !typed[0]) return false;
    char text[kShortTextSize];
    TypedTextToHalfWidth(typed, text);
    // "-" is looked for before "+", so in "+-3" the "+" falls in the part before the sign and is
    // refused there.
    const char* checked = strchr(text, '-');
    if (!checked) checked = strchr(text, '+');
    if (checked) {
        // Before the sign only blanks and the currency mark may stand: "A-1" is no
        // amount, though what follows its sign would read as one.
        LStringLongTemplate<char> before;
        before.Append(text, uint64_t(checked - text));
        if (char* head = before.GetBuffer()) {
            RemoveFirstMark(head, format);
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(head); *p; p++)
                if (*p >= '!') return false;
        }
    }
    checked = checked ? checked + 1 : text;
    if (strchr(checked, '-') || strchr(checked, '+')) return false;
    LStringLongTemplate<char> work;
    work.Append(checked);
    char* rest = work.GetBuffer();
    if (!rest) return true;  // nothing after the sign
    // The currency mark goes first, since removing the decimal symbol earlier could take a dot out
    // of the mark itself.
    RemoveFirstMark(rest, format);
    RemoveFirst(rest, format.decimalSeparator);
    RemoveEvery(rest, format.groupSeparator);
    // Read as unsigned so that bytes above 127 count as greater than '!' and are refused; as
    // negative chars they would pass for blanks.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(rest); *p; p++)
        if (!(*p >= '0' && *p <= '9') && *p >= '!') return false;
    return true;
}

bool IsValidMoneyText(const LProfile& profile, const char* text) {
    return IsValidMoneyText(profile.currencyFormat, text);
}
