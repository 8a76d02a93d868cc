// List tables: the HTML of head, cells and the empty table, and the row order the server
// sorts by (stable, case-blind, numeric columns, missing cells first).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/web/LWebListTable.h"
#include "framework/web/LWebParams.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebResponse.h"

namespace {

// Lets a test write tables straight into the page and read back the HTML gathered so far. Several
// tables written to one page end up in the same text, in the order of their Write calls.
class TablePage : public LWebResponse {
public:
    explicit TablePage(LWebRequest& request) : LWebResponse(request) {}
    void Build() override {}
    std::string Text() const { return output.GetText(); }
};

// Rows holding one key cell each, written in the sorted order; the first letters of
// their second cells name them.
std::string SortedNames(bool numeric, int column, bool ascending, const std::vector<std::vector<const char*>>& rows) {
    LWebRequest request;
    // Column and direction arrive as request parameters, which SetSortFromRequest prefers to the
    // fallbacks 0 and true passed below.
    request.parameters.SetText("iCol", std::to_string(column).c_str());
    request.parameters.SetText("bAsc", ascending ? "1" : "0");
    LWebListTable table;
    table.SetSortFromRequest(request, 0, true);
    table.AddColumn("name", 50, kWebAlignLeft, true, nullptr);
    table.AddColumn("key", 50, kWebAlignLeft, true, nullptr);
    for (const auto& cells : rows) {
        LWebNumericListRow* row = new LWebNumericListRow;
        // Only the key column is marked numeric. Without this call the same row class compares its
        // cells as text, which the last two cases of RowOrder rely on.
        if (numeric) row->AddNumericColumn(1);
        // AddCell takes a format string, so the text goes in as an argument and a percent sign in
        // it stays plain text.
        for (const char* cell : cells) row->AddCell("%s", cell);
        table.AddRow(row);
    }
    table.SortRows();
    std::string names;
    // Follows the table's own chain of rows, so the one-letter names joined together spell the
    // sorted order, such as "dabc".
    for (const LWebListRow* row = table.rows; row; row = row->next) names += row->CellText(0);
    return names;
}

TEST(LWebListTable, RowOrder) {
    struct Case {
        const char* what;
        bool numeric;
        bool ascending;
        // A row may have fewer cells than the table has columns: {"b"} has a name but no key.
        std::vector<std::vector<const char*>> rows;
        const char* expected;
    };
    // Descending is not the ascending result read backwards: equal keys keep their insertion order
    // and rows without the cell stay in front. In the numeric case the comma in 1,000.50 must be
    // skipped, since a value of 1 would sort before 99 and give "cab" instead of "cba". As text
    // "cab" is right, because '-' comes before '1' and '1' before '9'.
    const Case cases[] = {
        {"case is ignored: abc before ABD", false, true, {{"b", "ABD"}, {"a", "abc"}}, "ab"},
        {"descending reverses", false, false, {{"a", "abc"}, {"b", "ABD"}}, "ba"},
        {"equal keys keep insertion order", false, true, {{"a", "x"}, {"b", "X"}, {"c", "x"}, {"d", "a"}}, "dabc"},
        {"equal keys stay in order descending too", false, false, {{"a", "x"}, {"b", "y"}, {"c", "x"}}, "bac"},
        {"a row without the cell comes first", false, true, {{"a", "m"}, {"b"}, {"c", "a"}, {"d"}}, "bdca"},
        {"missing first descending too", false, false, {{"a", "m"}, {"b"}, {"c", "z"}}, "bca"},
        {"numbers compare as numbers", true, true, {{"a", "1,000.50"}, {"b", "99.00"}, {"c", "-5"}}, "cba"},
        {"as text they would not", false, true, {{"a", "1,000.50"}, {"b", "99.00"}, {"c", "-5"}}, "cab"},
    };
    for (const Case& c : cases) EXPECT_EQ(SortedNames(c.numeric, 1, c.ascending, c.rows), c.expected) << c.what;
}

// Compare answers whether this row goes before the other. As text "-1" precedes "0" and "0"
// precedes "10", by their first characters.
TEST(LWebListTable, NumberCellsSortAsText) {
    LWebListRow minus, zero, ten;
    minus.AddNumberCell(-1, "-1");
    zero.AddNumberCell(0, "0");
    ten.AddNumberCell(10, "10");
    EXPECT_TRUE(minus.Compare(zero));
    EXPECT_TRUE(zero.Compare(ten));
    EXPECT_FALSE(ten.Compare(minus));
    // Equal rows must answer false, as sorting needs a strict order.
    EXPECT_FALSE(zero.Compare(zero));
}

// The keys are chosen against the rank: ascending, "a" would go before "z", yet the row with the
// lower rank wins. Descending then shows that the direction turns the keys around but not the
// ranks.
TEST(LWebListTable, RankComesBeforeTheKeyInBothDirections) {
    LWebListRow low, high;
    low.AddCell("z");
    high.AddCell("a");
    high.rank = 1;
    for (bool ascending : {true, false}) {
        // Set on both rows because each of them is the one asked in turn.
        low.ascending = high.ascending = ascending;
        EXPECT_TRUE(low.Compare(high));
        EXPECT_FALSE(high.Compare(low));
    }
}

TEST(LWebListTable, HeadCellsAndEmptyTable) {
    LWebRequest request;
    TablePage page(request);
    LWebListTable table;
    // The request is empty, so the fallbacks, column 2 and descending, must show up in the table's
    // attributes.
    table.SetSortFromRequest(request, 2, false);
    // The quotes in the tip have to become entities, or they would end the title attribute early.
    table.AddColumn("A", 20, kWebAlignLeft, true, "tip \"x\"");
    // A width of 0 hides a column: it loses its head cell but still counts as a column.
    table.AddColumn("Hidden", 0, kWebAlignLeft, true, nullptr);
    table.AddColumn("C", 20, kWebAlignRight, false, nullptr);
    // The plain centred kind gets a bare head cell without span or sort mark, even though sorting
    // is asked for here.
    table.AddColumn("D", 20, kWebAlignCenterPlain, true, nullptr);
    table.AddColumn("E", 20, kWebAlignCenter, false, nullptr);
    table.Write(page, 100, false);
    std::string html = page.Text();
    EXPECT_NE(html.find("data-sortcolumn=2 data-asc=0"), std::string::npos);
    EXPECT_NE(html.find("<th data-sort='true' style='width:20%; text-align:left; cursor:pointer'><span class=hlhtd"
                        " title=\"tip &quot;x&quot;\">A</span></th>"), std::string::npos);
    EXPECT_EQ(html.find("Hidden"), std::string::npos) << "a hidden column has no header cell";
    EXPECT_NE(html.find("<th style='text-align:center; width:20%;' class=hlhtd>D</th>"), std::string::npos);
    EXPECT_NE(html.find("<td colspan=5 style='text-align:center' class=hltd>まだ何も入力されていません</td>"),
              std::string::npos)
        << "the empty row spans every column, hidden ones included";
}

// Cells take their alignment from one style sheet per table, by column place (hidden
// columns counted, as their cells are there); each table of a page has its own number.
TEST(LWebListTable, CellsAlignByTheirTablesStyleSheet) {
    LWebRequest request;
    TablePage page(request);
    // The table is a new object in each round while the page stays the same, so the second one
    // must be given number 2.
    for (int round = 0; round < 2; round++) {
        LWebListTable table;
        table.AddColumn("L", 20, kWebAlignLeft, true, nullptr);
        // Hidden but aligned right, so its place 2 must appear in the sheet beside place 3. Were
        // hidden columns left out of the count, the rules would hit the wrong cells.
        table.AddColumn("H", 0, kWebAlignRight, false, nullptr);
        table.AddColumn("R", 20, kWebAlignRight, true, nullptr);
        table.AddColumn("C", 20, kWebAlignCenter, false, nullptr);
        table.AddColumn("P", 20, kWebAlignCenterPlain, false, nullptr);
        LWebListRow* row = new LWebListRow;
        for (const char* cell : {"l", "h", "r", "c", "p"}) row->AddCell("%s", cell);
        table.AddRow(row);
        table.Write(page, 100, false);
    }
    // Left is already set by the style of the table itself, so a table with no other alignment
    // needs neither rules nor a number.
    LWebListTable plain;
    plain.AddColumn("L", 20, kWebAlignLeft, true, nullptr);
    plain.Write(page, 100, false);
    std::string html = page.Text();
    for (const char* number : {"1", "2"}) {
        // The child selectors keep the rule to the table's own cells, away from those of a table
        // nested in a cell. Places count from 1, so R, the third column added, is nth-child(3).
        std::string t = std::string("table[data-align=\"") + number + "\"]>tbody>tr>td:nth-child(";
        EXPECT_NE(html.find("<style>" + t + "2)," + t + "3){text-align:right}" + t + "4)," + t +
                            "5){text-align:center}</style><table style='width:100%; text-align:left' "
                            "class='hltbl' data-align=" + number + ">"),
                  std::string::npos)
            << number;
    }
    EXPECT_EQ(html.find("data-align=3"), std::string::npos) << "a table aligned left throughout has no sheet";
    EXPECT_NE(html.find("<tr><td>l</td><td style='display:none'>h</td><td>r</td><td>c</td><td>p</td></tr>"),
              std::string::npos)
        << "no cell carries its own alignment";
}

TEST(LWebListTable, ShortRowSpansAndHiddenCellsKeepTheirPlace) {
    LWebRequest request;
    TablePage page(request);
    LWebListTable table;
    table.AddColumn("A", 20, kWebAlignLeft, true, nullptr);
    table.AddColumn("B", 0, kWebAlignLeft, false, nullptr);
    for (const char* name : {"C", "D", "E"}) table.AddColumn(name, 20, kWebAlignLeft, false, nullptr);
    LWebListRow* full = new LWebListRow;
    for (const char* cell : {"a<b>", "hidden", "c", "d", "e"}) full->AddCell("%s", cell);
    LWebListRow* shortRow = new LWebListRow;
    // The sort key is separate from the text shown: it goes into data-order, with its quote
    // escaped, while the cell displays "one".
    shortRow->AddCellWithSortKey("k\"ey", "one");
    shortRow->AddCell("two");
    table.AddRow(full);
    table.AddRow(shortRow);
    // The last argument is true here, and the cells carry vertical-align:top, which they lack in
    // the tests that pass false.
    table.Write(page, 100, true);
    std::string html = page.Text();
    EXPECT_NE(html.find("<td style='vertical-align:top; display:none'>hidden</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td data-order=\"k&quot;ey\" style='vertical-align:top; '>one</td>"),
              std::string::npos);
    // The last cell of a short row takes up the columns left over: five columns less the one
    // before it gives four. It starts in the hidden column B and so stays hidden itself.
    EXPECT_NE(html.find("style='vertical-align:top; display:none' colspan=4>two</td>"), std::string::npos)
        << "the second of two cells in five columns spans four";
    EXPECT_EQ(html.find("まだ何も"), std::string::npos);
}

TEST(LWebListTable, LinkCellsEscapeTheirText) {
    LWebListRow plain;
    // The doubled percent sign is for snprintf, which stores id=a%26b. The link must carry that
    // query as it is, without encoding it again.
    snprintf(plain.query, sizeof plain.query, "id=a%%26b");
    plain.AddLinkCell("customerprop", "<img src=x onerror=alert(1)>");
    EXPECT_STREQ(plain.CellText(0), "<a href=\"customerprop?id=a%26b\">&lt;img src=x onerror=alert(1)&gt;</a>");
    // The key keeps the raw text, so rows sort by the name itself and not by the anchor tag or its
    // entities.
    EXPECT_STREQ(plain.CellKey(0), "<img src=x onerror=alert(1)>");

    LWebListRow row;
    snprintf(row.query, sizeof row.query, "id=a%%26b");
    // The address is escaped so that its quote cannot close href, and the query follows after it.
    // The title is escaped in both places it is written to, title and alt.
    row.AddIconLinkCell("customerprop\"><img src=x onerror=alert(1)>", "edit.gif", "<b>");
    EXPECT_STREQ(row.CellText(0),
                 "<a href=\"customerprop&quot;&gt;&lt;img src=x onerror=alert(1)&gt;?id=a%26b\"><img src=\"edit.gif\" "
                 "height=16 width=16 title=\"&lt;b&gt;\" alt=\"&lt;b&gt;\" border=0></a>");
}

TEST(LWebParams, ValuesFlagsAndNumbers) {
    LStringTreeMap map;
    map.SetText("empty", "");
    map.SetText("n", "12abc");
    for (const char* v : {"1", "10"}) {
        map.SetText("b", v);
        EXPECT_TRUE(WebGetBoolParam(map, "b", false)) << v;
    }
    // The default passed is the opposite of the result wanted, so these values are seen to be read
    // as false and not merely replaced by the default.
    for (const char* v : {"0", "yes", "true"}) {
        map.SetText("b", v);
        EXPECT_FALSE(WebGetBoolParam(map, "b", true)) << v;
    }
    // An empty value counts as missing for the flag and number readers, which return the default,
    // whereas WebGetParam returns the empty text because the name is present.
    EXPECT_TRUE(WebGetBoolParam(map, "empty", true));
    EXPECT_STREQ(WebGetParam(map, "empty", "d"), "");
    EXPECT_STREQ(WebGetParam(map, "missing", "d"), "d");
    // The number is taken from the leading digits, and the letters after them are ignored.
    EXPECT_EQ(LWebGetIntParam(map, "n", 5), 12);
    EXPECT_EQ(LWebGetIntParam(map, "empty", 5), 5);
}

}  // namespace
