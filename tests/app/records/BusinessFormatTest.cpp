// Money, number, percent and date texts in the business's format; filter periods.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "app/records/BusinessFormat.h"
#include "framework/store/LRecord.h"
#include "framework/core/LCurrencyFormat.h"

namespace {

// Each test feeds fixed inputs to the text writers and parsers and compares the results exactly,
// so a changed sign, digit or separator shows as a mismatch. The helper below builds the currency
// format that the money, number and quantity tests pass in, so none of them needs a stored
// profile. Money amounts are whole numbers of the smallest unit: 123456 with two digits reads
// 1,234.56. The period tests run in a fixture that pins the time zone, because local midnight
// depends on it, and they pass in the current time instead of reading the clock.
LCurrencyFormat Format(const char* symbol, int digits, int position = 0, const char* group = ",",
                       const char* decimal = ".") {
    // The empty braces initialise the fields not set below, so no expectation depends on leftover
    // stack content.
    LCurrencyFormat f{};
    strcpy(f.decimalSeparator, decimal);
    strcpy(f.groupSeparator, group);
    // This stays at 2 in every format built here while currencyDecimals follows the argument, so
    // the two differ in the rows with 0 digits.
    f.decimals = 2;
    strcpy(f.currencySymbol, symbol);
    f.symbolPosition = position;
    f.currencyDecimals = digits;
    return f;
}

// The digits place the decimal point and pad with zeros: 5 with two digits becomes 0.05. A
// negative amount gets either parentheses or a minus in front of the symbol, and position 1 moves
// the symbol behind the number but ahead of the suffix. The INT64_MIN row matters because its
// magnitude does not fit in int64_t, so a writer that simply negates the amount overflows.
TEST(BusinessFormat, FormatMoneyTable) {
    struct Case {
        int64_t amount;
        int digits;
        bool parentheses, symbol, grouping;
        int position;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {-123456, 2, true, true, true, 0, "", "(¥1,234.56)"},
        {-123456, 2, false, true, true, 0, "", "-¥1,234.56"},
        {123456, 2, false, true, true, 1, " 税込", "1,234.56¥ 税込"},
        {1234567890, 0, false, false, true, 0, "", "1,234,567,890"},
        {1234567, 0, false, false, false, 0, "", "1234567"},
        {5, 2, false, false, true, 0, "", "0.05"},
        {999, 0, false, true, true, 0, "", "¥999"},
        {INT64_MIN, 0, false, false, true, 0, "", "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) {
        // The digits go in twice, through the format and as an argument, with the same value, so
        // this table does not settle which of the two would win.
        LCurrencyFormat f = Format("¥", c.digits, c.position);
        char out[260];
        FormatMoney(f, c.amount, out, c.suffix, c.digits, c.parentheses, c.symbol, c.grouping);
        EXPECT_STREQ(out, c.expected) << c.amount;
    }
}

// Two separate writers have to give the same text for the same format, so a change to grouping in
// one must hold in the other. With two digits 1234567890 is 12,345,678.90, and an empty group
// separator means that the digits run together.
TEST(BusinessFormat, MoneyAndAmountWritersGroupAlike) {
    struct Case {
        const char* group;
        const char* decimal;
        int digits;
        const char* expected;
    } cases[] = {
        {",", ".", 0, "¥1,234,567,890"},   {",", ".", 2, "¥12,345,678.90"},
        {".", ",", 0, "¥1.234.567.890"},   {".", ",", 2, "¥12.345.678,90"},
        {" ", ",", 0, "¥1 234 567 890"},   {" ", ",", 2, "¥12 345 678,90"},
        {"", ".", 0, "¥1234567890"},
    };
    for (const Case& c : cases) {
        LCurrencyFormat f = Format("¥", c.digits, 0, c.group, c.decimal);
        char money[260], amount[260];
        FormatMoney(f, 1234567890, money, "", c.digits, false, true, true);
        f.FormatAmount(1234567890, amount, "", false);
        EXPECT_STREQ(money, c.expected) << c.group << c.digits;
        EXPECT_STREQ(amount, c.expected) << c.group << c.digits;
    }
    // Eight bytes hold seven characters and the terminator. The full text 1,234,567,890 needs
    // thirteen, so the writer keeps the front part and still ends the string inside the buffer.
    char small[8] = {};
    LFormatGroupedDigits(1234567890, ",", small, sizeof small);
    EXPECT_STREQ(small, "1,234,5");
}

// The result is scaled by the count of decimals that the parser hands back. That count is at least
// the currency's digits, so 1,234.5 pads to 1234.50 and gives 123450 with count 2. More typed
// decimals raise it: 12.345 gives 12345 with count 3. It stops at five, so 1.1234567 is cut to
// 1.12345. An oversized amount is held at 10^13, and empty text gives 0.
TEST(BusinessFormat, ParseMoneyTable) {
    struct Case {
        const char* symbol;
        int digits;
        const char* text;
        int64_t expected;
        int count;
    } cases[] = {
        {"¥", 0, "-¥1,000", -1000, 0},
        {"$", 2, "1,234.5", 123450, 2},
        {"$", 2, "12.345", 12345, 3},
        {"$", 2, "1.1234567", 112345, 5},
        {"$", 2, "$ 99999999999999999", 1000000000000LL * 10, 2},
        {"$", 2, "", 0, 2},
        {"US$", 0, "U12", 12, 0},  // a partial symbol is skipped as far as it matches
    };
    for (const Case& c : cases) {
        LCurrencyFormat f = Format(c.symbol, c.digits);
        // No row expects -1, so a parser that leaves the count unwritten fails.
        int count = -1;
        EXPECT_EQ(ParseMoney(f, c.text, count), c.expected) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST(BusinessFormat, ParseMoneyWithinCapTellsAnAmountBeyondTheCap) {
    struct Case {
        int digits;
        const char* text;
        int64_t expected;
        bool within;
    } cases[] = {
        {0, "10000000000000", 10000000000000LL, true},  {0, "-10000000000000", -10000000000000LL, true},
        {0, "10000000000001", 10000000000000LL, false}, {0, "-10000000000001", -10000000000000LL, false},
        {2, "100000000000.00", 10000000000000LL, true}, {2, "100000000000.01", 10000000000000LL, false},
        {0, "999999999999999999", 10000000000000LL, false},
    };
    for (const Case& c : cases) {
        int count = -1;
        // Starting from the opposite of the expected answer makes a flag that is never written
        // fail in every row.
        bool within = !c.within;
        EXPECT_EQ(ParseMoneyWithinCap(Format("¥", c.digits), c.text, count, within), c.expected) << c.text;
        EXPECT_EQ(within, c.within) << c.text;
    }
}

// Only positive numbers are grouped here: 1234567.25 becomes 1,234,567.25, but -1234.5 keeps its
// digits together. This differs from FormatMoney, which groups negative amounts too, so the two
// cannot share their grouping step unchanged.
TEST(BusinessFormat, GroupedNumbersQuantitiesAndPercents) {
    LCurrencyFormat f = Format("$", 2);
    char out[260];
    FormatNumberGrouped(f, out, 1234567.25);
    EXPECT_STREQ(out, "1,234,567.25");
    FormatNumberGrouped(f, out, -1234.5);
    EXPECT_STREQ(out, "-1234.5");
    FormatNumberGrouped(f, out, 999);
    EXPECT_STREQ(out, "999");
    FormatNumberGrouped(f, out, 123456);
    EXPECT_STREQ(out, "123,456");
    // Whole numbers, printed without the double printer up to 10^15, and beyond it.
    const std::pair<double, const char*> wholes[] = {
        {0.0, "0"},          {-0.0, "-0"}, {-5000, "-5000"}, {999999999999999.0, "999,999,999,999,999"},
        {1e15, "1,000,000,000,000,000"}, {-1e15, "-1000000000000000"},
    };
    // The values sit on both sides of the 10^15 limit, where the way of printing changes, so the
    // texts must not show a seam. Negative zero keeps its sign.
    for (const auto& [value, want] : wholes) {
        FormatNumberGrouped(f, out, value);
        EXPECT_STREQ(out, want) << value;
    }

    // The separators are swapped in this format, so a writer with a fixed decimal point would show
    // up. Quantities drop decimals that are not needed: 2.5 gives 2,5 and 3 gives 3.
    LCurrencyFormat comma = Format("€", 2, 1, ".", ",");
    FormatQuantity(comma, out, 2.5);
    EXPECT_STREQ(out, "2,5");
    FormatQuantity(comma, out, 3);
    EXPECT_STREQ(out, "3");
    FormatPercent(comma, out, 8.5);
    EXPECT_STREQ(out, "8,5%");
    FormatPercent(f, out, 12.125);
    EXPECT_STREQ(out, "12.125%");
    FormatPercent(f, out, 10);
    EXPECT_STREQ(out, "10%");
    // The percentage is rounded before trailing zeros are dropped: 12.125 above keeps three
    // decimals, while 12.0001 comes down to 12.
    FormatPercent(f, out, 12.0001);
    EXPECT_STREQ(out, "12%");
    // The group dot has to be dropped before the comma is read as the decimal separator; otherwise
    // the text would read as 1.234.
    EXPECT_DOUBLE_EQ(ParseNumber(comma, "1.234,5"), 1234.5);
}

// Empty text counts as a valid percentage and the percent sign is optional, but a second decimal
// separator or a letter is refused. Parsing takes the decimal separator of the business, so 7,5%
// reads as 7.5 when that is a comma.
TEST(BusinessFormat, PercentEntry) {
    EXPECT_TRUE(IsPercentNumber(".", "12.5%"));
    EXPECT_TRUE(IsPercentNumber(".", ""));
    EXPECT_FALSE(IsPercentNumber(".", "1.2.5%"));
    EXPECT_FALSE(IsDigitsWithout(",", "1a"));
    EXPECT_DOUBLE_EQ(ParsePercent(",", "7,5%"), 7.5);
    EXPECT_DOUBLE_EQ(ParsePercent(".", "8"), 8);
}

// The first number picks how the month and year are written, the second the order of the parts. An
// empty date gives a fixed message instead of an empty string. With a month name the day loses its
// leading zero, as in 5 3月 2024.
TEST(BusinessFormat, PrintedDates) {
    char out[260];
    FormatDateText(2, 2, '/', "", out);
    EXPECT_STREQ(out, "日付が無効です");
    FormatDateText(2, 2, '/', "2024-03-05", out);
    EXPECT_STREQ(out, "2024/03/05");
    FormatDateText(0, 1, ' ', "2024-03-05", out);
    EXPECT_STREQ(out, "5 3月 2024");
    FormatDateText(3, 0, '-', "2024-03-05", out);
    EXPECT_STREQ(out, "03-05-24");

    // No separator is stored yet, and the parts are then joined by a space, both in the date and
    // in the pattern.
    LRecord settings;
    settings.SetInt("PrintedDateFormat", 1);
    settings.SetInt("PrintedDateOrder", 2);
    FormatPrintedDate(settings, "2024-12-31", out);
    EXPECT_STREQ(out, "2024 12月 31");
    GetPrintedDatePattern(settings, out);
    EXPECT_STREQ(out, "yyyy MMM dd");
    // Only the first character of the stored separator is used, so the x never reaches the printed
    // date.
    settings.SetString("PrintedDateSeparator", ".x");
    settings.SetInt("PrintedDateFormat", 2);
    FormatPrintedDate(settings, "2024-12-31", out);
    EXPECT_STREQ(out, "2024.12.31");
}

// The pattern names the printed date's parts in its order, with its separator.
TEST(BusinessFormat, PrintedDatePatternFollowsTheLook) {
    // Formats 0, 1 and 2 go with a four-digit year and shorten the month from MMMM to MMM to MM;
    // format 3 is MM with a two-digit year. Order 0 puts the month first, 1 the day and 2 the
    // year.
    struct Case {
        int format, order;
        const char* separator;
        const char* pattern;
    } cases[] = {
        {0, 0, "/", "MMMM/dd/yyyy"}, {1, 1, "-", "dd-MMM-yyyy"}, {2, 2, "/", "yyyy/MM/dd"},
        {3, 2, ".", "yy.MM.dd"},     {3, 0, "-", "MM-dd-yy"},
    };
    for (const Case& c : cases) {
        LRecord settings;
        settings.SetInt("PrintedDateFormat", c.format);
        settings.SetInt("PrintedDateOrder", c.order);
        settings.SetString("PrintedDateSeparator", c.separator);
        char pattern[260];
        GetPrintedDatePattern(settings, pattern);
        EXPECT_STREQ(pattern, c.pattern) << c.format << "/" << c.order;
    }
    // With nothing stored the check is loose on purpose of range: it asks for a four-digit year
    // and a month, and since MMM contains MM too, the exact default pattern is left open.
    LRecord unset;
    char pattern[260];
    GetPrintedDatePattern(unset, pattern);
    EXPECT_NE(std::string(pattern).find("yyyy"), std::string::npos) << "a four-digit year by default: " << pattern;
    EXPECT_NE(std::string(pattern).find("MM"), std::string::npos) << pattern;
}

// An empty list gives false and a null head is accepted. The nodes live on the stack, so the sort
// may relink them but must not free them.
TEST(BusinessFormat, DueListSortsEarliestFirstAndKeepsEqualTimesInOrder) {
    LDueNode* empty = nullptr;
    EXPECT_FALSE(LinkedListSort(empty));
    LDueNode nodes[5];
    const time_t due[5] = {30, 10, 40, 10, 20};
    for (int i = 0; i < 5; i++) {
        nodes[i].due = due[i];
        // The total records the starting position, which tells the two nodes due at 10 apart: 1
        // has to come before 3 afterwards.
        nodes[i].total = i;
        nodes[i].next = i < 4 ? &nodes[i + 1] : nullptr;
    }
    // The sort has to move this pointer. The first node is due at 30 and ends up fourth, so a walk
    // from the old head would miss three nodes.
    LDueNode* head = &nodes[0];
    ASSERT_TRUE(LinkedListSort(head));
    std::vector<std::pair<time_t, int64_t>> order;
    for (LDueNode* n = head; n; n = n->next) order.push_back({n->due, n->total});
    EXPECT_EQ(order, (std::vector<std::pair<time_t, int64_t>>{{10, 1}, {10, 3}, {20, 4}, {30, 0}, {40, 2}}));
}

class PeriodTest : public ::testing::Test {
protected:
    // The old value is copied into a string before setenv, since the pointer from getenv may no
    // longer be valid after the environment changes. The C library reads TZ again on tzset, which
    // is why each change is followed by it.
    void SetUp() override {
        const char* tz = getenv("TZ");
        hadTz = tz != nullptr;
        if (tz) savedTz = tz;
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
    }
    // Puts the zone back for the tests that run later in the same process. A variable that was not
    // set is removed instead of being set to empty, because an empty TZ has a meaning of its own.
    void TearDown() override {
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Builds a local time in the pinned zone. struct tm counts years from 1900 and months from 0,
    // so March 2024 goes in as 124 and 2.
    static time_t At(int y, int m, int d, int hh, int mm, int ss) {
        struct tm t {};
        t.tm_year = y - 1900, t.tm_mon = m - 1, t.tm_mday = d, t.tm_hour = hh, t.tm_min = mm, t.tm_sec = ss;
        // A negative value lets mktime work out whether daylight saving time applies.
        t.tm_isdst = -1;
        return mktime(&t);
    }
    bool hadTz = false;
    std::string savedTz;
};

// Weeks run from Sunday to Saturday, so Wednesday 6 March 2024 falls in 3 to 9 March. The end of a
// period is its last second, 23:59:59, and not the next midnight.
TEST_F(PeriodTest, WeeksDaysAndMonths) {
    time_t now = At(2024, 3, 6, 15, 30, 0);  // a Wednesday
    time_t start, end;
    PeriodThisWeek(start, end, now);
    EXPECT_EQ(start, At(2024, 3, 3, 0, 0, 0));
    EXPECT_EQ(end, At(2024, 3, 9, 23, 59, 59));
    // Going back a week crosses the month boundary in a leap year: 25 February to 2 March is seven
    // days only when the 29th is counted.
    PeriodLastWeek(start, end, now);
    EXPECT_EQ(start, At(2024, 2, 25, 0, 0, 0));
    EXPECT_EQ(end, At(2024, 3, 2, 23, 59, 59));
    PeriodToday(start, end, now);
    EXPECT_EQ(start, At(2024, 3, 6, 0, 0, 0));
    EXPECT_EQ(end, At(2024, 3, 6, 23, 59, 59));
    PeriodYesterday(start, end, now);
    EXPECT_EQ(start, At(2024, 3, 5, 0, 0, 0));
    EXPECT_EQ(end, At(2024, 3, 5, 23, 59, 59));
    PeriodThisMonth(start, end, At(2024, 2, 10, 12, 0, 0));
    EXPECT_EQ(end, At(2024, 2, 29, 23, 59, 59));
    // 2100 is not a leap year: February ends on the 28th.
    PeriodThisMonth(start, end, At(2100, 2, 10, 12, 0, 0));
    EXPECT_EQ(start, At(2100, 2, 1, 0, 0, 0));
    EXPECT_EQ(end, At(2100, 2, 28, 23, 59, 59));
    char a[260], b[260];
    // The range ends on the current day and not at the end of the month.
    PeriodMonthToDateTexts(a, b, now);
    EXPECT_STREQ(a, "2024-03-01");
    EXPECT_STREQ(b, "2024-03-06");
}

}  // namespace
