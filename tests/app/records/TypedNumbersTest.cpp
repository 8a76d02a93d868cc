// Numbers as typed (full-width forms, separators, signs, symbols) and money kept in
// range: what every numeric input of the pages reads, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/records/MoneyRange.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LCurrencyFormat.h"

namespace {

// Feeds typed text to the number, amount, money, count and row readers and checks the outcome, the
// value written and, where there is one, the message. The two formats built here trade the roles
// of comma and full stop, so 1,5 is refused with one and is one and a half with the other. The
// later tests follow the money onward: sums and line totals are held to a limit, and typed rows
// add up in a running total that a refused row must not change.
LCurrencyFormat Format(const char* symbol, int digits, const char* decimal, const char* group) {
    LCurrencyFormat format{};
    strcpy(format.currencySymbol, symbol);
    format.currencyDecimals = digits;
    strcpy(format.decimalSeparator, decimal);
    strcpy(format.groupSeparator, group);
    return format;
}

const LCurrencyFormat kYen = Format("￥", 0, ".", ",");
const LCurrencyFormat kEuro = Format("€", 2, ",", ".");

TEST(TypedNumbers, HalfWidth) {
    char out[260];
    TypedTextToHalfWidth("　－１，２３４．５０ｘ￥", out);
    EXPECT_STREQ(" -1,234.50x￥", out) << "the yen sign is the business's symbol, not a full-width form";
    // The mathematical minus sign is another character than the full-width one above, and both
    // become a plain hyphen.
    TypedTextToHalfWidth("−３", out);
    EXPECT_STREQ("-3", out);
    std::string long_(300, 'a');
    long_ += "１";
    // The result holds at most 259 bytes plus the terminator, so longer text is cut to fit the
    // 260-byte buffer.
    TypedTextToHalfWidth(long_.c_str(), out);
    EXPECT_EQ(259u, strlen(out));
    // Null clears the buffer, which still held the cut text.
    TypedTextToHalfWidth(nullptr, out);
    EXPECT_STREQ("", out);
}

TEST(TypedNumbers, PlainNumbers) {
    // The limit of 10000000000000 is itself allowed, and one more is out of range. It bears on the
    // value, not on the length, so a long run of leading zeros before a 1 still reads as 1.
    // Exponents, inf and nan, which strtod would take, are no numbers here.
    struct Case {
        const LCurrencyFormat* format;
        const char* text;
        LTypedRead result;
        double value;
    } cases[] = {
        {&kYen, "10", LTypedRead::kOk, 10},
        {&kYen, "１０", LTypedRead::kOk, 10},
        {&kYen, "１，０００", LTypedRead::kOk, 1000},
        {&kYen, "　１．５　", LTypedRead::kOk, 1.5},
        {&kYen, "－２", LTypedRead::kOk, -2},
        {&kYen, "+3", LTypedRead::kOk, 3},
        {&kYen, ".5", LTypedRead::kOk, 0.5},
        {&kYen, "", LTypedRead::kEmpty, 0},
        {&kYen, "　 ", LTypedRead::kEmpty, 0},
        {&kYen, "abc", LTypedRead::kNotANumber, 0},
        {&kYen, "1e20", LTypedRead::kNotANumber, 0},
        {&kYen, "inf", LTypedRead::kNotANumber, 0},
        {&kYen, "nan", LTypedRead::kNotANumber, 0},
        {&kYen, "1.2.3", LTypedRead::kNotANumber, 0},
        {&kYen, "--1", LTypedRead::kNotANumber, 0},
        {&kYen, "1-", LTypedRead::kNotANumber, 0},
        {&kYen, ",5", LTypedRead::kNotANumber, 0},
        {&kYen, "-", LTypedRead::kNotANumber, 0},
        {&kYen, "10000000000000", LTypedRead::kOk, 1e13},
        {&kYen, "10000000000001", LTypedRead::kOutOfRange, 0},
        {&kYen, "99999999999999999999", LTypedRead::kOutOfRange, 0},
        {&kYen, "00000000000000000000001", LTypedRead::kOk, 1},
        {&kEuro, "1.000,5", LTypedRead::kOk, 1000.5},
        {&kEuro, "１．０００，５", LTypedRead::kOk, 1000.5},
        // A thousands separator stands only between groups of three whole digits, as the
        // business writes it: a misplaced one is a slip (or another country's decimal
        // mark), never read as if it were not there.
        {&kYen, "1,500", LTypedRead::kOk, 1500},
        {&kYen, "１，５００", LTypedRead::kOk, 1500},
        {&kYen, "12,345,678", LTypedRead::kOk, 12345678},
        {&kYen, "-1,500.25", LTypedRead::kOk, -1500.25},
        {&kYen, "1,5", LTypedRead::kNotANumber, 0},
        {&kYen, "1,50", LTypedRead::kNotANumber, 0},
        {&kYen, "１，５", LTypedRead::kNotANumber, 0},
        {&kYen, "1,5000", LTypedRead::kNotANumber, 0},
        {&kYen, "1234,567", LTypedRead::kNotANumber, 0},
        {&kYen, "1,,500", LTypedRead::kNotANumber, 0},
        {&kYen, "1,500,", LTypedRead::kNotANumber, 0},
        {&kYen, "1,50.5", LTypedRead::kNotANumber, 0},
        {&kYen, "1.500,5", LTypedRead::kNotANumber, 0},
        {&kYen, "12a0", LTypedRead::kNotANumber, 0},
        {&kYen, "1e3", LTypedRead::kNotANumber, 0},
        // Where the comma is the decimal mark, "1,5" is one and a half and the full stop
        // groups thousands: the business's separators decide.
        {&kEuro, "1,5", LTypedRead::kOk, 1.5},
        {&kEuro, "1,50", LTypedRead::kOk, 1.5},
        {&kEuro, "1.500", LTypedRead::kOk, 1500},
        {&kEuro, "1.5", LTypedRead::kNotANumber, 0},
        {&kEuro, "1.50", LTypedRead::kNotANumber, 0},
        {&kEuro, "1,500.5", LTypedRead::kNotANumber, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, so the 0 expected for refused or empty text must have been written by the
        // call.
        double value = -1;
        EXPECT_EQ(c.result, TypedNumberRead(*c.format, c.text, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        // Negative zero equals 0 in the comparison above, so its sign bit has to be checked
        // separately.
        EXPECT_FALSE(std::signbit(value) && value == 0) << c.text;
        // What is no number is no amount either.
        int64_t amount = -1;
        int digits = 0;
        // The reverse does not hold: with kYen 12.5 reads as a number but is refused as an amount,
        // because that currency has no decimals.
        if (c.result == LTypedRead::kNotANumber)
            EXPECT_EQ(LTypedRead::kNotANumber, TypedAmountRead(*c.format, c.text, amount, digits)) << c.text;
    }
}

TEST(TypedNumbers, Amounts) {
    // An amount is a whole number plus the count of decimals in it: 1.234,56 with kEuro gives
    // 123456 and 2. The limit applies to that whole number, so 100000000000,00 gives exactly
    // 10000000000000 and passes, while one cent more is out of range. The currency symbol may
    // stand before or after the sign, but not twice.
    struct Case {
        const LCurrencyFormat* format;
        const char* text;
        LTypedRead result;
        int64_t value;
        int digits;
    } cases[] = {
        {&kYen, "１，０００", LTypedRead::kOk, 1000, 0},
        {&kYen, "￥1,000", LTypedRead::kOk, 1000, 0},
        {&kYen, "-￥5", LTypedRead::kOk, -5, 0},
        {&kYen, "￥-5", LTypedRead::kOk, -5, 0},
        // A currency without decimals takes no fraction; zeros after the mark say nothing.
        {&kYen, "12.5", LTypedRead::kNotANumber, 0, 0},
        {&kYen, "1.1234567", LTypedRead::kNotANumber, 0, 0},
        {&kYen, "１２．００", LTypedRead::kOk, 12, 0},
        {&kEuro, "1,2345", LTypedRead::kOk, 12345, 4},
        // A unit price keeps five decimals: a sixth is a slip, never cut off; zeros say nothing.
        {&kEuro, "1,123456", LTypedRead::kNotANumber, 0, 0},
        {&kEuro, "1,000001", LTypedRead::kNotANumber, 0, 0},
        {&kEuro, "1,1234500", LTypedRead::kOk, 112345, 5},
        {&kYen, "￥1￥", LTypedRead::kNotANumber, 0, 0},
        {&kYen, "1 000", LTypedRead::kNotANumber, 0, 0},
        {&kYen, "10000000000000", LTypedRead::kOk, 10000000000000LL, 0},
        {&kYen, "-10000000000001", LTypedRead::kOutOfRange, 0, 0},
        {&kYen, "1e308", LTypedRead::kNotANumber, 0, 0},
        {&kYen, "99999999999999999999", LTypedRead::kOutOfRange, 0, 0},
        {&kEuro, "1.234,56 €", LTypedRead::kOk, 123456, 2},
        {&kEuro, "100000000000,00", LTypedRead::kOk, 10000000000000LL, 2},
        {&kEuro, "100000000000,01", LTypedRead::kOutOfRange, 0, 2},
    };
    for (const Case& c : cases) {
        int64_t value = -1;
        int digits = -1;
        EXPECT_EQ(c.result, TypedAmountRead(*c.format, c.text, value, digits)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        // The digits count only after a successful read, so those listed for refused rows are not
        // compared.
        if (c.result == LTypedRead::kOk) {
            EXPECT_EQ(c.digits, digits) << c.text;
        }
    }
    int64_t minor = 0;
    // Money stops at the currency's own decimals, unlike the amounts above, which may carry up to
    // five. A closing zero is no fraction, so 1,230 gives 123.
    EXPECT_EQ(LTypedRead::kNotANumber, TypedMoneyRead(kEuro, "1,239", minor)) << "no fraction of a cent";
    EXPECT_EQ(0, minor);
    EXPECT_EQ(LTypedRead::kOk, TypedMoneyRead(kEuro, "1,230", minor));
    EXPECT_EQ(123, minor);
    EXPECT_EQ(LTypedRead::kNotANumber, TypedMoneyRead(kYen, "1.5", minor));
}

TEST(TypedNumbers, CountsAndTerms) {
    long value = -1;
    EXPECT_EQ(LTypedRead::kOk, TypedCountRead(kYen, "３０", 0, 9999, value));
    EXPECT_EQ(30, value);
    // A fraction is no count at all, while a whole number outside the bounds is out of range.
    EXPECT_EQ(LTypedRead::kNotANumber, TypedCountRead(kYen, "1.5", 0, 9999, value));
    EXPECT_EQ(LTypedRead::kOutOfRange, TypedCountRead(kYen, "-1", 0, 9999, value));
    char message[260] = "";
    long days = -1;
    // Blank terms mean 0 days, and both ends of 0 to 9999 are allowed.
    EXPECT_TRUE(PaymentTermsDaysRead(kYen, "", days, message));
    EXPECT_EQ(0, days);
    EXPECT_TRUE(PaymentTermsDaysRead(kYen, "９９９９", days, message));
    EXPECT_EQ(9999, days);
    for (const char* bad : {"99999999999", "10000", "abc", "-3", "2.5"}) {
        EXPECT_FALSE(PaymentTermsDaysRead(kYen, bad, days, message)) << bad;
        EXPECT_STREQ("日数には0から9999までの整数を入力してください。", message);
    }
}

TEST(MoneyRange, ChecksAndMessage) {
    int64_t sum = 0;
    EXPECT_TRUE(MoneyAdd(kTypedAmountLimit - 1, 1, sum));
    EXPECT_EQ(kTypedAmountLimit, sum);
    EXPECT_FALSE(MoneyAdd(kTypedAmountLimit, 1, sum));
    // The check cannot rest on the finished sum, since signed overflow is undefined in C++.
    EXPECT_FALSE(MoneyAdd(std::numeric_limits<int64_t>::max(), 1, sum)) << "never wraps";
    EXPECT_EQ(kTypedAmountLimit, sum) << "a refused sum leaves the total alone";
    int64_t line = 0;
    EXPECT_TRUE(MoneyLineTotal(1000, 0, 175, 0, 0, line));
    EXPECT_EQ(175000, line);
    // 12345 with three decimals is 12.345; at the currency's two decimals that is 1234.5 cents,
    // and the half rounds up to 1235.
    EXPECT_TRUE(MoneyLineTotal(12345, 3, 1, 0, 2, line));
    EXPECT_EQ(1235, line);
    // The product, 10^19, is beyond int64_t as well as the limit, so it has to be judged before it
    // becomes an integer.
    EXPECT_FALSE(MoneyLineTotal(1000000000, 0, 1e10, 0, 0, line)) << "10^9 x 10^10";
    EXPECT_FALSE(MoneyLineTotal(1, 0, std::numeric_limits<double>::infinity(), 0, 0, line));
    // NaN compares false with both bounds, so a test for too small or too large alone would let it
    // through.
    EXPECT_FALSE(MoneyLineTotal(1, 0, std::nan(""), 0, 0, line));
    char message[260];
    MoneyRangeMessage("品目価格", message);
    EXPECT_STREQ("品目価格は-10000000000000以上10000000000000以下でなければなりません。", message);
}

// An amount kept with its sign (a balance brought forward): empty is 0, what does not
// read or leaves the range is refused, never stored as 0 or the cap.
TEST(MoneyRange, TypedAmountFields) {
    struct Case {
        const char* text;
        bool ok;
        int64_t amount;
        const char* message;
    } const cases[] = {
        {"", true, 0, ""},
        {"－１，０００", true, -1000, ""},
        {"￥2,500", true, 2500, ""},
        {"abc", false, 0, "金額を正しく入力してください。"},
        {"1e20", false, 0, "金額を正しく入力してください。"},
        {"99999999999999999999", false, 0, "繰越金は-10000000000000以上10000000000000以下でなければなりません。"},
    };
    for (const Case& c : cases) {
        // Starts at 7, a value no case expects, so a refused field shows that the call sets 0
        // instead of leaving the variable alone.
        int64_t amount = 7;
        char message[260] = "";
        EXPECT_EQ(c.ok, TypedMoneyFieldRead(kYen, c.text, "繰越金", amount, message)) << c.text;
        EXPECT_EQ(c.amount, amount) << c.text;
        EXPECT_STREQ(c.message, message) << c.text;
    }
}

TEST(MoneyRange, TypedRows) {
    // A row may lack its quantity only when there is no price to charge: a blank or 0 price
    // passes, 500 is refused. The discount may be blank and reads with or without the percent
    // sign. Both factors can be in range and the row still fail: 1000000000 x 10000000000 is
    // 10^19, and the message then names the amount, not a typed field.
    struct Case {
        const char* quantity;
        const char* unit;
        const char* discount;
        bool ok;
        const char* message;
    } cases[] = {
        {"１０", "１，０００", "", true, ""},
        {"10", "1000", "0%", true, ""},
        {"", "", "", true, ""},
        {"", "0", "", true, ""},
        {"", "500", "", false, "数量には正の数を入力してください。"},
        {"abc", "1000", "", false, "「品目数量」は数字でなければなりません"},
        {"３ｘ", "1000", "", false, "「品目数量」は数字でなければなりません"},
        {"1e20", "1", "", false, "「品目数量」は数字でなければなりません"},
        {"1", "abc", "", false, "「品目単価」は数字でなければなりません"},
        {"1", "99999999999999999999", "", false,
         "品目単価は-10000000000000以上10000000000000以下でなければなりません。"},
        {"99999999999999999999", "1", "", false,
         "品目数量は-10000000000000以上10000000000000以下でなければなりません。"},
        {"1000000000", "10000000000", "", false, "金額は-10000000000000以上10000000000000以下でなければなりません。"},
        {"1", "1", "x%", false, "割引率は100以下の正の数でなければなりません。"},
        // The discount lies within 0..100 percent, as the windows' line dialog holds it.
        {"1", "1", "100%", true, ""},
        {"1", "1", "１００．５", false, "割引率は100以下の正の数でなければなりません。"},
        {"1", "1", "-1", false, "割引率は100以下の正の数でなければなりません。"},
        {"1", "1", "150%", false, "割引率は100以下の正の数でなければなりません。"},
    };
    for (const Case& c : cases) {
        // The call adds the row to the total it is given, so each case starts again from 0.
        int64_t total = 0;
        char message[260] = "";
        EXPECT_EQ(c.ok, DocumentTypedRowRead(kYen, c.quantity, c.unit, c.discount, total, message)) << c.quantity;
        EXPECT_STREQ(c.message, message) << c.quantity << " x " << c.unit;
    }
    // Rows each in range whose sum is not: the total is refused, never wrapped.
    int64_t total = 0;
    char message[260] = "";
    // The first row lands exactly on the limit, so the second exceeds it by 1 and must leave the
    // total as it was.
    EXPECT_TRUE(DocumentTypedRowRead(kYen, "1", "10000000000000", "", total, message));
    EXPECT_FALSE(DocumentTypedRowRead(kYen, "1", "1", "", total, message));
    EXPECT_EQ(kTypedAmountLimit, total);
}

}  // namespace
