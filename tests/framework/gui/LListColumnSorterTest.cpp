// The record lists' column order: money by amount, day texts by day, other texts by
// their bytes with letters folded; a consistent order the sort can rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/core/LCurrencyFormat.h"
#include "framework/gui/LListColumnSorter.h"

namespace {

LCurrencyFormat Yen() {
    LCurrencyFormat f{};
    strcpy(f.decimalSeparator, ".");
    strcpy(f.groupSeparator, ",");
    f.decimals = 2;
    strcpy(f.currencySymbol, "¥");
    f.symbolPosition = LCurrencyFormat::kSymbolBefore;
    f.currencyDecimals = 0;
    return f;
}

}  // namespace

TEST(ListColumnSorter, ComparesMoneyDaysAndTextsByTheirKind) {
    LCurrencyFormat yen = Yen();
    LListColumnSorter sorter(&yen);
    sorter.AddNumericColumn(2);
    struct Case {
        int column;
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {2, "¥900", "¥1,000", -1},
        {2, "¥1,000", "¥900", 1},
        {2, "¥1,000", "1000", 0},  // equal amounts compare equal
        {2, "-¥5", "¥0", -1},
        {2, "2024-06-08", "2024-12-01", -1},  // days in calendar order, not as negative amounts
        {2, "2025-1-5", "2024-12-31", 1},
        {2, "2024-06-08", "2024-06-08", 0},
        {2, "¥99,999", "2024-01-01", -1},  // days stand after every amount
        {2, "INV-9", "INV-10", 1},         // a prefixed number is no negative amount
        {2, "rcr-10", "¥-5", 1},           // and stands after the amounts
        {2, "-¥1,000", "¥-1,000", 0},      // the sign before or after the symbol
        {2, "", "¥1", -1},                 // an empty balance reads as nothing
        {0, "abc", "ABD", -1},             // letters folded
        {0, "Sato", "sato", 0},
        {0, "¥900", "¥1,000", 1},  // not a money column: bytes
    };
    for (const Case& c : cases) {
        sorter.column = c.column;
        EXPECT_EQ(sorter.Compare(c.a, c.b), c.expected) << c.column << " " << c.a << " " << c.b;
    }
}

TEST(ListColumnSorter, TenThousandShuffledRowsSortAlikeTwice) {
    LCurrencyFormat yen = Yen();
    LListColumnSorter sorter(&yen);
    sorter.AddNumericColumn(0);
    std::vector<std::string> cells;
    for (int i = 0; i < 10000; i++) {
        char text[64];
        if (i % 7 == 0) snprintf(text, sizeof text, "%04d-%02d-%02d", 2000 + i % 30, 1 + i % 12, 1 + i % 28);
        else snprintf(text, sizeof text, "¥%d,%03d", (i * 37) % 50, (i * 11) % 1000);
        cells.push_back(text);
    }
    auto less = [&](const std::string& a, const std::string& b) { return sorter.Compare(a.c_str(), b.c_str()) < 0; };
    std::vector<std::string> first = cells, second = cells;
    std::shuffle(first.begin(), first.end(), std::mt19937(1));
    std::shuffle(second.begin(), second.end(), std::mt19937(2));
    // Under libstdc++'s debug mode the sort checks the order is strict and weak.
    std::sort(first.begin(), first.end(), less);
    std::sort(second.begin(), second.end(), less);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); i++)
        ASSERT_EQ(sorter.Compare(first[i].c_str(), second[i].c_str()), 0) << i;
    for (size_t i = 1; i < first.size(); i++) ASSERT_LE(sorter.Compare(first[i - 1].c_str(), first[i].c_str()), 0);
}

// The keys a large list sorts by order every pair of cells as Compare does.
TEST(ListColumnSorter, KeysOrderCellsAsCompareDoes) {
    LCurrencyFormat yen = Yen();
    LListColumnSorter sorter(&yen);
    sorter.AddNumericColumn(2);
    std::string key;
    EXPECT_FALSE(sorter.SortKey(0, "a", key));  // only when asked for
    sorter.keyedOrder = true;
    const char* cells[] = {"¥900", "¥1,000", "1000", "-¥5", "¥0", "", "¥-1,000", "-¥1,000", "2024-06-08",
                           "2024-12-01", "2025-1-5", "2024-06-08 ", "INV-9", "INV-10", "rcr-10", "abc", "ABD",
                           "Sato", "sato", "取引先", "取引先2", "Z", "a", "¥99,999"};
    for (int column : {0, 2}) {
        sorter.column = column;
        for (const char* a : cells)
            for (const char* b : cells) {
                std::string keyA, keyB;
                ASSERT_TRUE(sorter.SortKey(column, a, keyA));
                ASSERT_TRUE(sorter.SortKey(column, b, keyB));
                int byKey = keyA.compare(keyB);
                EXPECT_EQ(byKey < 0 ? -1 : byKey > 0 ? 1 : 0, sorter.CompareCells(column, a, b))
                    << column << " \"" << a << "\" \"" << b << "\"";
            }
    }
}
