// The item entry dialog over the grid's editor: the tax list without taxes, a typed code
// filling and clearing the fields, the red stock label, refused discounts and codes,
// the tip of an empty catalogue, a price saved back into the item (unless another
// process changed the item), and a price finer than the currency kept as it is.
#include <gtest/gtest.h>

#include <string>

#include "app/editors/EditorPickers.h"
#include "app/editors/LItemEntryDialog.h"
#include "EditorTestSupport.h"
#include "framework/cocoa/LCocoaMessageBox.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 30000;

// Runs the entry dialog for line `line` of the grid (a new line when -1) and answers it
// with body once it is on screen.
bool RunEntry(TestEditor* e, int line, const std::function<void(LItemEntryDialog*)>& body) {
    AnswerWhenShown(LItemEntryDialogWindow, [body](GtkWindow*) {
        LItemEntryDialog* d = CurrentEntryDialog();
        PumpUntil([d] { return d->codeListFilled; }, kWaitMs);
        body(d);
    });
    if (line < 0) {
        e->grid.AddNewLine();
        return e->grid.GetItemCount() > 0;
    }
    return e->grid.EditLine(line, false);
}

// The code is typed into the combo box's own entry, as the keyboard would.
void Type(LItemEntryDialog* d, int id, const char* text) {
    if (id == kEntryCodeId) {
        GtkWidget* combo = LCocoaFindControlView(ContentViewOf(d), id)->Widget();
        if (!GTK_IS_COMBO_BOX(combo) && GTK_IS_CONTAINER(combo)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(combo));
            for (GList* l = children; l; l = l->next)
                if (GTK_IS_COMBO_BOX(l->data)) combo = GTK_WIDGET(l->data);
            g_list_free(children);
        }
        ASSERT_TRUE(GTK_IS_COMBO_BOX(combo));
        gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), text);
    } else {
        d->SetControlText(id, text);
    }
    PumpUntilIdle();
}

std::string Text(LItemEntryDialog* d, int id) {
    char text[260];
    if (id == kEntryCodeId) d->GetComboText(id, text);
    else d->GetControlText(id, text);
    return text;
}

bool TipShownAt(LItemEntryDialog* d, int id, const char* text) {
    return PumpUntil([&] { return d->IsBubbleTipShown() && d->GetBubbleTipControl() == id; }, kWaitMs) &&
           TipText(d) == text;
}

}  // namespace

TEST(ItemEntry, WithoutTaxesTheListOffersNoneOnlyAndTheTipAsksForANewCode) {
    Business b(0);
    b.Put("Misc", "Tax", "TaxSystem", "0");
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        RunEntry(e, -1, [](LItemEntryDialog* d) {
            EXPECT_EQ(d->GetPullDownItemCount(kEntryTaxId), 1);
            char text[260];
            d->GetPullDownText(kEntryTaxId, text);
            EXPECT_STREQ(text, "無し");
            EXPECT_FALSE(d->IsControlEnabled(kEntryTaxId));
            EXPECT_TRUE(d->IsBubbleTipShown());
            EXPECT_EQ(d->GetBubbleTipControl(), kEntryCodeId);
            EXPECT_EQ(TipText(d).rfind("新しい品目コードを作成する場合は", 0), 0u);
            // No picker registered: the item list button is off; the item sheet is there.
            EXPECT_FALSE(d->IsControlEnabled(kEntryItemListId));
            EXPECT_TRUE(d->IsControlEnabled(kEntryItemEditId));
            Type(d, kEntryCodeId, "NEW");
            Type(d, kEntryDescriptionId, "新しい品");
            Type(d, kEntryPriceId, "500");
            ClickControl(d, kCommandOK);
        });
        ASSERT_EQ(e->grid.GetItemCount(), 1);
        EXPECT_EQ(Cell(e->grid, 0, kGridTax), "無し");
        EXPECT_EQ(Cell(e->grid, 0, kGridTotal), "¥500 ");
        // The grid's dialog creates no item.
        EXPECT_EQ(b.Get("Items", "NEW", "Description"), "");
    });
}

TEST(ItemEntry, ATypedCodeFillsTheFieldsAndTheStockLabelWarns) {
    Business b(0);
    b.ThreeTaxes();
    b.Item("PEN", "ボールペン", "150", "10", "8");
    b.Put("Items", "PEN", "TaxRate", "3");
    b.ShowDiscounts();
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        RunEntry(e, -1, [](LItemEntryDialog* d) {
            Type(d, kEntryCodeId, "PEN");
            EXPECT_EQ(Text(d, kEntryDescriptionId), "ボールペン");
            EXPECT_EQ(Text(d, kEntryPriceId), "¥150 ");
            char tax[260];
            d->GetPullDownText(kEntryTaxId, tax);
            EXPECT_STREQ(tax, "軽減税率");
            EXPECT_TRUE(d->IsControlShown(kEntryStockLabelId));
            EXPECT_FALSE(d->stockLabelWarning);
            Type(d, kEntryQuantityId, "3");
            EXPECT_TRUE(d->stockLabelWarning);
            char label[260];
            d->GetLabelText(kEntryStockLabelId, label);
            EXPECT_STREQ(label, "在庫品目：10");
            // Typing on to a code of no item clears what the item filled in...
            Type(d, kEntryCodeId, "PEN2");
            EXPECT_EQ(Text(d, kEntryDescriptionId), "");
            EXPECT_EQ(Text(d, kEntryPriceId), "");
            // ...but not what was typed meanwhile.
            Type(d, kEntryDescriptionId, "替え芯");
            Type(d, kEntryCodeId, "PEN23");
            EXPECT_EQ(Text(d, kEntryDescriptionId), "替え芯");
            // A discount above 100 % is refused.
            Type(d, kEntryDiscountId, "120");
            ClickControl(d, kCommandOK);
            EXPECT_TRUE(TipShownAt(d, kEntryDiscountId, "割引は100%以下の正数でなければなりません。"));
            ClickControl(d, kCommandCancel);
        });
    });
}

TEST(ItemEntry, CodesTheStoreWouldRefuseAreRefused) {
    Business b(0);
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        e->grid.AddLine("X", "品", "無し", "100", 1, 0);
        std::string japanese;
        for (int i = 0; i < 28; i++) japanese += "品";  // 84 bytes, 252 escaped
        const struct {
            std::string code;
            bool refused;
        } cases[] = {{std::string(101, 'A'), true}, {japanese, true}, {std::string(100, 'A'), false}};
        for (const auto& c : cases) {
            bool ok = RunEntry(e, 0, [&](LItemEntryDialog* d) {
                Type(d, kEntryCodeId, c.code.c_str());
                Type(d, kEntryDescriptionId, "品");
                ClickControl(d, kCommandOK);
                if (c.refused) {
                    EXPECT_TRUE(TipShownAt(d, kEntryCodeId, "もう少し短い品目コードを入力してください。")) << c.code;
                    ClickControl(d, kCommandCancel);
                }
            });
            EXPECT_EQ(ok, !c.refused) << c.code;
        }
        EXPECT_EQ(Cell(e->grid, 0, kGridCode), std::string(100, 'A'));
    });
}

TEST(ItemEntry, ASavedPriceIsWrittenUnlessTheItemChangedElsewhere) {
    Business b(2);
    b.Item("PEN", "ボールペン", "15000");
    b.Item("BOLT", "ボルト", "1005");
    b.Put("Items", "BOLT", "ValueDigits", "3");
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        e->grid.AddLine("PEN", "ボールペン", "無し", "$150.00", 1, 0);
        RunEntry(e, 0, [](LItemEntryDialog* d) {
            Type(d, kEntryPriceId, "160.00");
            ASSERT_TRUE(PumpUntil([d] { return d->IsControlEnabled(kEntrySaveItemId); }, kWaitMs));
            d->SetCheck(kEntrySaveItemId, 1);
            ClickControl(d, kCommandOK);
        });
        EXPECT_EQ(b.Get("Items", "PEN", "Value"), "16000");
        EXPECT_EQ(Cell(e->grid, 0, kGridTotal), "$160.00 ");

        // Another process changes the item while the dialog is open: nothing is written.
        bool refused = false;
        RunEntry(e, 0, [&](LItemEntryDialog* d) {
            Type(d, kEntryPriceId, "170.00");
            ASSERT_TRUE(PumpUntil([d] { return d->IsControlEnabled(kEntrySaveItemId); }, kWaitMs));
            d->SetCheck(kEntrySaveItemId, 1);
            b.Put("Items", "PEN", "Description", "万年筆");
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                refused = StringProperty(box, "secondary-text").rfind("この記録は他のユーザーによって変更されました。", 0) == 0 ||
                          StringProperty(box, "text").rfind("この記録は他のユーザーによって変更されました。", 0) == 0;
                ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
            });
            ClickControl(d, kCommandOK);
            EXPECT_TRUE(PumpUntil([&] { return refused; }, kWaitMs));
            EXPECT_EQ(CurrentEntryDialog(), d) << "the dialog stays open";
            ClickControl(d, kCommandCancel);
        });
        EXPECT_TRUE(refused);
        EXPECT_EQ(b.Get("Items", "PEN", "Value"), "16000");

        // A price finer than the currency opens and confirms unchanged.
        e->grid.AddLine("BOLT", "ボルト", "無し", "1.005", 1, 0);
        RunEntry(e, 1, [](LItemEntryDialog* d) {
            EXPECT_EQ(Text(d, kEntryPriceId), "$1.005");
            ClickControl(d, kCommandOK);
        });
        EXPECT_EQ(e->grid.GetItemUnitValue(1), 1005);
        EXPECT_EQ(e->grid.GetItemUnitValueDigits(1), 3);
        EXPECT_EQ(Cell(e->grid, 1, kGridTotal), "$1.01 ");
    });
}

TEST(ItemEntry, TheItemListButtonPicksThroughThePickerTable) {
    Business b(0);
    b.Item("PEN", "ボールペン", "150");
    EditorPickers().pickItem = [](LViewHandle, LProfile&, char* code260) {
        strcpy(code260, "PEN");
        return true;
    };
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        RunEntry(e, -1, [](LItemEntryDialog* d) {
            d->UpdateControls();
            ASSERT_TRUE(d->IsControlEnabled(kEntryItemListId));
            ClickControl(d, kEntryItemListId);
            EXPECT_EQ(Text(d, kEntryCodeId), "PEN");
            EXPECT_EQ(Text(d, kEntryDescriptionId), "ボールペン");
            ClickControl(d, kCommandOK);
        });
        EXPECT_EQ(Cell(e->grid, 0, kGridTotal), "¥150 ");
    });
    EditorPickers().pickItem = nullptr;
    // The editor kept its placement under its window key.
    EXPECT_NE(UserSetting("TestEditor", "Width"), "");
}
