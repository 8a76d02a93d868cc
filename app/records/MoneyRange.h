#pragma once
// Money kept in range before it is stored: typed document rows, line totals, document
// totals, payments and balances. Every amount stays within the item editor's price
// bound (kTypedAmountLimit minor units) and every product and sum is checked, so no
// total wraps and no quantity is stored infinite. Any thread.
#include <cstdint>

struct LCurrencyFormat;
class LRecord;

// Whether amount (minor units of the currency) lies within ±kTypedAmountLimit.
bool MoneyInRange(int64_t amount);
// sum = a + b, false when the 64-bit sum would wrap or leave the range.
bool MoneyAdd(int64_t a, int64_t b, int64_t& sum);
// The line total in minor units, as lines are totalled: unit (units of 10^-unitDigits)
// times quantity, less discount percent, rounded half up; false when the product is
// not finite or out of range.
bool MoneyLineTotal(int64_t unit, int unitDigits, double quantity, double discount, int currencyDigits,
                    int64_t& total);
// "<subject>は-10000000000000以上10000000000000以下でなければなりません。" (the item
// editor's price message); out260 holds 260 bytes.
void MoneyRangeMessage(const char* subject, char* out260);

// A typed amount kept as it is typed, such as a customer's opening balance: empty is 0,
// a sign is kept. False with the message ("金額を正しく入力してください。" or the range
// message for subject) when the text is no amount or beyond the range.
bool TypedMoneyFieldRead(const LCurrencyFormat& format, const char* text, const char* subject, int64_t& amount,
                         char* message260);

// A document's computed "Total" and tax amounts within range: rows at the limit plus
// shipping plus tax could reach twice the limit. False with the message ("合計は…")
// otherwise; checked before a document is stored, by every face that stores one.
bool DocumentTotalsInRange(const LRecord& document, char* message260);

// Reads one typed document row (the texts as posted) the way it will be stored and
// adds its line total to total. False with the message for the user when the quantity,
// unit price or discount does not read, is out of range (a discount lies within 0..100
// percent, as in the windows), or a price stands without a quantity, or when the total
// would leave the range. A row with nothing typed in any
// of the three adds nothing.
bool DocumentTypedRowRead(const LCurrencyFormat& format, const char* quantity, const char* unitValue,
                          const char* discount, int64_t& total, char* message260);
