// The discount dialog applied to the grid (a fixed amount, one percentage cut toward
// zero, a second percentage refused, per-line discounts) and the header menu of the
// columns with the column-order dialog, on real windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editors/ColumnTitles.h"
#include "app/editors/EditorRoutines.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/editors/LColumnOrderDialog.h"
#include "app/editors/LDiscountDialog.h"
#include "EditorTestSupport.h"
#include "InvoiceTestSupport.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/gui/LTextEntryDialog.h"
#include "tests/support/AwkwardDiscounts.h"
#include "tests/support/MoneyText.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 30000;

GtkWindow* DiscountWindow() {
    LDiscountDialog* d = LDiscountDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

GtkWindow* ColumnOrderWindow() {
    LColumnOrderDialog* d = LColumnOrderDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

// Applies a discount: mode 0 with amount text, 1 with percent, 2 per line.
void Discount(LItemGrid& grid, int mode, const char* value) {
    std::string text = value ? value : "";
    AnswerWhenShown(DiscountWindow, [mode, text](GtkWindow*) {
        LDiscountDialog* d = LDiscountDialog::Current();
        PumpUntilIdle();
        int radio = mode == 0 ? kDiscountFixedAmountId : mode == 1 ? kDiscountSameRateId : kDiscountPerLineId;
        ClickControl(d, radio);
        if (mode == 0) d->SetControlText(kDiscountAmountId, text.c_str());
        if (mode == 1) d->SetUpDownValue(kDiscountPercentId, atoi(text.c_str()));
        ClickControl(d, kCommandOK);
    });
    grid.ApplyDiscount();
}

// The grid's discount button, then in the dialog one rate for the whole document typed
// by keys into the emptied rate field, Tab, OK.
void ApplyRateByKeys(LItemGrid& grid, const std::string& percent) {
    AnswerWhenShown(DiscountWindow, [percent](GtkWindow*) {
        LDiscountDialog* d = LDiscountDialog::Current();
        PumpUntilIdle();
        ClickControl(d, kDiscountSameRateId);
        PumpUntilIdle();
        SendKey(d, GDK_KEY_Tab);
        SendKey(d, GDK_KEY_a, GDK_CONTROL_MASK);
        for (char digit : percent) SendKey(d, gdk_unicode_to_keyval(static_cast<unsigned char>(digit)));
        SendKey(d, GDK_KEY_Tab);
        PumpUntilIdle();
        ClickControl(d, kCommandOK);
    });
    ClickControl(&grid, kGridDiscountId);
}

std::vector<std::string> HeaderMenu(LItemGrid& grid, int column) {
    grid.FillHeaderPullDown(kGridListId, column, -1);
    std::vector<std::string> items;
    for (uint64_t i = 0; i < grid.headerMenu.GetCount(); i++) items.push_back(grid.headerMenu.Get(i));
    return items;
}

}  // namespace

TEST(DiscountAndColumns, DiscountsAddTheirLines) {
    Business b(0);
    b.Put("Misc", "Invoice", "DiscountType", "2");
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        // The stored choice is preselected.
        bool perLine = false;
        AnswerWhenShown(DiscountWindow, [&](GtkWindow*) {
            LDiscountDialog* d = LDiscountDialog::Current();
            perLine = d->GetCheck(kDiscountPerLineId);
            char text[260];
            d->GetButtonText(kDiscountFixedAmountId, text);
            EXPECT_STREQ(text, "請求書全体から一定の金額を割引");
            ClickControl(d, kCommandCancel);
        });
        grid.ApplyDiscount();
        EXPECT_TRUE(perLine);
        EXPECT_EQ(grid.GetItemCount(), 0);

        Discount(grid, 0, "500");
        ASSERT_EQ(grid.GetItemCount(), 1);
        EXPECT_EQ(Cell(grid, 0, kGridQuantity), "1");
        EXPECT_EQ(Cell(grid, 0, kGridCode), "割引");
        EXPECT_EQ(Cell(grid, 0, kGridDescription), "割引");
        EXPECT_EQ(grid.GetItemUnitValue(0), -500);
        EXPECT_EQ(Cell(grid, 0, kGridTax), "無し");
        EXPECT_EQ(Cell(grid, 0, kGridTotal), "-¥500 ");
        EXPECT_EQ(b.Get("Misc", "Invoice", "DiscountType"), "0");
        grid.DeleteListViewRow(kGridListId, 0);

        grid.AddLine("A", "A", "無し", "1,000", 1, 0);
        grid.AddLine("B", "B", "無し", "2,000", 1, 0);
        size_t before = e->messages.size();
        Discount(grid, 1, "10");
        ASSERT_EQ(grid.GetItemCount(), 3);
        EXPECT_EQ(grid.GetFixedPercentageDiscountItem(), 2);
        EXPECT_EQ(Cell(grid, 2, kGridUnitPrice), "-¥300 ");
        EXPECT_EQ(Cell(grid, 2, kGridDiscount), "10%");
        EXPECT_EQ(e->messages.size(), before + 1);
        EXPECT_EQ(b.Get("Misc", "Invoice", "DiscountType"), "1");

        // A second percentage is refused with its box and adds nothing.
        bool boxShown = false;
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            boxShown = StringProperty(box, "text") == "特定の割引率の情報";
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
        });
        Discount(grid, 1, "5");
        EXPECT_TRUE(boxShown);
        EXPECT_EQ(grid.GetItemCount(), 3);
    });

    Business cut(0);
    TestEditor second(cut);
    second.Run([&](TestEditor* e) {
        // 10 % of 1,005 is cut to 100, not rounded.
        e->grid.AddLine("A", "A", "無し", "1,005", 1, 0);
        Discount(e->grid, 1, "10");
        EXPECT_EQ(Cell(e->grid, 1, kGridUnitPrice), "-¥100 ");
        // Per-line discounts show the hidden column and store the option.
        ASSERT_TRUE(e->grid.IsListViewColumnHidden(kGridListId, kGridDiscount));
        Discount(e->grid, 2, nullptr);
        EXPECT_FALSE(e->grid.IsListViewColumnHidden(kGridListId, kGridDiscount));
        EXPECT_EQ(cut.Get("Misc", "Options", "DontShowDiscountColumn"), "0");
        EXPECT_EQ(cut.Get("Misc", "Invoice", "DiscountType"), "2");
    });
}

// Typed with real keys: an amount that does not read, or a negative one, and a rate
// beyond 100 are refused at their fields when OK is pressed; the rate is never cut to
// 100 % and nothing is added.
TEST(DiscountAndColumns, ADiscountThatDoesNotReadIsRefusedNotCut) {
    Business b(0);
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        e->grid.AddLine("A", "A", "無し", "1,000", 1, 0);
        struct Case {
            int radio, field;
            const char* typed;
            const char* tip;
        } cases[] = {
            {kDiscountFixedAmountId, kDiscountAmountId, "12a0", "有効な値を入力してください。"},
            {kDiscountFixedAmountId, kDiscountAmountId, "-500", "有効な値を入力してください。"},
            {kDiscountSameRateId, kDiscountPercentId, "150", "0～100の間の整数を入力してください"},
        };
        for (const Case& c : cases) {
            std::string tip, shown;
            AnswerWhenShown(DiscountWindow, [&](GtkWindow* window) {
                LDiscountDialog* d = LDiscountDialog::Current();
                PumpUntilIdle();
                ClickControl(d, c.radio);
                ClickControl(d, c.field);
                SendKey(d, GDK_KEY_a, GDK_CONTROL_MASK);
                TypeText(window, c.typed);
                PumpUntil([&] { return d->HasFocus(c.field) || d->HasFocus(c.field + 1); }, kWaitMs);
                d->HideToolTip();
                ClickControl(d, kCommandOK);
                if (PumpUntil([&] { return d->IsBubbleTipShown() && d->GetBubbleTipControl() == c.field; }, kWaitMs))
                    tip = TipText(d);
                char text[260];
                d->GetControlText(c.field, text);
                shown = text;
                ClickControl(d, kCommandCancel);
            });
            e->grid.ApplyDiscount();
            EXPECT_EQ(tip, c.tip) << c.typed;
            EXPECT_EQ(shown, c.typed) << c.typed;
            EXPECT_EQ(e->grid.GetItemCount(), 1) << c.typed << ": no discount line";
        }
    });
}

// The sum of the grid's row totals, read from their texts.
int64_t RowTotals(LItemGrid& grid) {
    int64_t sum = 0;
    for (int row = 0; row < grid.GetItemCount(); row++) {
        std::string text = Cell(grid, row, kGridTotal), digits;
        for (char c : text)
            if ((c >= '0' && c <= '9') || c == '-') digits += c;
        sum += atoll(digits.c_str());
    }
    return sum;
}

// 10 % off 3 x 5,000 at 10 % and 2 x 1,200 at 8 %: the discount line's total is its
// price, and the rows add up to the subtotal; so does an invoice stored with such a line.
TEST(DiscountAndColumns, APercentageLineAddsUpToTheSubtotal) {
    Business b(0);
    b.ThreeTaxes();
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        AddTypedLine(e->grid, "ラック", "消費税", "5000", 3);
        AddTypedLine(e->grid, "お茶", "軽減税率", "1200", 2);
        ApplyRateByKeys(e->grid, "10");
        ASSERT_TRUE(PumpUntil([&] { return e->grid.GetItemCount() == 3; }, kWaitMs));
        PumpUntilIdle();
        EXPECT_EQ(Cell(e->grid, 2, kGridCode), "割引");
        EXPECT_EQ(Cell(e->grid, 2, kGridUnitPrice), "-¥1,740 ");
        EXPECT_EQ(Cell(e->grid, 2, kGridTotal), "-¥1,740 ");
        EXPECT_EQ(e->Subtotal(), "小計： ¥15,660");
        EXPECT_EQ(RowTotals(e->grid), 15660);
    });

    const char* lines[][7] = {{"ラック", "3", "5000", "0", "消費税", "10.000000/0.000000/0", "0"},
                              {"お茶", "2", "1200", "0", "軽減税率", "8.000000/0.000000/0", "0"},
                              {"割引", "1", "-1740", "10", "無し", "", "0"}};
    const char* keys[] = {"Code", "Qty", "UnitValue", "Discount", "TaxName", "TaxRate", "UnitValueDigits"};
    for (int n = 0; n < 3; n++)
        for (int k = 0; k < 7; k++)
            b.Put("Invoices", "1002", ("Item" + std::to_string(n + 1) + keys[k]).c_str(), lines[n][k]);
    b.Put("Invoices", "1002", "ItemCount", "3");
    b.Put("Invoices", "1002", "FixedPercentageDiscountItem", "3");
    for (auto& v : {std::pair{"Customer", "山田商店"}, {"IsTaxInclusive", "0"}, {"ShippingTaxName", "無し"},
                    {"IsDraft", "0"}, {"Total", "17183"}})
        b.Put("Invoices", "1002", v.first, v.second);
    TestInvoice stored(b, "1002");
    stored.Run([&](TestInvoice* e) {
        ASSERT_EQ(e->grid.GetItemCount(), 3);
        EXPECT_EQ(Cell(e->grid, 2, kGridTotal), "-¥1,740 ");
        EXPECT_EQ(e->Subtotal(), "小計： ¥15,660");
        EXPECT_EQ(RowTotals(e->grid), 15660);
    });
}

// The percentage comes off the lines' sum once, cut toward zero: 10 % of ¥7,032 over
// both rates is -¥703 (its parts alone would lose a yen), of ¥5,576 -¥557, of ¥1,005
// -¥100.
TEST(DiscountAndColumns, APercentageIsCutOnceFromTheLinesSum) {
    struct Case {
        const char* tenPrice;
        const char* eightPrice;  // null: no such line
        const char* row;
        const char* subtotal;
    };
    const Case cases[] = {{"3145", "3887", "-¥703 ", "小計： ¥6,329"},
                          {"2788", "2788", "-¥557 ", "小計： ¥5,019"},
                          {"1005", nullptr, "-¥100 ", "小計： ¥905"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Business b(0);
        b.ThreeTaxes();
        TestInvoice w(b);
        w.Run([&](TestInvoice* e) {
            AddTypedLine(e->grid, "作業", "消費税", c.tenPrice, 1);
            if (c.eightPrice) AddTypedLine(e->grid, "お茶", "軽減税率", c.eightPrice, 1);
            int lines = e->grid.GetItemCount();
            ApplyRateByKeys(e->grid, "10");
            ASSERT_TRUE(PumpUntil([&] { return e->grid.GetItemCount() == lines + 1; }, kWaitMs));
            PumpUntilIdle();
            EXPECT_EQ(Cell(e->grid, lines, kGridTotal), c.row);
            EXPECT_EQ(e->Subtotal(), c.subtotal);
        });
    }
}

// Awkward amounts at both rates with untaxed lines and shipping: the percentage is
// applied in its dialog and the shipping and a quantity typed after it, all by keys.
// The percentage line follows each change, so the rows add up to the 小計 the panel
// shows, and recording stores the line as shown.
TEST(DiscountAndColumns, APercentageLineFollowsTheLinesOverAwkwardAmounts) {
    for (const testsupport::AwkwardDiscount& c : testsupport::AwkwardDiscounts()) {
        SCOPED_TRACE(c.what);
        Business b(0);
        LRecordTable misc;
        misc.OpenFolder(b.profile.dataFolder, "Misc");
        ASSERT_TRUE(testsupport::WriteBothRates(misc));
        b.Put("Misc", "Options", "DontShowDiscountColumn", c.lineDiscounts ? "0" : "1");
        TestInvoice w(b);
        w.Run([&](TestInvoice* e) {
            LItemGrid& grid = e->grid;
            for (const testsupport::PostedRow& row : c.rows)
                grid.AddLine(row.code, row.code, row.taxName, row.unitValue, atof(row.quantity), atof(row.discount));
            grid.SendChangeMessage();
            // The bubble of a business without customers comes first.
            if (PumpUntil([&] { return e->IsBubbleTipShown(); }, 2000)) e->HideToolTip();
            ApplyRateByKeys(grid, c.percent);
            int fixed = int(c.rows.size());
            ASSERT_TRUE(PumpUntil([&] { return grid.GetItemCount() == fixed + 1; }, kWaitMs));
            PumpUntilIdle();

            if (c.shipping) {
                e->SelectTab(kInvoiceAddressTabsId, 1);
                PumpUntilIdle();
                e->SelectPullDownItemByTitle(kInvoiceShippingTaxId,
                                             c.shippingTaxEntry == 1   ? testsupport::kTax10
                                             : c.shippingTaxEntry == 2 ? testsupport::kTax8
                                                                       : testsupport::kUntaxed);
                e->SetDefaultControl(kInvoiceShippingId);
                ASSERT_TRUE(PumpUntil([&] { return e->HasFocus(kInvoiceShippingId); }, kWaitMs));
                PumpUntilIdle();
                // Typed into the emptied field, as the shipping tests type it.
                e->SetControlText(kInvoiceShippingId, "");
                e->SelectAllText(kInvoiceShippingId);
                std::string typed = std::to_string(c.shipping);
                for (char digit : typed) SendKey(e, gdk_unicode_to_keyval(static_cast<unsigned char>(digit)));
                ASSERT_TRUE(PumpUntil([&] {
                    char text[260];
                    e->GetControlText(kInvoiceShippingId, text);
                    return typed == text;
                }, kWaitMs));
                SendKey(e, GDK_KEY_Tab);
                ASSERT_TRUE(PumpUntil([&] { return !e->HasFocus(kInvoiceShippingId); }, kWaitMs));
                e->SelectTab(kInvoiceAddressTabsId, 0);
                PumpUntilIdle();
            }
            // A line changed after the percentage: its line follows.
            std::string before = Cell(grid, fixed, kGridTotal);
            ASSERT_TRUE(TypeIntoCellByKeys(e, 0, kGridQuantity, "20"));
            ASSERT_TRUE(PumpUntil([&] { return Cell(grid, fixed, kGridTotal) != before; }, kWaitMs))
                << "the percentage line stays at " << before;
            PumpUntilIdle();
            EXPECT_EQ(Cell(grid, fixed, kGridUnitPrice), Cell(grid, fixed, kGridTotal));
            EXPECT_EQ(RowTotals(grid), testsupport::AmountOfText(e->totals.subtotalValue)) << e->Subtotal();
            if (c.shipping) EXPECT_EQ(testsupport::AmountOfText(e->totals.shippingValue), c.shipping);

            // Stored as recording stores it: the line and the subtotal are the ones shown.
            LInvoiceRecord recorded;
            recorded.record.SetString("UseOldTaxRates", "0");
            StoreGridInDocument(grid, recorded, 1);
            recorded.record.SetInt64("ShippingCosts", c.shipping);
            LRecord tax, options;
            misc.OpenRecord(tax, "Tax");
            misc.OpenRecord(options, "Options");
            DocumentSetShippingTax(tax, c.shippingTaxEntry, recorded.record);
            int64_t old = 0;
            DocumentRecalculateTotalsWith(options, tax, 0, recorded.record, true, old);
            EXPECT_EQ(recorded.GetItemUnitValue(fixed), testsupport::AmountOfText(Cell(grid, fixed, kGridTotal)));
            EXPECT_EQ(InvoiceGetSubtotal(recorded.record), testsupport::AmountOfText(e->totals.subtotalValue));
        });
    }
}

TEST(DiscountAndColumns, TheHeaderMenuRenamesColumnsAndTheirOrderIsStored) {
    Business b(0);
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        EXPECT_EQ(HeaderMenu(grid, kGridQuantity),
                  (std::vector<std::string>{"数量", "時間", "単位", kRenameColumnChoice, kColumnOrderChoice}));
        EXPECT_EQ(HeaderMenu(grid, kGridDescription),
                  (std::vector<std::string>{"品名", kRenameColumnChoice, kColumnOrderChoice}));
        grid.OnPullDownChoice(kGridListId, -1, kGridQuantity, 1, "時間");
        EXPECT_EQ(b.Get("Misc", "Invoice", "QuantityColumnTitle"), "時間");
        // The entry dialog labels its first field with the title.
        bool labelled = false;
        AnswerWhenShown(LItemEntryDialogWindow, [&](GtkWindow*) {
            char label[260];
            CurrentEntryDialog()->GetLabelText(kEntryQuantityLabelId, label);
            labelled = std::string(label) == "時間：";
            ClickControl(CurrentEntryDialog(), kCommandCancel);
        });
        grid.AddNewLine();
        EXPECT_TRUE(labelled);

        // A new title is kept as the custom one and listed first; blanks change nothing.
        for (const char* answer : {"工数", "   "}) {
            std::string typed = answer;
            AnswerModalWhenShown([typed](LWindow* d) {
                d->SetControlText(LTextEntryDialog::kTextId, typed.c_str());
                ClickControl(d, kCommandOK);
            });
            grid.OnPullDownChoice(kGridListId, -1, kGridQuantity, 3, kRenameColumnChoice);
        }
        EXPECT_EQ(b.Get("Misc", "Invoice", "QuantityColumnTitle"), "工数");
        EXPECT_EQ(UserSetting("InvoiceItemListHeaderText", "HDR_COL_QTY"), "工数");
        EXPECT_EQ(HeaderMenu(grid, kGridQuantity)[0], "工数");

        // The first two columns swapped in the order dialog.
        AnswerWhenShown(ColumnOrderWindow, [](GtkWindow*) {
            LColumnOrderDialog* d = LColumnOrderDialog::Current();
            PumpUntilIdle();
            d->GetListView(kColumnOrderListId)->SelectOnlyRow(0, true);
            PumpUntilIdle();
            d->UpdateControls();
            EXPECT_FALSE(d->IsControlEnabled(kColumnOrderUpId));
            ClickControl(d, kColumnOrderDownId);
            ClickControl(d, kCommandOK);
        });
        grid.OnPullDownChoice(kGridListId, -1, kGridQuantity, 4, kColumnOrderChoice);
        EXPECT_EQ(UserSetting("InvoiceOption", "ColumnHeader0"), "1");
        EXPECT_EQ(UserSetting("InvoiceOption", "ColumnHeader1"), "0");
        EXPECT_EQ(grid.columnOrder[0], 1);
    });

    // Seven "5"s are no order: the identity.
    for (int i = 0; i < kItemColumnCount; i++) {
        char key[32];
        snprintf(key, sizeof key, "ColumnHeader%d", i);
        SetUserSetting("InvoiceOption", key, "5");
    }
    int order[kItemColumnCount];
    LoadItemColumnOrder(order);
    for (int i = 0; i < kItemColumnCount; i++) EXPECT_EQ(order[i], i);
}
