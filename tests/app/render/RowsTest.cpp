/*
 * Checks how report rows are built, from bare tables up to the item lines, summary, remittance
 * slip and company block of a business. The first tests fill a ReportTable by hand or ask for a
 * column order. The Rows fixture works on a temporary business folder: item lines go into an
 * invoice record in memory, settings into the Misc table. A builder then turns the invoice into
 * linked rows, and Cells flattens a row into strings to compare with literals or with Money, which
 * formats through the same profile. A setting has to be stored before the build that should see
 * it, and a later one changes the next build.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SampleBusiness.h"
#include "app/records/Countries.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "app/render/CompanyBlock.h"
#include "app/render/DocumentRows.h"
#include "app/render/ItemColumns.h"
#include "app/render/ReportTable.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"
#include "support/ReportRows.h"

namespace {

// Follows the row's linked cells in column order and copies their texts, so the result stays valid
// after the table's rows are freed. The row must not be null.
std::vector<std::string> Cells(const ReportRow* row) {
    std::vector<std::string> out;
    for (const ReportCell* cell = row->cells; cell; cell = cell->next) out.push_back(cell->text.GetText());
    return out;
}

// Copies the kinds up to and including the end mark, which is why the expected lists finish with
// 9. The bound on i stops the walk when no end mark was written.
std::vector<int> Kinds(const int* kinds) {
    std::vector<int> out;
    for (int i = 0; i < kMaxPrintedKinds; i++) {
        out.push_back(kinds[i]);
        if (kinds[i] == kColumnEnd) break;
    }
    return out;
}

TEST(ReportTable, RowsCellsAndSortText) {
    ReportTable table;
    // The sort column counts from 0, so row a takes its sort text from "beta", its second cell.
    table.sortColumn = 1;
    ReportRow* a = ReportAddRow(table, 3, kRowNormal, 0, 0, false, "x", "beta", "z");
    // A row made with no cells has nothing in the sort column yet, so its sort text starts empty
    // rather than null.
    ReportRow* b = ReportAddRow(table, 0, kRowTotal, 1, 2, true);
    EXPECT_STREQ(a->sortText, "beta");
    EXPECT_EQ(a->table, &table);
    EXPECT_STREQ(b->sortText, "");
    EXPECT_EQ(ReportCellCount(b), 0);
    // Cells appended one by one take the sort text when they reach the sort column.
    ReportRowAddCell(b, "first");
    EXPECT_STREQ(b->sortText, "");
    // A null text becomes an empty cell and still takes its place. It lands in column 1, the sort
    // column, so the sort text stays empty and "third" in column 2 does not replace it.
    ReportRowAddCell(b, nullptr);
    ReportRowAddCell(b, "third");
    EXPECT_STREQ(b->sortText, "");
    EXPECT_EQ(Cells(b), (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(testsupport::RowAt(table, 1), b);
    EXPECT_EQ(b->indentBefore, 1);
    EXPECT_EQ(b->padAfter, 2);
    EXPECT_TRUE(b->underlineLastColumn);
    // Row a has cells 0 to 2. Asking for a cell past the last one gives an empty text, not null.
    EXPECT_STREQ(ReportCellText(a, 5), "");
    EXPECT_EQ(testsupport::RowCount(table), 2);
    // Freeing the rows leaves the table usable, as the row added below shows. Rows a and b are
    // gone from here on, so nothing may read them.
    ReportFreeRows(table);
    EXPECT_EQ(table.rows, nullptr);
    // Without a sort column every row keeps an empty sort text.
    table.sortColumn = -1;
    EXPECT_STREQ(ReportAddRow(table, 1, kRowNormal, 0, 0, false, "a")->sortText, "");
    EXPECT_EQ(ReportColumnCount(kSummaryColumns), 2);
    EXPECT_EQ(ReportColumnCount(kRemittanceSlipColumns), 2);
}

// A row made in one piece takes more cells later, and a row of more cells than one
// piece is made for still keeps every text, empty cells and the sort text in place.
TEST(ReportTable, WideRowsAndCellsAppendedLater) {
    ReportTable table;
    // Column 18 lies past the four cells of the narrow row and inside the twenty of the wide one,
    // so only the wide row gets a sort text.
    table.sortColumn = 18;
    ReportRow* narrow = ReportAddRow(table, 3, kRowNormal, 0, 0, false, "a", nullptr, "c");
    ReportRowAddCell(narrow, "d");
    EXPECT_EQ(Cells(narrow), (std::vector<std::string>{"a", "", "c", "d"}));
    std::vector<std::string> texts;
    std::vector<const char*> list;
    // Every fifth text is empty, at 0, 5, 10 and 15, which puts gaps between filled cells; text 18
    // is "cell18".
    for (int i = 0; i < 20; i++) texts.push_back(i % 5 ? "cell" + std::to_string(i) : "");
    // The list points into the strings of texts, so it is filled only once texts is complete. A
    // later push_back could move the strings and leave the pointers dangling.
    for (const std::string& t : texts) list.push_back(t.c_str());
    ReportRow* wide = ReportAddRowTexts(table, 20, kRowNormal, 0, 0, false, list.data());
    EXPECT_EQ(Cells(wide), texts);
    EXPECT_STREQ(wide->sortText, "cell18");
    EXPECT_EQ(testsupport::RowAt(table, 1), wide);
}

// Rows, cells and texts share the table's storage: many rows spill over several blocks,
// a text larger than any block still comes whole, and a table emptied and filled again
// keeps none of the old texts.
TEST(ReportTable, StorageHoldsEveryTextAcrossBlocksAndRefills) {
    ReportTable table;
    table.sortColumn = 0;
    // 600 KiB in one text; it goes into row 7000 of each round, with thousands of small rows
    // before and after it.
    const std::string huge(600 * 1024, 'h');
    // The round number starts each key, so a text left over from round 0 would show up as a
    // mismatch in round 1.
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < 20000; i++) {
            std::string key = std::to_string(round) + "-" + std::to_string(i);
            // The key string dies at the end of this pass, so the comparison below holds only if
            // the table keeps its own copy of the text.
            ReportAddRow(table, 2, kRowNormal, 0, 0, false, key.c_str(), i == 7000 ? huge.c_str() : "v");
        }
        // Rows are linked in the order they were added, so counting along the list rebuilds the
        // key that each row must hold. The final count also catches a list that is cut short.
        int i = 0;
        for (const ReportRow* row = table.rows; row; row = row->next, i++) {
            std::string key = std::to_string(round) + "-" + std::to_string(i);
            // ASSERT ends the test at the first wrong row; EXPECT could report the same fault
            // thousands of times.
            ASSERT_STREQ(row->sortText, key.c_str());
            ASSERT_EQ(Cells(row), (std::vector<std::string>{key, i == 7000 ? huge : "v"}));
        }
        EXPECT_EQ(i, 20000);
        ReportFreeRows(table);
        EXPECT_EQ(testsupport::RowCount(table), 0);
    }
}

TEST(ColumnOrder, PreferencesAndFlags) {
    testsupport::ScopedUserHome home;
    int kinds[kMaxPrintedKinds];
    // With no column setting stored yet, this is the default order. The returned count leaves out
    // the end mark: ten entries are written and 9 comes back.
    EXPECT_EQ(GetPrintedColumnOrder(kinds, true, true, true, true, true, true), 9);
    EXPECT_EQ(Kinds(kinds), (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 6, 8, 9}));
    // With only the third and fifth flags on, kinds 1, 4, 5 and 6 drop out and the others keep
    // their order, giving five kinds and the end mark.
    EXPECT_EQ(GetPrintedColumnOrder(kinds, false, false, true, false, true, false), 5);
    EXPECT_EQ(Kinds(kinds), (std::vector<int>{0, 2, 3, 7, 8, 9}));

    // Each case gives the seven stored codes and the kinds they turn into. The codes are not the
    // kinds themselves: code "6" gives kind 8, and code "5" gives the three kinds 5, 7 and 6, so
    // seven codes can fill nine columns.
    struct Case {
        const char* codes[7];
        std::vector<int> kinds;
    } cases[] = {
        // The user's order: total first, tax block before the description.
        {{"6", "0", "5", "2", "1", "3", "4"}, {8, 0, 5, 7, 6, 2, 1, 3, 4, 9}},
        // Damaged preferences: repeats, out-of-range and text codes emit nothing more.
        {{"5", "5", "5", "5", "5", "5", "5"}, {5, 7, 6, 9}},
        {{"99", "-1", "abc", "6", "6", "2", "0"}, {0, 8, 2, 9}},
    };
    for (const Case& c : cases) {
        // All seven keys are written for every case, so no code from the case before remains.
        for (int i = 0; i < 7; i++) {
            char key[32];
            snprintf(key, sizeof key, "ColumnHeader%d", i);
            ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "InvoiceOption", key, c.codes[i]));
        }
        int n = GetPrintedColumnOrder(kinds, true, true, true, true, true, true);
        EXPECT_EQ(Kinds(kinds), c.kinds) << c.codes[0];
        EXPECT_EQ(n, int(c.kinds.size()) - 1);
    }
}

// Each test gets a new profile on its own temporary folder, with a dollar currency of two
// decimals, so an amount of 1050 prints as $10.50. The misc and invoices tables open on the
// profile's data folder, so what a test writes through them is what the builders find.
class Rows : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to come first, because it fills in profile.dataFolder, which both OpenFolder
        // calls below use.
        testsupport::OpenBusinessFolder(profile, business.Path());
        testsupport::SetCurrency(profile, "$", 2);
        misc.OpenFolder(profile.dataFolder, "Misc");
        invoices.OpenFolder(profile.dataFolder, "Invoices");
    }
    // The folder path is cached outside the fixture, so it is dropped here and cannot carry over
    // into a test that does not open a business itself.
    void TearDown() override { LSharedFolderPathCachedReset(); }

    // Fills item line n, counted from 1, in memory only. The unit value is a whole number with the
    // given count of decimals, so 12345 with 4 digits means 1.2345; the discount is a percentage.
    void Line(int n, const char* code, double qty, int64_t unit, int digits, double discount,
              const char* description = "") {
        char key[64];
        LRecord& r = invoice.record;
        // The count only grows, so rewriting an earlier line does not cut off the later ones.
        if (r.GetInt("ItemCount", 0) < n) r.SetInt("ItemCount", n);
        snprintf(key, sizeof key, "Item%dCode", n);
        r.SetString(key, code);
        snprintf(key, sizeof key, "Item%dQty", n);
        r.SetDouble(key, qty);
        snprintf(key, sizeof key, "Item%dUnitValue", n);
        r.SetInt64(key, unit);
        snprintf(key, sizeof key, "Item%dUnitValueDigits", n);
        r.SetInt(key, digits);
        snprintf(key, sizeof key, "Item%dDiscount", n);
        r.SetDouble(key, discount);
        snprintf(key, sizeof key, "Item%dDescription", n);
        r.SetString(key, description);
    }
    // Stores one value in the Misc record named id. The ASSERT leaves only this helper: a failed
    // write is reported, but the calling test goes on.
    void Setting(const char* id, const char* key, const char* value) {
        LRecord r;
        misc.BindRecord(r, id);
        r.SetString(key, value);
        ASSERT_TRUE(misc.WriteRecord(r));
    }
    // Formats an expected amount with the profile's own currency. Unit prices and line totals end
    // in a space, so their checks pass " " as the suffix; tax and summary amounts have none.
    std::string Money(int64_t amount, const char* suffix = "") {
        char out[260];
        profile.currencyFormat.FormatAmount(amount, out, suffix, false);
        return out;
    }

    // Members are destroyed in reverse order, so the invoice, the tables and the profile go before
    // the folder and the home they work in.
    testsupport::ScopedUserHome home;
    testsupport::TempDir business;
    LProfile profile;
    LRecordTable misc, invoices;
    LInvoiceRecord invoice;
};

TEST_F(Rows, ColumnTitlesFromSettingsAndSets) {
    Setting("Invoice", "TotalColumnTitle", "金額合計");
    // Results are indexed by position in this list, not by kind: columns[2] is kind 2 only because
    // that kind stands third, and columns[4] is kind 8. The 9 ends the list.
    const int kinds[] = {0, 4, 2, 6, 8, 9};
    ReportColumn columns[kMaxPrintedKinds] = {};
    // All three calls below fill this one buffer, so each set of columns is checked before the
    // next call can overwrite its texts.
    char titles[kMaxPrintedKinds][260];
    GetItemColumnTitles(columns, titles, kinds, &profile, false);
    EXPECT_EQ(ReportColumnCount(columns), 5);
    EXPECT_STREQ(columns[0].title, "数量");
    EXPECT_EQ(columns[0].width, 4);
    EXPECT_EQ(columns[0].alignment, 1);
    EXPECT_STREQ(columns[2].title, "品名");
    EXPECT_TRUE(columns[2].expandable);
    EXPECT_STREQ(columns[3].title, "税金%");
    EXPECT_STREQ(columns[4].title, "金額合計");
    EXPECT_EQ(columns[4].width, 14);

    ReportColumn small[kMaxPrintedKinds] = {};
    // The small receipt form blanks the headings of kinds 4 and 6, whose values go into rows of
    // their own under the item. The total narrows from 14 to 9 but keeps its stored title.
    GetItemColumnTitles(small, titles, kinds, &profile, true);
    EXPECT_EQ(ReportColumnCount(small), 5);  // blank headings do not end the list
    EXPECT_EQ(small[0].alignment, 2);
    EXPECT_STREQ(small[1].title, "");
    EXPECT_EQ(small[1].width, 0);
    EXPECT_EQ(small[2].width, 11);
    EXPECT_STREQ(small[3].title, "");
    EXPECT_STREQ(small[4].title, "金額合計");
    EXPECT_EQ(small[4].width, 9);

    const int refund[] = {2, 3, 8, 9};
    ReportColumn receipt[kMaxPrintedKinds] = {};
    // Here the total is headed 返金 in spite of the stored TotalColumnTitle. A null title ends the
    // columns, which is how an empty title can still count as a column.
    SetupReceiptColumns(receipt, titles, refund, false);
    EXPECT_STREQ(receipt[0].title, "品名");
    EXPECT_STREQ(receipt[1].title, "金額");
    EXPECT_STREQ(receipt[2].title, "返金");
    EXPECT_EQ(receipt[3].title, nullptr);
}

TEST_F(Rows, LineTotalsWithDiscountsAndDigits) {
    Line(1, "A", 2, 1050, 2, 10);     // discounted line
    Line(2, "割引", 1, -500, 2, 10);  // a discount line keeps its full value
    Line(3, "B", 3, 12345, 4, 0);     // 3 x 1.2345 = 3.7035 -> 3.70
    Line(4, "C", 1, 12355, 4, 0);     // 1.2355 rounds half up to 1.24
    Line(5, "D", 2, 7, 0, 0);         // fewer decimals than the currency: 14.00
    Line(6, "E", 1, 999, -1, 0);      // -1: the currency's decimals
    struct Case {
        int line;
        bool discount;
        int64_t total;
    } cases[] = {{0, true, 1890}, {0, false, 2100}, {1, true, -500}, {2, true, 370},
                 {3, true, 124},  {4, true, 1400},  {5, true, 999}};
    for (const Case& c : cases)
        EXPECT_EQ(ItemRowLineTotal(invoice, c.line, 2, c.discount), c.total) << c.line << c.discount;

    // The two lists differ only in kind 4, the discount column. Where it is printed the line total
    // is the discounted 1890; without it the total is the full 2100, so quantity times price
    // matches what the reader sees.
    const int withDiscount[] = {0, 2, 3, 4, 8, 9};
    const int withoutDiscount[] = {0, 2, 3, 8, 9};
    ReportTable a, b;
    BuildItemRows(a, invoice, withDiscount, &profile, false);
    BuildItemRows(b, invoice, withoutDiscount, &profile, false);
    ASSERT_EQ(testsupport::RowCount(a), 6);
    std::vector<std::string> first = Cells(a.rows);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0], "2");
    EXPECT_EQ(first[2], "$10.50 ");
    EXPECT_EQ(first[3], "10%");
    EXPECT_EQ(first[4], Money(1890, " "));
    // Without the discount column the total moves up to index 3.
    EXPECT_EQ(Cells(b.rows)[3], Money(2100, " "));
    EXPECT_EQ(Cells(testsupport::RowAt(a, 1))[4], Money(-500, " "));
    // The unit price keeps its own four decimals, while the line total is rounded to the
    // currency's two.
    EXPECT_EQ(Cells(testsupport::RowAt(a, 2))[2], "$1.2345 ");
    EXPECT_EQ(a.rows->style, kRowNormal);
}

TEST_F(Rows, TextLinesAndTaxCells) {
    Setting("Invoice", "DisplayCombinedTaxSeparately", "1");
    invoice.record.SetString("DefaultTaxName", "消費税");
    // A line with no code, quantity or value is plain text: its number cells stay empty instead of
    // showing zeros, and the line break in the description is kept.
    Line(1, "", 0, 0, 2, 0, "送料について\n別途ご相談");
    Line(2, "X", 1, 1000, 2, 0, "品物");
    // The first two numbers are the two rates. A second rate of zero is not printed, so this line
    // shows "10%" and not "10%, 0%".
    invoice.record.SetString("Item2TaxRate", "10.000000/0.000000/0");
    invoice.record.SetString("Item2VATAmount", "100");
    Line(3, "Y", 1, 1000, 2, 0);
    invoice.record.SetString("Item3TaxName", "州税");
    invoice.record.SetString("Item3TaxRate", "5.000000/2.500000/0");
    invoice.record.SetString("Item3VATPercentage", "");
    // Kind 7 stands before 6, so the cells at 4, 5 and 6 are the tax name, the tax amount and the
    // rate.
    const int kinds[] = {0, 1, 2, 3, 5, 7, 6, 8, 9};
    ReportTable table;
    BuildItemRows(table, invoice, kinds, &profile, false);
    ASSERT_EQ(testsupport::RowCount(table), 3);
    EXPECT_EQ(Cells(table.rows),
              (std::vector<std::string>{"", "", "送料について\n別途ご相談", "", "", "", "", ""}));
    std::vector<std::string> taxed = Cells(testsupport::RowAt(table, 1));
    EXPECT_EQ(taxed[4], "消費税");  // the default tax name stands for "デフォルト"
    EXPECT_EQ(taxed[5], Money(100));
    EXPECT_EQ(taxed[6], "10%");
    std::vector<std::string> two = Cells(testsupport::RowAt(table, 2));
    EXPECT_EQ(two[4], "州税");
    EXPECT_EQ(two[6], "5%, 2.5%");

    // The setting is read again at each build, so the same invoice now gives one summed rate: 5 +
    // 2.5 = 7.5.
    Setting("Invoice", "DisplayCombinedTaxSeparately", "0");
    ReportTable combined;
    BuildItemRows(combined, invoice, kinds, &profile, false);
    EXPECT_EQ(Cells(testsupport::RowAt(combined, 2))[6], "7.5%");
}

// A returned line's tax is stored negative ("-100"): it prints negative, so the tax
// column adds up to the document's tax (here 0); separators a stored file may hold are
// read past as before.
TEST_F(Rows, LineTaxesKeepTheirSign) {
    struct Case {
        const char* stored;
        int64_t printed;
    } const cases[] = {{"-100", -100}, {"100", 100}, {"1,234", 1234}, {"-1,234", -1234}, {"(50)", -50}, {"", 0}};
    int n = 0;
    for (const Case& c : cases) {
        Line(++n, "X", n == 1 ? -1 : 1, 1000, 2, 0);
        invoice.record.SetString(("Item" + std::to_string(n) + "VATAmount").c_str(), c.stored);
        // The tax is looked up by a line index from 0, while the record keys count from 1. Group
        // commas are skipped, parentheses mean a negative amount, and an empty value gives 0.
        EXPECT_EQ(ItemRowTaxAmount(invoice, n - 1), c.printed) << c.stored;
    }
    const int kinds[] = {kColumnQuantity, kColumnDescription, kColumnTaxAmount, kColumnEnd};
    ReportTable table;
    BuildItemRows(table, invoice, kinds, &profile, false);
    ASSERT_EQ(testsupport::RowCount(table), int(std::size(cases)));
    EXPECT_EQ(Cells(table.rows)[2], Money(-100));
    EXPECT_EQ(Cells(testsupport::RowAt(table, 1))[2], Money(100));
}

TEST_F(Rows, SmallReceiptSubRows) {
    Line(1, "A", 1, 1000, 2, 5);
    invoice.record.SetString("Item1TaxName", "消費税");
    invoice.record.SetString("Item1VATPercentage", "8%");
    Line(2, "B", 1, 500, 2, 0);
    invoice.record.SetString("Item2TaxName", "非課税");
    invoice.record.SetString("Item2VATPercentage", "0%");
    // Kinds 4, 5 and 6 get no cell in the item's own row on a small receipt. That row has
    // quantity, description and total, and each of the three becomes a two-cell row below it.
    const int kinds[] = {0, 2, 4, 5, 6, 8, 9};
    ReportTable table;
    BuildItemRows(table, invoice, kinds, &profile, true);
    std::vector<std::vector<std::string>> rows;
    for (const ReportRow* row = table.rows; row; row = row->next) rows.push_back(Cells(row));
    // The first total is 1000 less 5 % = 950. A discount of zero still gets its row, unlike a tax
    // rate of zero. Comparing the whole list also catches an extra or misplaced row.
    std::vector<std::vector<std::string>> expected = {
        {"1", "", Money(950, " ")},  {"", "5% 割引"}, {"", "消費税"}, {"", "8% 税金"},
        {"1", "", Money(500, " ")},  {"", "0% 割引"}, {"", "非課税"},  // no rate row for "0%"
    };
    EXPECT_EQ(rows, expected);
}

// A small receipt prints no discount column: its lines take their discounts off only
// where the business applies them, so they add up as the invoice's 小計 does.
TEST_F(Rows, SmallReceiptLinesFollowTheBusinessDiscounts) {
    Line(1, "A", 1, 1000, 2, 5);
    const int kinds[] = {0, 2, 8, 9};
    // With the setting at "1" the 5 % discount is ignored and the line stays at 1000; at "0" it is
    // taken off, giving 950.
    for (const char* hidden : {"1", "0"}) {
        Setting("Options", "DontShowDiscountColumn", hidden);
        ReportTable table;
        BuildItemRows(table, invoice, kinds, &profile, true);
        EXPECT_EQ(Cells(table.rows).back(), Money(*hidden == '1' ? 1000 : 950, " ")) << hidden;
    }
}

TEST_F(Rows, SummaryPaidInFullAndUnpaid) {
    Setting("Invoice", "BalanceTitle", "残額");
    LRecord& r = invoice.record;
    invoices.BindRecord(r, "1042");
    r.SetInt64("RecordDiscountAmount", 300);
    r.SetInt64("ShippingCosts", 500);
    r.SetInt("TaxAmountCount", 2);
    r.SetInt64("TaxAmount1", 800);
    r.SetString("TaxAmountName1", "消費税");
    r.SetInt64("TaxAmount2", 0);
    r.SetString("TaxAmountName2", "地方税");
    r.SetInt64("Total", 10300);
    r.SetInt64("AmountPaid", 0);
    ASSERT_TRUE(invoices.WriteRecord(r));

    ReportTable unpaid;
    BuildInvoiceSummaryRows(unpaid, invoice, &profile, true);
    EXPECT_EQ(unpaid.columns, kSummaryColumns);
    // The subtotal is the total less tax and shipping: 10300 - 800 - 500 = 9000. The discount is
    // listed above it but not taken off again, and 地方税 has no row because its amount is 0. With
    // nothing paid, the balance equals the total.
    std::vector<std::vector<std::string>> expected = {
        {"割引", Money(-300)}, {"小計", Money(9000)}, {"送料", Money(500)}, {"消費税", Money(800)},
        {"合計", Money(10300)}, {"残額", Money(10300)},
    };
    std::vector<std::vector<std::string>> rows;
    for (const ReportRow* row = unpaid.rows; row; row = row->next) rows.push_back(Cells(row));
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(testsupport::RowAt(unpaid, 4)->style, kRowTotal);
    EXPECT_EQ(testsupport::RowAt(unpaid, 1)->style, kRowNormal);

    // Once the whole total is paid, the balance row gives way to 入金済み with the paid amount, so
    // there are still six rows.
    r.SetInt64("AmountPaid", 10300);
    ASSERT_TRUE(invoices.WriteRecord(r));
    ReportTable paid;
    BuildInvoiceSummaryRows(paid, invoice, &profile, true);
    rows.clear();
    for (const ReportRow* row = paid.rows; row; row = row->next) rows.push_back(Cells(row));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4], (std::vector<std::string>{"合計", Money(10300)}));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"入金済み", Money(10300)}));

    // No tax and no shipping: no subtotal row.
    LInvoiceRecord plain;
    plain.record.SetInt("TaxAmountCount", 0);
    plain.record.SetInt64("Total", 700);
    ReportTable small;
    BuildInvoiceSummaryRows(small, plain, &profile, false);
    ASSERT_EQ(testsupport::RowCount(small), 1);
    EXPECT_EQ(Cells(small.rows), (std::vector<std::string>{"合計", Money(700)}));

    // A zero-rated tax row of its own name is listed at 0 and brings the subtotal.
    Setting("Tax", "TaxSystem", "1");
    Setting("Tax", "TaxName1", "非課税");
    Setting("Tax", "ZeroRate1", "1");
    // Neither tax has an amount, so both count as 0. Only 非課税, marked as zero-rated in the Tax
    // record, is listed; 消費税 is left out. The subtotal is 700 - 0 = 700.
    plain.record.SetInt("TaxAmountCount", 2);
    plain.record.SetString("TaxAmountName1", "非課税");
    plain.record.SetString("TaxAmountName2", "消費税");
    ReportTable zero;
    BuildInvoiceSummaryRows(zero, plain, &profile, false);
    rows.clear();
    for (const ReportRow* row = zero.rows; row; row = row->next) rows.push_back(Cells(row));
    // The result depends on the country of the machine's locale, so the rows are compared only
    // where this condition holds.
    if (LocaleCountryOutsideUsHk()) {
        expected = {{"小計", Money(700)}, {"非課税", Money(0)}, {"合計", Money(700)}};
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(Rows, RemittanceSlip) {
    LRecord& r = invoice.record;
    invoices.BindRecord(r, "1042");
    // The amount enclosed is what is still owed: 5000 - 1500 = 3500.
    r.SetInt64("Total", 5000);
    r.SetInt64("AmountPaid", 1500);
    r.SetString("Customer", "山田商店");
    r.SetString("Date", "2024-03-05");
    ASSERT_TRUE(invoices.WriteRecord(r));
    // These two are handed over in memory and are not read from Misc. Only the date title is set;
    // the other captions are the built-in ones.
    LRecord settings, options;
    settings.SetString("InvoiceDateTitle", "発行日：");
    ReportTable slip;
    BuildRemittanceSlipRows(slip, invoice, settings, options, &profile);
    EXPECT_EQ(slip.columns, kRemittanceSlipColumns);
    ASSERT_EQ(testsupport::RowCount(slip), 4);
    EXPECT_EQ(Cells(slip.rows), (std::vector<std::string>{"請求書番号：", "1042"}));
    EXPECT_EQ(Cells(testsupport::RowAt(slip, 1)), (std::vector<std::string>{"お客様名：", "山田商店"}));
    std::vector<std::string> date = Cells(testsupport::RowAt(slip, 2));
    EXPECT_EQ(date[0], "発行日：");
    // Only the year is looked for, so the check does not depend on the date format.
    EXPECT_NE(date[1].find("2024"), std::string::npos);
    EXPECT_EQ(Cells(testsupport::RowAt(slip, 3)), (std::vector<std::string>{"同封金額：", Money(3500)}));
    for (const ReportRow* row = slip.rows; row; row = row->next) EXPECT_EQ(row->style, kRowLarger);

    LInvoiceRecord draft;
    // A draft shows [下書き] in place of a number. Its missing date leaves an empty cell, but the
    // date row stays at index 2.
    draft.record.SetBool("IsDraft", true);
    ReportTable empty;
    BuildRemittanceSlipRows(empty, draft, settings, options, &profile);
    EXPECT_EQ(Cells(empty.rows)[1], "[下書き]");
    EXPECT_EQ(Cells(testsupport::RowAt(empty, 2))[1], "");
}

TEST_F(Rows, CompanyBlock) {
    LRecord company;
    misc.BindRecord(company, "Company");
    company.SetString("Name", "オルバンタ株式会社");
    company.SetString("Address", "東京都\n千代田区");
    ASSERT_TRUE(misc.WriteRecord(company));
    // The arrays start uninitialized, so the checks for "" also prove that ReadCompanyBlock ends
    // each of them even when the company has no such value.
    char name[260], number[260], logo[260];
    LStringLongTemplate<char> address, contact;
    ReadCompanyBlock(&profile, name, number, address, contact, logo);
    EXPECT_STREQ(name, "オルバンタ株式会社");
    EXPECT_STREQ(number, "");
    EXPECT_STREQ(address.GetText(), "東京都\n千代田区");
    EXPECT_STREQ(contact.GetText(), "");
    EXPECT_STREQ(logo, "");
}

}  // namespace
