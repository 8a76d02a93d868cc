/*
 * Checks how amounts, plain numbers, decimals and lengths turn into text and back. Amounts are
 * integers in the smallest unit of the currency, and LCurrencyFormat places the point, groups,
 * sign and symbol; parsing reverses this within a clamp. The remaining tests switch the process
 * locale to show which functions follow it and which keep a point whatever it says. Outputs go to
 * buffers of 260 bytes, so a text holds at most 259 bytes and its terminator.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LNumberFormat.h"
#include "framework/core/ScopedLocale.h"

namespace {

// Position 0 puts the symbol before the digits and 1 after them; the rows without a symbol use 2.
// The texts must fit the arrays of LCurrencyFormat, since strcpy doesn't check.
LCurrencyFormat Format(const char* symbol, int position, int decimals, const char* decimal = ".",
                       const char* group = ",") {
    LCurrencyFormat f{};
    strcpy(f.decimalSeparator, decimal);
    strcpy(f.groupSeparator, group);
    // Fixed at 2 while currencyDecimals varies, so rows with 0 or 3 decimals show that amounts
    // follow currencyDecimals and not this field.
    f.decimals = 2;
    strcpy(f.currencySymbol, symbol);
    f.symbolPosition = position;
    f.currencyDecimals = decimals;
    return f;
}

std::string Formatted(const LCurrencyFormat& f, int64_t amount, bool parentheses, const char* suffix = "") {
    char out[260];
    f.FormatAmount(amount, out, suffix, parentheses);
    return out;
}

// An amount of 5 with two decimals is padded to "0.05", and -123456 becomes "-$1,234.56".
// Parentheses replace the minus sign and affect negative amounts alone; the suffix follows the
// closing one. INT64_MIN is included because its positive counterpart doesn't fit in int64_t, and
// -1 decimals count as none.
TEST(LCurrencyFormat, FormatAmount) {
    struct Case {
        LCurrencyFormat format;
        int64_t amount;
        bool parentheses;
        const char* suffix;
        const char* want;
    } cases[] = {
        {Format("¥", 0, 0), -1234567, true, "", "(¥1,234,567)"},
        {Format("¥", 0, 0), -1234567, false, "", "-¥1,234,567"},
        {Format("$", 0, 2), -123456, false, "", "-$1,234.56"},
        {Format("$", 0, 2), -123456, true, " ", "($1,234.56) "},
        {Format("$", 0, 2), 123456, true, "", "$1,234.56"},
        {Format("", 2, 2), 0, false, "", "0.00"},
        {Format("", 2, 2), 5, false, "", "0.05"},
        {Format("", 2, 3), 1234567, false, "", "1,234.567"},
        {Format("", 2, 3), -7, true, "", "(0.007)"},
        {Format("€", 1, 2, ",", "."), 123456789, false, "", "1.234.567,89€"},
        {Format(" kr", 1, 2, ",", " "), -100, false, "", "-1,00 kr"},
        {Format("", 2, 0), 999, false, "", "999"},
        {Format("", 2, 0), 1000, false, "", "1,000"},
        {Format("", 2, 0), 1234567890, false, "", "1,234,567,890"},
        {Format("", 2, 0), INT64_MIN, false, "", "-9,223,372,036,854,775,808"},
        {Format("", 2, -1), 42, false, "", "42"},
        {Format("", 2, 9), -1000000001, false, "", "-1.000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(Formatted(c.format, c.amount, c.parentheses, c.suffix), c.want);
}

// Separators of several bytes, none, and longer than the grouping of an amount ever
// held whole; and an amount cut at 259 bytes in the middle of its digits.
TEST(LCurrencyFormat, FormatAmountSeparatorsAndTheCut) {
    // With 250 bytes of symbol, 9 are left for digits: "12,345,678" needs 10 and loses its last.
    // In parentheses the opening one takes another byte, so the text stops at "12,345,6" and the
    // closing one is lost. The last row comes to 251 bytes and stays whole.
    const std::string longSeparator(20, 'x'), longSymbol(250, 'S');
    struct Case {
        LCurrencyFormat format;
        int64_t amount;
        bool parentheses;
        std::string want;
    } cases[] = {
        {Format("", 2, 2, ".", "\u3000"), 123456789, false, "1\u3000234\u3000567.89"},
        {Format("¥", 0, 0, ".", ""), -1234567, true, "(¥1234567)"},
        {Format("¥", 0, 0, ".", longSeparator.c_str()), 1234, false, "¥1" + longSeparator + "234"},
        {Format(longSymbol.c_str(), 0, 0), 1234567, false, longSymbol + "1,234,567"},
        {Format(longSymbol.c_str(), 0, 0), 12345678, false, longSymbol + "12,345,67"},
        {Format(longSymbol.c_str(), 0, 0), -12345678, true, "(" + longSymbol + "12,345,6"},
        {Format(longSymbol.c_str(), 1, 0), 1, false, "1" + longSymbol.substr(0, 258)},
    };
    for (const Case& c : cases) EXPECT_EQ(Formatted(c.format, c.amount, c.parentheses), c.want);
}

// Missing decimals are filled up and surplus ones cut without rounding: "1.234,5" gives 123450,
// "12.349" gives 1234. Results are held within plus and minus 10000000000000. Leading zeros don't
// count towards that limit, so a 19-digit text ending in 12 is still 12.
TEST(LCurrencyFormat, ParseAmount) {
    struct Case {
        LCurrencyFormat format;
        const char* text;
        int64_t want;
    } cases[] = {
        {Format("", 2, 2, ","), "1.234,5", 123450},
        {Format("", 2, 2), "12.349", 1234},
        {Format("", 2, 2), "12345678901234567890", 10000000000000LL},
        {Format("", 2, 2), "-12345678901234567890", -10000000000000LL},
        {Format("", 2, 2), "99999999999999", 10000000000000LL},  // 14 digits times 100 is clamped
        {Format("", 2, 0), "0000000000000000012", 12},
        {Format("$", 0, 2), "($1,234.56)", 123456},  // parentheses alone never make it negative
        {Format("$", 0, 2), "-$1,234.56", -123456},
        {Format("¥", 0, 0), "¥1,234,567", 1234567},
        {Format("¥", 0, 0), "1.9", 1},
        {Format("円", 1, 0), "1,000円", 1000},
        {Format("$US", 0, 2), "$U5", 500},  // partial symbol match skips what matched
        {Format("$US", 0, 2), "7$U", 700},  // text ends inside the symbol
        {Format("", 2, 2), "1.5", 150},
        {Format("", 2, 3), "12", 12000},
        {Format("", 2, 2), "", 0},
        {Format("", 2, 2), "abc", 0},
        // An input method types digits, signs, separators and marks full-width: they read
        // as their half-width forms, with the symbol typed either way.
        {Format("¥", 0, 0), "１，０００", 1000},
        {Format("¥", 0, 0), "￥１０００", 1000},
        {Format("¥", 0, 0), "１　０００円", 1000},       // the ideographic blank
        {Format("￥", 0, 0), "￥１，２３４", 1234},      // the symbol shares the digits' first byte
        {Format("￥", 0, 0), "１２３", 123},
        {Format("￥", 0, 0), "－￥１，０００", -1000},
        {Format("$", 0, 2), "－１２．５", -1250},
        {Format("", 2, 2), "−３．１４９", -314},         // the minus sign U+2212
        {Format("€", 1, 2, ",", "."), "１．２３４，５６€", 123456},
        {Format("¥", 0, 0), "１2３", 123},               // mixed widths
        {Format("¥", 0, 0), "９９９９９９９９９９９９９９９", 10000000000000LL},
    };
    for (const Case& c : cases) EXPECT_EQ(c.format.ParseAmount(c.text), c.want) << c.text;
}

TEST(LCurrencyFormat, FormatThenParseRoundTrips) {
    LCurrencyFormat formats[] = {Format("¥", 0, 0), Format("$", 0, 2), Format("€", 1, 2, ",", "."),
                                 Format("", 2, 3, ",", " ")};
    // The largest amounts stay within the clamp of ParseAmount, and the last one lies exactly on
    // it; anything beyond couldn't come back unchanged.
    int64_t amounts[] = {0, 1, -1, 99, 100, 123456, -987654321, 9999999999999LL, -10000000000000LL};
    // Parentheses are left out because ParseAmount doesn't read them as a minus sign: -1 written
    // as "($0.01)" would come back as 1.
    for (const LCurrencyFormat& f : formats)
        for (int64_t a : amounts)
            for (bool parentheses : {false}) EXPECT_EQ(f.ParseAmount(Formatted(f, a, parentheses).c_str()), a);
}

// A whole value drops its decimals, so 2.0 gives "2", while any fraction is written with the full
// number of them, so 2.5 gives "2,50". The value -0.125 is exact in binary, which keeps rounding
// out of the comparison.
TEST(LNumberFormat, FormatDouble) {
    LNumberFormat f{};
    strcpy(f.decimalSeparator, ",");
    strcpy(f.groupSeparator, ".");
    f.decimals = 2;
    char out[260];
    f.FormatDouble(out, 2.0);
    EXPECT_STREQ(out, "2");
    f.FormatDouble(out, 2.5);
    EXPECT_STREQ(out, "2,50");
    f.decimals = 3;
    f.FormatDouble(out, -0.125);
    EXPECT_STREQ(out, "-0,125");
}

TEST(LNumberFormat, FollowsACommaLocale) {
    ORVANTA_REQUIRE_LOCALE(locale, "de_DE.UTF-8");
    LNumberFormat f{};
    f.InitFromLocale();
    EXPECT_STREQ(f.decimalSeparator, ",");
    EXPECT_STREQ(f.groupSeparator, ".");
    EXPECT_EQ(f.decimals, 2);

    strcpy(f.decimalSeparator, ".");  // the business setting wins over the locale's point
    char out[260];
    f.FormatDouble(out, 2.5);
    EXPECT_STREQ(out, "2.50");

    // The separator passed in decides how the text is read, although the locale in force uses a
    // comma. With an empty separator a point is expected.
    EXPECT_DOUBLE_EQ(LNumberParseDouble(",", "2,5"), 2.5);
    EXPECT_DOUBLE_EQ(LNumberParseDouble(".", "2.5"), 2.5);
    EXPECT_DOUBLE_EQ(LNumberParseDouble("", "3.25"), 3.25);
}

// The C locale defines no group separator, so the comma checked here is the default of
// InitFromLocale.
TEST(LNumberFormat, CLocaleKeepsTheDefaultGroup) {
    ScopedLocale locale("C");
    LNumberFormat f{};
    f.InitFromLocale();
    EXPECT_STREQ(f.decimalSeparator, ".");
    EXPECT_STREQ(f.groupSeparator, ",");
    EXPECT_DOUBLE_EQ(LNumberParseDouble(",", "2,5"), 2.5);
}

// Six decimals are written with a point even under de_DE, where printf would write a comma. A
// value of 1e-7 is too small for six decimals and becomes "0.000000".
TEST(LDoubleToText, PointUnderEveryLocale) {
    struct Case {
        double value;
        const char* want;
    } cases[] = {{0.5, "0.500000"}, {-1234.25, "-1234.250000"}, {0, "0.000000"}, {1e-7, "0.000000"}};
    for (const char* name : {"C", "de_DE.UTF-8", "ja_JP.UTF-8"}) {
        ScopedLocale locale(name);
        // A locale that isn't installed skips its own turn and leaves the others to run.
        if (!locale.Ok()) {
            printf("locale %s is not installed: skipped\n", name);
            continue;
        }
        for (const Case& c : cases) {
            char out[260];
            int n = LDoubleToText(out, c.value);
            EXPECT_STREQ(out, c.want) << name;
            EXPECT_EQ(n, static_cast<int>(strlen(c.want)));
        }
    }
    char out[260];
    // Written out, 1e300 has 301 digits before the point, more than the buffer holds. The returned
    // length must describe the shortened text.
    EXPECT_LT(LDoubleToText(out, 1e300), 260);  // cut to the buffer, never past it
}

// The scale is ten to the number of decimals read: "12.345" gives 1000. Reading stops after six
// decimals, so "1.23456789" yields 1.234567 and 1e6. A minus between digits still turns the sign
// and the digits go on, hence -12 for "1-2".
TEST(LDecimalParse, Table) {
    struct Case {
        const char* text;
        double value, scale;
    } cases[] = {
        {"12.345", 12.345, 1000},   {"  -12.5", -12.5, 10},   {"1.23456789", 1.234567, 1e6},
        {"7", 7, 1},                {"", 0, 1},              {"abc", 0, 1},
        {"3.14 more", 3.14, 100},   {"1-2", -12, 1},
    };
    for (const Case& c : cases) {
        LDecimal d = LDecimalParse(c.text);
        EXPECT_NEAR(d.value, c.value, 1e-9) << c.text;
        EXPECT_DOUBLE_EQ(d.scale, c.scale) << c.text;
    }
}

TEST(LLength, InchesAndMillimetres) {
    char out[260];
    LLengthToText(true, out, 8.5);
    EXPECT_STREQ(out, "8.50");
    LLengthToText(false, out, 8.5);
    EXPECT_STREQ(out, "215.90");
    EXPECT_NEAR(LLengthFromText(false, "215.9"), 8.5, 1e-12);
    EXPECT_NEAR(LLengthFromText(true, "8.5"), 8.5, 1e-12);
}

}  // namespace
