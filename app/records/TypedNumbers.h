#pragma once
// Numbers as people type them, read the one way every numeric input of the pages and
// windows reads them. A Japanese input method gives full-width digits, signs,
// separators and decimal marks and the ideographic blank: they count as their
// half-width forms. Anything else refuses the text, so a typing slip is told to the
// user instead of being stored as 0 or 1. Any thread.
#include <cstddef>
#include <cstdint>

struct LCurrencyFormat;

// text with the full-width forms of ASCII (U+FF01..U+FF5E), the ideographic blank and
// the minus sign (U+2212) written half-width; out260 holds 260 bytes (longer input is
// cut at a character boundary).
void TypedTextToHalfWidth(const char* text, char* out260);
// When the character at text is one of those full-width forms: its bytes (3), with its
// half-width form in half; otherwise 0.
size_t TypedFullWidthForm(const char* text, char& half);

enum class LTypedRead { kOk, kEmpty, kNotANumber, kOutOfRange };

// The length of the currency mark at text, or 0: the format's symbol and, in a business
// that keeps yen, the yen as Japanese keyboards type it ("¥", "￥" and the
// backslash of a JIS keyboard's yen key); after an amount (after) "円" too.
size_t TypedCurrencyMarkAt(const LCurrencyFormat& format, const char* text, bool after);

// Days of credit an invoice or customer may carry: room for any real term, and far
// from the 32-bit wrap of a day count in seconds.
constexpr long kPaymentTermsDaysMax = 9999;

// Largest magnitude of a typed quantity, percent or count, and of an amount in minor
// units of the currency (the item editor's price bound).
constexpr double kTypedNumberLimit = 1e13;
constexpr int64_t kTypedAmountLimit = 10000000000000LL;  // 10^13

// A plain number: blanks around it, one sign in front, digits with the format's group
// separator in the whole part and one decimal mark (the format's, or "."). Empty (only
// blanks) gives kEmpty and 0; a finite value beyond kTypedNumberLimit kOutOfRange.
LTypedRead TypedNumberRead(const LCurrencyFormat& format, const char* text, double& value);

// An amount: a plain number that may also carry the currency symbol once, before or
// after it (the sign may stand before the symbol), a yen business's other marks as
// TypedCurrencyMarkAt takes them too. value is in units of 10^-digits,
// digits the larger of the typed decimals (at most 5: a further digit other than a
// trailing zero is not a number) and the currency's, as records keep unit prices; a
// currency without decimals takes no fraction (kNotANumber). Beyond kTypedAmountLimit
// minor units of the currency: kOutOfRange.
LTypedRead TypedAmountRead(const LCurrencyFormat& format, const char* text, int64_t& value, int& digits);

// An amount in minor units of the currency, as payments, shipping and balances keep
// it: a fraction of a minor unit is kNotANumber (zeros beyond the currency's decimals
// are taken).
LTypedRead TypedMoneyRead(const LCurrencyFormat& format, const char* text, int64_t& minorUnits);

// A whole number typed within [low, high]: a fraction is not a number, anything beyond
// the bounds kOutOfRange.
LTypedRead TypedCountRead(const LCurrencyFormat& format, const char* text, long low, long high, long& value);

// The days of credit as typed: false with the message for the user unless a whole
// number within 0..kPaymentTermsDaysMax; an empty text is 0. out260 holds 260 bytes.
bool PaymentTermsDaysRead(const LCurrencyFormat& format, const char* text, long& days, char* message260);

// How one typed field of a window or page reads: its kind, its bounds and the messages
// that refuse it, so that a field reads one way whether the focus leaves it or OK
// takes it, and a slip ("12a0", "1e3") is told to the user instead of read as far as
// it goes.
enum class LTypedKind {
    kNumber,   // a quantity or stock figure
    kPercent,  // a number that may end in "%"
    kPrice,    // an amount with up to five decimals beyond the currency's (unit prices)
    kMoney,    // an amount in minor units of the currency
    kCount,    // a whole number
};
struct LTypedRule {
    LTypedKind kind;
    // The text is no number of the kind, or empty where a number is needed.
    const char* notANumber;
    // A number beyond what the records keep: the range message for subject
    // (MoneyRangeMessage); null: outOfBounds, else notANumber.
    const char* subject = nullptr;
    // The value as typed (an amount in units of the currency) must lie within
    // low..high; outside: outOfBounds, or notANumber when null.
    double low = -kTypedNumberLimit;
    double high = kTypedNumberLimit;
    const char* outOfBounds = nullptr;
    // Nothing typed reads as 0 (else it is refused with notANumber).
    bool emptyIsZero = true;
};
// A rule worded for one face (a window's field, a web page's row, an import's column):
// its kind and bounds stay those of rule, so each field's bounds stand once, whichever
// face reads it, and each face keeps its own messages.
constexpr LTypedRule TypedRuleWorded(LTypedRule rule, const char* notANumber, const char* outOfBounds = nullptr) {
    rule.notANumber = notANumber;
    rule.outOfBounds = outOfBounds;
    return rule;
}
// kOk when value (as typed) lies within the rule's bounds and, for a count, is whole;
// otherwise kOutOfRange.
LTypedRead TypedRuleBounds(const LTypedRule& rule, double value);

// Bounds of a document's numbers that several faces hold (the windows, the web pages,
// the imports), unworded: each face words them with TypedRuleWorded.
// A line's discount: a share of the line, never more than all of it, never added to it.
inline constexpr LTypedRule kLineDiscountBounds = {LTypedKind::kPercent, nullptr, nullptr, 0, 100};
// Days of credit as the web forms (PaymentTermsDaysRead) and the imports take them.
inline constexpr LTypedRule kPaymentTermsDaysBounds = {LTypedKind::kCount, nullptr, nullptr, 0, kPaymentTermsDaysMax};

struct LTypedValue {
    double number = 0;    // the value as typed (an amount in units of the currency)
    int64_t amount = 0;   // price and money: in units of 10^-digits
    int digits = 0;       // price and money: the decimals of amount
    bool empty = false;   // nothing was typed (the value is 0)
};
// Reads text by rule: true with value, or false with the message for the user in
// message260 (value then 0).
bool TypedFieldRead(const LCurrencyFormat& format, const LTypedRule& rule, const char* text, LTypedValue& value,
                    char* message260);
