// The routines every document editor runs on its grid: a document loaded and stored
// back, the checks of the lines before recording, and the grid's keys.
#include <gtest/gtest.h>

#include <string>

#include "InvoiceTestSupport.h"
#include "app/editors/EditorRoutines.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/LDocumentRecord.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LKey.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Upper bound in milliseconds for waiting on the focus. PumpUntil gets it together with a
// condition, so it is a limit and not a fixed delay.
constexpr int kWaitMs = 30000;

// Reads with an empty default into a fixed 260-character buffer, so a field that is absent
// compares as "", just like an empty one.
std::string Value(LRecord& r, const char* key) {
    char text[260];
    r.GetString(key, "", text);
    return text;
}

}  // namespace

// Takes five stored lines through load, edit and store. Record fields count lines from 1 and grid
// rows from 0, so Item2 is row 1. Storing moves the discount line to the end, which renumbers the
// lines after it; the checks after StoreGridInDocument therefore use other numbers than the ones
// before it.
TEST(EditorRoutines, ADocumentLoadedAndStoredBack) {
    Business b(2);
    b.ThreeTaxes();
    b.ShowDiscounts();
    LRecordTable invoices;
    invoices.OpenFolder(b.profile.dataFolder, "Invoices");
    LInvoiceRecord stored;
    invoices.OpenOrCreateRecord(stored.record, "10000");
    // A unit value is a whole number plus its count of decimals: 12300 with 4 digits is 1.23, and
    // -300 with 2 is -3.00. TaxRate 0 comes out as the default tax, 1 as no tax, and 2 as the
    // first tax of the settings. Item5 carries its own tax name and rates instead of such a
    // number.
    const char* values[][2] = {
        {"ItemCount", "5"},
        {"Item1Code", "PEN"},     {"Item1Description", "ボールペン"}, {"Item1Qty", "2"},
        {"Item1UnitValue", "12300"}, {"Item1UnitValueDigits", "4"}, {"Item1TaxRate", "2"},
        {"Item2Code", "割引"},    {"Item2Description", "割引"}, {"Item2Qty", "1"},
        {"Item2UnitValue", "-300"}, {"Item2UnitValueDigits", "2"}, {"Item2Discount", "10"},
        {"Item2TaxRate", "1"},
        {"Item3Description", "作業"}, {"Item3Qty", "0"}, {"Item3UnitValue", "50000"},
        {"Item3UnitValueDigits", "2"}, {"Item3TaxRate", "0"},
        {"Item4Description", "試供品"}, {"Item4Qty", "1"}, {"Item4UnitValue", "12345"},
        {"Item4UnitValueDigits", "4"}, {"Item4TaxRate", "1"},
        {"Item5Description", "旧税率"}, {"Item5Qty", "1"}, {"Item5UnitValue", "1000"},
        {"Item5UnitValueDigits", "2"}, {"Item5TaxName", "消費税"}, {"Item5TaxRate", "8.000000/0.000000/0"},
        {"FixedPercentageDiscountItem", "2"},
    };
    for (auto& v : values) stored.record.SetString(v[0], v[1]);
    // The test body opens this record again from its table, so the fields have to be written out
    // first.
    ASSERT_TRUE(stored.record.Flush());

    TestInvoice w(b);
    // An ASSERT that fails in here returns from the lambda only, not from the test function.
    w.Run([&](TestInvoice* e) {
        LItemGrid& grid = e->grid;
        LInvoiceRecord document;
        ASSERT_TRUE(invoices.OpenRecord(document.record, "10000"));
        LoadGridFromDocument(grid, document);
        ASSERT_EQ(grid.GetItemCount(), 5);
        EXPECT_EQ(grid.GetRowCount(), 5);
        EXPECT_EQ(Cell(grid, 0, kGridTax), "消費税");
        EXPECT_EQ(Cell(grid, 0, kGridUnitPrice), "$1.23 ");
        EXPECT_EQ(Cell(grid, 3, kGridUnitPrice), "$1.2345 ");
        EXPECT_EQ(Cell(grid, 3, kGridTax), "なし");
        EXPECT_EQ(Cell(grid, 2, kGridTax), "消費税");
        // The record's "2" counts from 1, the grid's answer from 0.
        EXPECT_EQ(grid.GetFixedPercentageDiscountItem(), 1);

        // The line of no tax adds nothing to the taxes in use, as the totals gather them
        // from the grid's lines.
        LRecord tax;
        LRecordTable misc;
        misc.OpenFolder(b.profile.dataFolder, "Misc");
        misc.OpenRecord(tax, "Tax");
        LTaxTables tables;
        // The taxes are gathered twice, from the record that SyncRecord gives and then from the
        // grid itself by CollectGridTaxes. The comparison of counts at the end holds the two ways
        // together.
        DocumentBuildTaxList(tax, grid.SyncRecord(), tables, 1, false, nullptr);
        EXPECT_TRUE(tables.rates.Find("消費税"));
        EXPECT_FALSE(tables.rates.Find("なし"));
        LTaxTables gathered;
        CollectGridTaxes(b.profile, tax, grid, gathered, 1, false, nullptr);
        EXPECT_TRUE(gathered.rates.Find("消費税"));
        EXPECT_FALSE(gathered.rates.Find("なし"));
        EXPECT_EQ(gathered.rates.Count(), tables.rates.Count());

        // A typed quantity 0 with a price.
        grid.ListSetItemText(kGridListId, 2, kGridQuantity, "0");
        // Row 2 is 作業, stored as Item3 with quantity 0. Once the discount line has left row 1, it
        // is Item2 in the stored result and row 1 in the grid.
        grid.ListSetItemText(kGridListId, 2, kGridUnitPrice, "$500.00 ");

        // Stored back: in memory only, the discount line last.
        char before[260];
        invoices.GetRecordPath(before, "10000");
        LInvoiceRecord out;
        invoices.OpenRecord(out.record, "10000");
        // Changes both sides: the record gets the lines and the grid is reordered to match. The
        // order becomes PEN, 作業, 試供品, 旧税率, 割引.
        StoreGridInDocument(grid, out, 1);
        LRecord onDisk;
        invoices.OpenRecord(onDisk, "10000");
        // On disk the fifth line is still 旧税率 with its own tax name. Had the store saved, the
        // discount line's 無し would be here.
        EXPECT_EQ(Value(onDisk, "Item5TaxName"), "消費税") << "nothing saved by the store";
        EXPECT_EQ(Value(out.record, "ItemCount"), "5");
        EXPECT_EQ(Value(out.record, "Item5Code"), "割引");
        EXPECT_EQ(out.record.GetDouble("Item5Qty"), 1);
        // The record's word for no tax is 無し, while the grid shows なし for it.
        EXPECT_EQ(Value(out.record, "Item5TaxName"), "無し");
        EXPECT_EQ(out.GetFixedPercentageDiscountItem(), 4);
        EXPECT_EQ(grid.GetFixedPercentageDiscountItem(), 4);
        EXPECT_EQ(Cell(grid, 4, kGridCode), "割引");
        // 12300 at 4 digits is the 1.23 shown; 12345 keeps its digits.
        EXPECT_EQ(Value(out.record, "Item1UnitValue"), "123");
        EXPECT_EQ(Value(out.record, "Item1UnitValueDigits"), "2");
        // 試供品 was Item4 before the discount line moved behind it.
        EXPECT_EQ(Value(out.record, "Item3UnitValue"), "12345");
        EXPECT_EQ(Value(out.record, "Item3UnitValueDigits"), "4");
        // Quantity 0 with a price: 1, in the record and the grid.
        EXPECT_EQ(out.record.GetDouble("Item2Qty"), 1);
        EXPECT_EQ(Cell(grid, 1, kGridQuantity), "1");
        // The line with rates of its own keeps them.
        double rate = 0, second = 0;
        bool compound = false;
        // The index counts from 0, so 3 is 旧税率, now the fourth line. The -1 goes with a line that
        // has its own rates, and 8.0 comes from its text "8.000000/0.000000/0".
        EXPECT_EQ(DocumentGetItemTaxRate(out.record, 3, rate, second, compound), -1);
        EXPECT_DOUBLE_EQ(rate, 8.0);
    });
}

TEST(EditorRoutines, TheChecksBeforeRecording) {
    Business b(0);
    b.ThreeTaxes();
    b.Item("PEN", "ボールペン", "150", "3", "0");
    b.Put("Misc", "Options", "WarnAboutQty", "1");
    b.ShowDiscounts();
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        LItemGrid& grid = e->grid;
        // Kept in a variable of its own because the table below holds only a pointer to its
        // characters.
        std::string longCode(101, 'A');
        struct Case {
            const char* code;
            const char* description;
            const char* price;
            double quantity, discount;
            const char* message;  // null: passes
        } cases[] = {
            {longCode.c_str(), "長い", "100", 1, 0, "品目コードを短くしてください。"},
            {"", "返品", "100", -1, 0, "マイナスの品目数を入力することはできません。"},
            {"X1", "", "100", 1, 0, "品名を記入してください。"},
            {"", "値引き", "", 1, 10, "単価を記入してください。"},
            {"", "作業", "100", 1, 120, "品目割引は、0～100％でなければなりません。"},
            {"PEN", "ボールペン", "150", 6, 0, "品目数量が現在の在庫数より多くなっています。　\nPEN [ボールペン] 5.00残存個数"},
            {"PEN", "ボールペン", "150", 5, 0, nullptr},
            // Each cell in range, their product not: refused as on the web pages.
            {"", "巨大", "10,000,000,000", 1e9, 0, "金額は-10000000000000以上10000000000000以下でなければなりません。"},
            {"", "上限", "10,000,000,000,000", 1, 0, nullptr},
            // A discount line takes money off: priced above 0, however it got there, it
            // would charge it.
            {"割引", "割引", "1,500", 1, 0, "適切な値を入力してください。割引は負の値にする必要があります"},
            {"割引", "割引", "-1,500", 1, 0, nullptr},
        };
        // The quantity the document already held counts as available: 3 in stock plus 2 loaded
        // makes 5. That is why 6 pens are refused with 5.00 in the message and 5 pass.
        grid.SetLoadedQuantity("PEN", 2);
        // The cases sit on both sides of their limits. An amount of exactly 10,000,000,000,000
        // passes, while 10,000,000,000 times 1e9 is 1e19 and is refused though neither cell is.
        for (const Case& c : cases) {
            grid.DeleteAllListViewRows(kGridListId);
            // A tip left from the case before could otherwise be taken for this one's.
            e->HideToolTip();
            grid.AddLine(c.code, c.description, "消費税", c.price, c.quantity, c.discount);
            grid.AddLine("", "", "", "", 0, 0);  // an empty last line goes first
            bool passed = ValidateGridRows(grid);
            // Checked for refused lines too: the empty line is removed even when validation then
            // fails.
            EXPECT_EQ(grid.GetItemCount(), 1) << c.description;
            if (!c.message) {
                EXPECT_TRUE(passed) << c.description;
                continue;
            }
            EXPECT_FALSE(passed) << c.description;
            EXPECT_EQ(grid.GetBubbleTipControl(), kGridListId);
            EXPECT_EQ(TipText(&grid), c.message);
        }

        // Lines each in range whose sum is not.
        grid.DeleteAllListViewRows(kGridListId);
        e->HideToolTip();
        grid.AddLine("", "上限", "消費税", "10,000,000,000,000", 1, 0);
        grid.AddLine("", "もう一つ", "消費税", "1", 1, 0);
        // The first line passed alone in the table above; adding 1 takes the sum just past the
        // limit.
        EXPECT_FALSE(ValidateGridRows(grid));
        EXPECT_EQ(TipText(&grid), "金額は-10000000000000以上10000000000000以下でなければなりません。");

        // New codes become catalogue items when they have a description.
        grid.DeleteAllListViewRows(kGridListId);
        grid.AddLine("NEW1", "新品", "軽減税率", "250", 1, 0);
        grid.AddLine("NEW2", "", "消費税", "100", 1, 0);
        grid.AddLine("pen", "ボールペン", "消費税", "150", 1, 0);
        EXPECT_TRUE(CreateItemsFromGrid(grid));
        EXPECT_EQ(b.Get("Items", "NEW1", "Description"), "新品");
        EXPECT_EQ(b.Get("Items", "NEW1", "Value"), "250");
        // 軽減税率 is the second tax, and it is stored as 3 because 1 stands for no tax.
        EXPECT_EQ(b.Get("Items", "NEW1", "TaxRate"), "3");
        LRecordTable items;
        items.OpenFolder(b.profile.dataFolder, "Items");
        EXPECT_FALSE(items.RecordExists("NEW2")) << "no description, no item";
        // Depends on RecordExists telling "pen" from "PEN"; a lookup that ignored case would find
        // the existing item and fail this check.
        EXPECT_FALSE(items.RecordExists("pen")) << "PEN exists without regard to case";
    });
}

// HandleGridKey's result tells whether the grid took the key; false leaves it to others.
TEST(EditorRoutines, TheGridKeys) {
    Business b(0);
    b.ThreeTaxes();
    b.Item("PEN", "ボールペン", "150");
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        LItemGrid& grid = e->grid;
        // F2 without a selected line is not the grid's.
        EXPECT_FALSE(HandleGridKey(grid, LVirtualKey(0x78)));
        for (int i = 0; i < 2; i++) {
            grid.SetControlText(kGridQuickCodeId, "PEN");
            grid.SetDefaultControl(kGridQuickCodeId);
            // The focus arrives through the event loop, so the key is held back until the field
            // really has it.
            ASSERT_TRUE(PumpUntil([&] { return grid.HasFocus(kGridQuickCodeId); }, kWaitMs));
            EXPECT_TRUE(HandleGridKey(grid, kKeyReturn));
        }
        // Entering the same code again raises the quantity of the existing line. The total is 2 ×
        // 150 = 300 plus 10% tax, 330.
        ASSERT_EQ(grid.GetItemCount(), 1);
        EXPECT_EQ(Cell(grid, 0, kGridQuantity), "2");
        EXPECT_EQ(e->Total(), "合計： ¥330");
        // Command-D deletes the selected line after the question.
        grid.GetListView(kGridListId)->SelectOnlyRow(0, false);
        PumpUntilIdle();
        // Arranged before the key is sent, because the question comes up while HandleGridKey runs
        // and the row is expected to be gone when it returns.
        AnswerWhenShown(LCocoaCurrentMessageBox, [](GtkWindow* box) {
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
        });
        EXPECT_TRUE(HandleGridKey(grid, kGridDeleteKey));
        EXPECT_EQ(grid.GetItemCount(), 0);
    });
}
