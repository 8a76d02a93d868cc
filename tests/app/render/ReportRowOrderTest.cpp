// The order of report rows: kinds first, money by amount, numbers and percentages by
// value, text without ASCII case; both directions keep rows of equal keys in order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/records/LProfile.h"
#include "app/render/ReportRowOrder.h"
#include "app/render/ReportTable.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"
#include "support/ReportRows.h"

namespace {

class ReportRowOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        LSharedFolderPathCachedReset();
        strcpy(business.currencyFormat.currencySymbol, "¥");
        strcpy(business.currencyFormat.decimalSeparator, ".");
        strcpy(business.currencyFormat.groupSeparator, ",");
        business.currencyFormat.symbolPosition = 0;
        business.currencyFormat.currencyDecimals = 0;
        ReportTableReset(table, &business, nullptr);
        table.sortColumn = 0;
    }
    // Rows of kind 1 keyed by their first cell; the second cell tells them apart.
    void AddKeys(std::initializer_list<const char*> keys) {
        int n = 0;
        for (const char* key : keys)
            ReportAddRow(table, 2, kRowNormal, 0, 0, false, key, std::to_string(n++).c_str());
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const ReportRow* row = table.rows; row; row = row->next)
            out.push_back(std::string(ReportCellText(row, 0)) + "#" + ReportCellText(row, 1));
        return out;
    }

    testsupport::ScopedUserHome home;
    LProfile business;
    ReportTable table;
};

TEST_F(ReportRowOrderTest, KeysCompareAsMoneyNumbersOrTextIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // -1 a first, 0 equal, 1 b first
    } cases[] = {
        {"¥999", "¥1,000", -1},                                            // by amount, not by text
        {"-¥5", "¥1", -1},      {"¥1,000", "1000", 0}, {"5%", "10%", -1},  // percentages by value
        {"abc", "ABD", -1},     {"Abc", "aBC", 0},     {"", "", 0},       {"b", "", 1},
        // Case is folded where the texts first differ, after a long equal beginning.
        {"取引先0001a", "取引先0001B", -1}, {"item10", "ITEM1", 1}, {"a_", "AZ", -1},
    };
    for (const Case& c : cases) {
        // Sorted both ways: equal rows keep their order each time, others swap between
        // the two.
        std::vector<std::string> sorted[2];
        for (bool ascending : {true, false}) {
            ReportFreeRows(table);
            AddKeys({c.a, c.b});
            ReportSortRows(table, ascending);
            sorted[ascending ? 0 : 1] = Order();
        }
        const std::vector<std::string> kept = {std::string(c.a) + "#0", std::string(c.b) + "#1"};
        const std::vector<std::string> swapped = {kept[1], kept[0]};
        EXPECT_EQ(sorted[0], c.order > 0 ? swapped : kept) << c.a << " / " << c.b;
        EXPECT_EQ(sorted[1], c.order < 0 ? swapped : kept) << c.a << " / " << c.b;
        // The pairwise questions answer as the sort ordered.
        ReportFreeRows(table);
        AddKeys({c.a, c.b});
        const ReportRow* a = table.rows;
        const ReportRow* b = a->next;
        EXPECT_EQ(ListRowLess(a, b), c.order < 0) << c.a << " / " << c.b;
        EXPECT_EQ(ListRowEqual(a, b), c.order == 0) << c.a << " / " << c.b;
        EXPECT_EQ(ListRowGreater(a, b), c.order > 0) << c.a << " / " << c.b;
    }
    // Kinds decide first: a data row comes before a total row whatever their texts say.
    ReportFreeRows(table);
    ReportAddRow(table, 1, kRowTotal, 0, 0, false, "a");
    ReportAddRow(table, 1, kRowNormal, 0, 0, false, "z");
    EXPECT_TRUE(ListRowLess(table.rows->next, table.rows));
    EXPECT_TRUE(ListRowGreater(table.rows, table.rows->next));
    ReportSortRows(table, true);
    EXPECT_EQ(table.rows->style, kRowNormal);
    ReportSortRows(table, false);
    EXPECT_EQ(table.rows->style, kRowTotal);
}

// Letters and kanji make a text a name, unless the business writes its money with
// them.
TEST_F(ReportRowOrderTest, LettersAndKanjiInTheCurrencySymbolStillReadAsMoney) {
    struct Case {
        const char* symbol;
        std::vector<const char*> keys;
        std::vector<std::string> order;
    } cases[] = {
        {"¥", {"kr 900", "kr 1,000", "B7", "a10"}, {"a10#3", "B7#2", "kr 1,000#1", "kr 900#0"}},
        {"kr", {"kr 1,000", "kr 900", "-kr 5", "kr"}, {"-kr 5#2", "kr#3", "kr 900#1", "kr 1,000#0"}},
        {"¥", {"1,000円", "900円", "鈴木", "佐藤"}, {"1,000円#0", "900円#1", "佐藤#3", "鈴木#2"}},
        {"円", {"1,000円", "900円", "80"}, {"80#2", "900円#1", "1,000円#0"}},
    };
    for (const Case& c : cases) {
        strcpy(business.currencyFormat.currencySymbol, c.symbol);
        ReportFreeRows(table);
        int n = 0;
        for (const char* key : c.keys)
            ReportAddRow(table, 2, kRowNormal, 0, 0, false, key, std::to_string(n++).c_str());
        ReportSortRows(table, true);
        EXPECT_EQ(Order(), c.order) << c.symbol;
    }
}

TEST_F(ReportRowOrderTest, BothDirectionsKeepEqualKeysInTheirOrder) {
    AddKeys({"b", "¥1,000", "a", "B", "¥999", "A", "b"});
    ReportSortRows(table, false);
    // Money texts and words do not make one order; the words and the amounts each
    // still come out largest first with equal keys in their first order.
    std::vector<std::string> down = Order();
    std::vector<std::string> words, amounts;
    for (const std::string& key : down) (key[0] == '\xC2' ? amounts : words).push_back(key);
    EXPECT_EQ(words, (std::vector<std::string>{"b#0", "B#3", "b#6", "a#2", "A#5"}));
    EXPECT_EQ(amounts, (std::vector<std::string>{"¥1,000#1", "¥999#4"}));

    ReportFreeRows(table);
    AddKeys({"b", "a", "B", "c", "A"});
    ReportSortRows(table, true);
    EXPECT_EQ(Order(), (std::vector<std::string>{"a#1", "A#4", "b#0", "B#2", "c#3"}));
    // The row added last before the sort now stands second; a new row still goes to
    // the end.
    ReportAddRow(table, 2, kRowTotal, 0, 0, false, "total", "5");
    EXPECT_EQ(Order().back(), "total#5");
    EXPECT_EQ(testsupport::RowCount(table), 6);
}

// Names that all begin alike (a business's customers) order past that beginning, case
// folded wherever they differ, a name that ends first before the longer ones.
TEST_F(ReportRowOrderTest, NamesWithOneBeginningOrderPastIt) {
    struct Case {
        std::vector<const char*> keys;
        std::vector<std::string> order;
    } cases[] = {
        {{"取引先0010", "取引先0002", "取引先001", "取引先"},
         {"取引先#3", "取引先0002#1", "取引先001#2", "取引先0010#0"}},
        // Case differs inside the first eight bytes past "Kaisha " and after them.
        {{"Kaisha ABCDEFGHij", "Kaisha abcdefghIJ", "Kaisha abcdefghii", "Kaisha ABCDEFGH", "Kaisha abcdefgI"},
         {"Kaisha ABCDEFGH#3", "Kaisha abcdefghii#2", "Kaisha ABCDEFGHij#0", "Kaisha abcdefghIJ#1",
          "Kaisha abcdefgI#4"}},
        {{"ab", "AB", "a", "abc"}, {"a#2", "ab#0", "AB#1", "abc#3"}},
    };
    for (const Case& c : cases) {
        ReportFreeRows(table);
        int n = 0;
        for (const char* key : c.keys)
            ReportAddRow(table, 2, kRowNormal, 0, 0, false, key, std::to_string(n++).c_str());
        ReportSortRows(table, true);
        EXPECT_EQ(Order(), c.order) << c.keys[0];
    }
}

TEST_F(ReportRowOrderTest, TenThousandEqualKeysSortInPlaceAndStayInOrder) {
    for (int i = 0; i < 10000; i++)
        ReportAddRow(table, 2, kRowNormal, 0, 0, false, "same", std::to_string(i).c_str());
    ReportSortRows(table, true);
    int expected = 0;
    for (const ReportRow* row = table.rows; row; row = row->next, expected++)
        ASSERT_EQ(std::string(ReportCellText(row, 1)), std::to_string(expected));
    EXPECT_EQ(expected, 10000);
}

}  // namespace
