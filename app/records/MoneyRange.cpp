/*
 * Checks money against one symmetric limit before it is stored. A typed row is parsed field by
 * field, turned into a line total by the exact decimal arithmetic of LineAmountOf, and added to a
 * running total. Failures come back as false, and the functions that take a message buffer also
 * fill it with Japanese text for the user.
 */
#include "app/records/MoneyRange.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "app/records/MoneyPercent.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/store/LRecord.h"

namespace {

constexpr const char* kQuantityNotANumber = "「品目数量」は数字でなければなりません";
constexpr const char* kPriceNotANumber = "「品目単価」は数字でなければなりません";
constexpr const char* kQuantityMissing = "数量には正の数を入力してください。";
constexpr const char* kAmountNotANumber = "金額を正しく入力してください。";
constexpr const char* kDiscountNotANumber = "割引率は100以下の正の数でなければなりません。";

void Copy(char* out260, const char* text) { snprintf(out260, 260, "%s", text); }

// True with the message when a typed value did not read or is out of range.
bool Refused(LTypedRead read, const char* notANumber, const char* subject, char* message260) {
    // Only these two results write a message; an empty field is not refused here, so callers
    // decide what empty means.
    if (read == LTypedRead::kNotANumber) Copy(message260, notANumber);
    else if (read == LTypedRead::kOutOfRange) MoneyRangeMessage(subject, message260);
    else return false;
    return true;
}

}  // namespace

bool MoneyInRange(int64_t amount) { return amount >= -kTypedAmountLimit && amount <= kTypedAmountLimit; }

bool TypedMoneyFieldRead(const LCurrencyFormat& format, const char* text, const char* subject, int64_t& amount,
                         char* message260) {
    LTypedRead read = TypedMoneyRead(format, text, amount);
    if (read == LTypedRead::kOk || read == LTypedRead::kEmpty) return true;
    // A refused text leaves 0 behind, not a partly read or out-of-range amount.
    amount = 0;
    return !Refused(read, kAmountNotANumber, subject, message260);
}

bool DocumentTotalsInRange(const LRecord& document, char* message260) {
    bool inRange = MoneyInRange(document.GetInt64("Total", 0));
    static const struct {
        const char* count;
        const char* amount;
    } kTaxRows[] = {{"TaxAmountCount", "TaxAmount%d"}, {"TaxAmountCountCombined", "TaxAmountCombined%d"}};
    for (const auto& rowsOf : kTaxRows) {
        // Row keys count from 1, and a missing count means no rows. Once inRange is false, this
        // condition also skips the remaining rows and the second table.
        for (int n = 1, rows = document.GetInt(rowsOf.count, 0); inRange && n <= rows; n++) {
            char key[64];
            snprintf(key, sizeof key, rowsOf.amount, n);
            inRange = MoneyInRange(document.GetInt64(key, 0));
        }
    }
    if (!inRange) MoneyRangeMessage("合計", message260);
    return inRange;
}

bool MoneyAdd(int64_t a, int64_t b, int64_t& sum) {
    int64_t s;
    // The sum goes to a local first, so sum keeps its old value on failure and may be the same
    // variable as a.
    if (__builtin_add_overflow(a, b, &s) || !MoneyInRange(s)) return false;
    sum = s;
    return true;
}

bool MoneyLineTotal(int64_t unit, int unitDigits, double quantity, double discount, int currencyDigits,
                    int64_t& total) {
    // LineAmountOf reads a non-finite number as zero, so an infinite quantity would otherwise pass
    // as a line of 0.
    if (!std::isfinite(quantity) || !std::isfinite(discount)) return false;
    // The digit difference scales the unit's decimals to the currency's. Unit 12345 with 3 digits,
    // quantity 2, discount 10 and 2 currency digits gives 22221 / 10, rounded to 2222.
    int64_t amount = LineAmountOf(unit, quantity, discount, unitDigits - currencyDigits);
    // An overflowing product arrives here as the 64-bit bound, which this test refuses too.
    if (amount > kTypedAmountLimit || amount < -kTypedAmountLimit) return false;
    total = amount;
    return true;
}

void MoneyRangeMessage(const char* subject, char* out260) {
    snprintf(out260, 260, "%sは%" PRId64 "以上%" PRId64 "以下でなければなりません。", subject, -kTypedAmountLimit,
             kTypedAmountLimit);
}

bool DocumentTypedRowRead(const LCurrencyFormat& format, const char* quantity, const char* unitValue,
                          const char* discount, int64_t& total, char* message260) {
    double q = 0;
    int64_t unit = 0;
    int digits = 0;
    LTypedRead qRead = TypedNumberRead(format, quantity, q);
    if (Refused(qRead, kQuantityNotANumber, "品目数量", message260)) return false;
    LTypedRead uRead = TypedAmountRead(format, unitValue, unit, digits);
    if (Refused(uRead, kPriceNotANumber, "品目単価", message260)) return false;
    // The discount column shows its percent sign ("10%"); an empty one is no discount.
    static constexpr LTypedRule kDiscountRule = TypedRuleWorded(kLineDiscountBounds, kDiscountNotANumber);
    LTypedValue d;
    if (!TypedFieldRead(format, kDiscountRule, discount, d, message260)) return false;
    // Tested after the discount, so a bad discount is reported first. A zero price may stand
    // without a quantity.
    if (qRead == LTypedRead::kEmpty && unit != 0) {
        Copy(message260, kQuantityMissing);
        return false;
    }
    int64_t line = 0;
    // MoneyAdd writes total only on success, so a refused row leaves the sum of the earlier rows
    // intact.
    if (!MoneyLineTotal(unit, digits, q, d.number, format.currencyDecimals, line) || !MoneyAdd(total, line, total)) {
        MoneyRangeMessage("金額", message260);
        return false;
    }
    return true;
}
