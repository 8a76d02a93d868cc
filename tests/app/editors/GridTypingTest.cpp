// Amounts typed into the invoice editor's grid with real keys (and an input method's
// full-width characters).
#include <gtest/gtest.h>

#include "InvoiceTestSupport.h"
#include "app/records/MoneyRange.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 30000;

}  // namespace

TEST(GridTyping, TypedAmountsAreRefusedUnlessTheyRead) {
    Business b(0);
    b.ThreeTaxes();
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        LItemGrid& grid = e->grid;
        AddTypedLine(grid, "作業", "消費税", "1000");
        // The bubble of a business without customers comes first.
        ASSERT_TRUE(PumpUntil([&] { return e->IsBubbleTipShown(); }, kWaitMs));
        e->HideToolTip();
        char range[260];
        MoneyRangeMessage("金額", range);
        const char* kNotAPrice = "「品目単価」は数字でなければなりません";
        struct Case {
            int column;
            const char* typed;
            const char* tip;  // null: taken
            const char* price;
            const char* total;
        } cases[] = {
            {kGridUnitPrice, "abc", kNotAPrice, "1000", "¥1,000 "},
            {kGridUnitPrice, "12a0", kNotAPrice, "1000", "¥1,000 "},
            {kGridUnitPrice, "1.5", kNotAPrice, "1000", "¥1,000 "},  // yen has no decimals
            // The yen as a Japanese keyboard types it: read, with no word of another currency.
            {kGridUnitPrice, "￥１，５００", nullptr, "¥1,500 ", "¥1,500 "},
            {kGridUnitPrice, "1,500円", nullptr, "¥1,500 ", "¥1,500 "},
            {kGridUnitPrice, "1,50円", kNotAPrice, "¥1,500 ", "¥1,500 "},
            {kGridUnitPrice, "999999999999", nullptr, "¥999,999,999,999 ", "¥999,999,999,999 "},
            {kGridQuantity, "999999999999", range, "¥999,999,999,999 ", "¥999,999,999,999 "},
            {kGridQuantity, "11", range, "¥999,999,999,999 ", "¥999,999,999,999 "},  // just beyond 10^13
            {kGridUnitPrice, "1200", nullptr, "¥1,200 ", "¥1,200 "},
            {kGridQuantity, "3", nullptr, "¥1,200 ", "¥3,600 "},
        };
        for (const Case& c : cases) {
            grid.HideToolTip();
            ASSERT_TRUE(TypeIntoCellByKeys(e, 0, c.column, c.typed)) << c.typed;
            PumpUntilIdle();
            if (c.tip) {
                EXPECT_TRUE(grid.IsBubbleTipShown()) << c.typed;
                EXPECT_EQ(TipText(&grid), c.tip) << c.typed;
            } else {
                EXPECT_FALSE(grid.IsBubbleTipShown()) << c.typed;
            }
            EXPECT_EQ(Cell(grid, 0, kGridUnitPrice), c.price) << c.typed;
            EXPECT_EQ(Cell(grid, 0, kGridTotal), c.total) << c.typed;
        }
        EXPECT_EQ(e->Total(), "合計： ¥3,960");
    });
    // A currency with decimals takes them in a price.
    Business dollars(2);
    TestInvoice second(dollars);
    second.Run([&](TestInvoice* e) {
        AddTypedLine(e->grid, "作業", "無し", "1");
        ASSERT_TRUE(TypeIntoCellByKeys(e, 0, kGridUnitPrice, "1.5"));
        EXPECT_EQ(Cell(e->grid, 0, kGridUnitPrice), "$1.50 ");
    });
}
