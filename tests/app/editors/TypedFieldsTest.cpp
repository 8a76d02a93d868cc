// Every numeric field of the editors held to its rule without a window: the slips a
// user makes ("abc", "12a0", yen with decimals, "1e3") are refused with the field's
// message, full-width digits and the minus sign of an input method read, bounds refuse
// rather than cut, and a finer price keeps its decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "app/editors/TypedFields.h"
#include "app/records/ItemRules.h"
#include "app/records/MoneyRange.h"
#include "framework/core/LCurrencyFormat.h"

namespace {

// Feeds typed texts to TypedFieldRead under the editors' rules and checks the verdict, the value
// read and the message. The first test crosses every rule in its table with every text in kTyped,
// the second pins the exact messages, and the third looks at amounts in a currency with decimals.
// No state is shared between them except the constant inputs, and each builds its own currency
// format here. The separators are fixed to "." and ",", so the results do not depend on the
// machine's locale.
LCurrencyFormat Format(const char* symbol, int digits) {
    LCurrencyFormat format{};
    strcpy(format.currencySymbol, symbol);
    format.currencyDecimals = digits;
    strcpy(format.decimalSeparator, ".");
    strcpy(format.groupSeparator, ",");
    return format;
}

// The inputs of every row, in this order.
// A thousands separator only between groups of three: "1,5" and "1,50" are slips.
const char* const kTyped[] = {"abc", "12a0", "1.5", "1e3", "１２３", "−0", "9999999999999", "-5", "",
                              "1,5", "1,50", "1,500", "１，５００"};
// Taken from the array, so a new input changes the loop as well. Each row of letters in the table
// below then needs one more letter, and the list of values one more number.
constexpr int kTypedCount = int(sizeof kTyped / sizeof kTyped[0]);

}  // namespace

TEST(TypedFields, EveryFieldOfTheEditorsReadsTheSlipsOfAUserByItsRule) {
    // Yen has no decimals, which is why "1.5" is refused as an amount of money but accepted as a
    // quantity or a percentage.
    const LCurrencyFormat yen = Format("¥", 0);
    // Per field, one letter per input: R refused, A accepted with the number as typed
    // (0 for the empty text).
    const std::map<std::string, std::string> expected = {
        {"line quantity", "RRARAAARARRAA"},         {"line unit price", "RRRRAAAAARRAA"},
        {"line discount", "RRARRARRARRRR"},         {"grid quantity", "RRARAAAAARRAA"},
        {"grid unit price", "RRRRAAAAARRAA"},       {"grid discount", "RRARRARRARRRR"},
        {"item price", "RRRRAAAARRRAA"},            {"item stock", "RRARAAARARRAA"},
        {"discount amount", "RRRRAAARRRRAA"},       {"discount rate", "RRRRRARRRRRRR"},
        {"payment amount", "RRRRAAAAARRAA"},        {"refund amount", "RRRRAAAAARRAA"},
        {"pay-now amount", "RRRRAAAAARRAA"},        {"cash handed over", "RRRRAAAAARRAA"},
        {"credit to apply", "RRRRAAAAARRAA"},       {"shipping", "RRRRAAARARRAA"},
        {"invoice days of credit", "RRRRAARRRRRRR"}, {"customer days of credit", "RRRRAARRRRRRR"},
        {"opening balance", "RRRRAAAAARRAA"},
    };
    // The number each input stands for, in the order of kTyped. It is compared only where a field
    // accepts the input, so the zeros for "abc" or "1,5" are mere placeholders.
    const double values[kTypedCount] = {0, 0, 1.5, 0, 123, 0, 9999999999999.0, -5, 0, 0, 0, 1500, 1500};
    // Every rule the editors' numeric fields are read by (TypedFields.h).
    const struct {
        const char* name;
        const LTypedRule* rule;
    } fields[] = {
        {"line quantity", &kLineQuantityRule},
        {"line unit price", &kLinePriceRule},
        {"line discount", &kLineDiscountRule},
        {"grid quantity", &kGridQuantityRule},
        {"grid unit price", &kGridPriceRule},
        {"grid discount", &kGridDiscountRule},
        {"item price", &kItemPriceRule},
        {"item stock", &kItemQuantityRule},
        {"discount amount", &kDiscountAmountRule},
        {"discount rate", &kDiscountPercentRule},
        {"payment amount", &kPaymentAmountRule},
        {"refund amount", &kRefundAmountRule},
        {"pay-now amount", &kPayNowAmountRule},
        {"cash handed over", &kCashAmountRule},
        {"credit to apply", &kCreditAmountRule},
        {"shipping", &kShippingRule},
        {"invoice days of credit", &kInvoiceTermsDaysRule},
        {"customer days of credit", &kCustomerTermsDaysRule},
        {"opening balance", &kOpeningBalanceRule},
    };
    const int count = int(sizeof fields / sizeof fields[0]);
    // Together with the lookup by name below, equal counts catch a rule added to only one of the
    // two tables.
    ASSERT_EQ(size_t(count), expected.size()) << "every field has its row";
    for (int f = 0; f < count; f++) {
        auto row = expected.find(fields[f].name);
        ASSERT_NE(row, expected.end()) << fields[f].name;
        for (int i = 0; i < kTypedCount; i++) {
            LTypedValue value;
            // A mark that must not survive: a refused text has to set the number to 0, and an
            // accepted one to its own value.
            value.number = 42;
            char message[260] = "";
            bool read = TypedFieldRead(yen, *fields[f].rule, kTyped[i], value, message);
            std::string what = std::string(fields[f].name) + " \"" + kTyped[i] + "\"";
            // The letter at the input's position decides. For "line discount" the third letter is
            // A, so "1.5" is read, while the fifth is R, so "１２３" is refused as more than 100%.
            EXPECT_EQ(read, row->second[size_t(i)] == 'A') << what << ": " << message;
            if (read) {
                EXPECT_EQ(value.number, values[i]) << what;
                // Needs signbit, because -0.0 == 0 holds in C++ and the comparison above would let
                // a negative zero from "−0" pass.
                EXPECT_FALSE(value.number == 0 && std::signbit(value.number)) << what << " is no negative zero";
                // Tells a field left blank from one with a typed zero, as both have the number 0.
                EXPECT_EQ(value.empty, kTyped[i][0] == 0) << what;
            } else {
                EXPECT_NE(message[0], 0) << what << " is refused with a message";
                EXPECT_EQ(value.number, 0) << what << " leaves nothing read";
            }
        }
    }
}

TEST(TypedFields, TheMessagesAreTheFieldsOwn) {
    const LCurrencyFormat yen = Format("¥", 0);
    // One buffer serves several rows. Each row fills it and then copies it into its std::string
    // through the comma expression, and the rows are initialized in order, so the next fill does
    // not disturb an earlier message.
    char range[260];
    struct Case {
        const LTypedRule& rule;
        const char* typed;
        std::string message;
    } cases[] = {
        {kLineQuantityRule, "12a0", "正数を入力してください。"},
        {kLineQuantityRule, "-1", "正数を入力してください。"},
        {kLineQuantityRule, "99999999999999999999", (MoneyRangeMessage("品目数量", range), range)},
        {kLinePriceRule, "1.5", "「品目単価」は数字でなければなりません"},
        {kLineDiscountRule, "120%", "割引は100%以下の正数でなければなりません。"},
        {kItemPriceRule, "abc", "金額を正しく入力してください。無料の商品の場合は0を入力します。"},
        {kItemPriceRule, "10,000,000,000,001", (MoneyRangeMessage("品目価格", range), range)},
        {kDiscountAmountRule, "-500", "有効な値を入力してください。"},
        {kDiscountPercentRule, "101", "0～100の間の整数を入力してください"},
        {kPaymentAmountRule, "12a0", "金額を正しく入力してください。"},
        {kRefundAmountRule, "99999999999999", (MoneyRangeMessage("返金額", range), range)},
        {kShippingRule, "-5", "負の数を送料に使用することはできません。"},
        {kCustomerTermsDaysRule, "400", "0～365の間の整数を入力してください"},
    };
    for (const Case& c : cases) {
        LTypedValue value;
        char message[260] = "";
        // A well-formed number that is too large gets the range message with the field's name, not
        // the message for a slip: "12a0" and "99999999999999999999" in the line quantity are both
        // refused, but with different texts.
        EXPECT_FALSE(TypedFieldRead(yen, c.rule, c.typed, value, message)) << c.typed;
        EXPECT_EQ(message, c.message) << c.typed;
    }
}

TEST(TypedFields, ACurrencyWithDecimalsTakesThemAndAPriceKeepsItsOwn) {
    const LCurrencyFormat dollars = Format("$", 2);
    struct Case {
        const LTypedRule& rule;
        const char* typed;
        bool read;
        // The amount is a whole number scaled by the digits below: "$1,234.5" is 123450 with 2
        // digits, and a line price of "1.239" is 1239 with 3.
        int64_t amount;
        int digits;
    } cases[] = {
        {kPaymentAmountRule, "$1,234.5", true, 123450, 2},
        {kPaymentAmountRule, "1.239", false, 0, 0},  // no fraction of a cent
        {kLinePriceRule, "1.239", true, 1239, 3},
        {kLinePriceRule, "1.123456", false, 0, 0},  // a sixth decimal is a slip, not cut off
        {kItemPriceRule, "１．５", true, 150, 2},
        // Bounded in its own units too, as the grid reads it back.
        {kLinePriceRule, "100000000.12345", false, 0, 0},
        {kLineDiscountRule, "12.5 %", true, 0, 0},
    };
    for (const Case& c : cases) {
        LTypedValue value;
        char message[260];
        EXPECT_EQ(TypedFieldRead(dollars, c.rule, c.typed, value, message), c.read) << c.typed;
        // Checked for refused texts too, where the amount must be 0, so that no part of a bad
        // entry is left behind.
        EXPECT_EQ(value.amount, c.amount) << c.typed;
        // Digits mean something only for an accepted amount of money. A percentage carries its
        // value in number instead, which the check after the loop covers.
        if (c.read && c.rule.kind != LTypedKind::kPercent) {
            EXPECT_EQ(value.digits, c.digits) << c.typed;
        }
    }
    LTypedValue percent;
    char message[260];
    // Digits, decimal point and percent sign are all full-width here, as an input method types
    // them.
    ASSERT_TRUE(TypedFieldRead(dollars, kLineDiscountRule, "１２．５％", percent, message));
    // 12.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(percent.number, 12.5);
}
