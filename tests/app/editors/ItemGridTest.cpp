// The line-item grid in a document editor of a test kind, on real GTK widgets: line
// totals at 0 and 2 currency digits, text lines, cells typed in place and their rules,
// deleting and moving lines with their own tax values and the fixed-percentage line,
// the tax column's pull-down and the disabled grid.
#include <gtest/gtest.h>

#include "app/editors/GridKeys.h"
#include "app/records/DocumentTaxes.h"
#include "framework/core/LKey.h"
#include "EditorTestSupport.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/gui/LEmbeddedWindow.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 30000;

// Every total cell is the records' line amount of the grid's unsaved document.
void ExpectTotalsFromRecords(LItemGrid& grid, Business& b) {
    LRecord& document = grid.SyncRecord();
    for (int line = 0; line < grid.GetItemCount(); line++) {
        int power = grid.GetItemUnitValueDigits(line) - b.profile.currencyFormat.currencyDecimals;
        int recordLine = line;
        if (grid.fixedPercentageDiscountLine >= 0) {
            if (line == grid.fixedPercentageDiscountLine) recordLine = grid.GetItemCount() - 1;
            else if (line > grid.fixedPercentageDiscountLine) recordLine = line - 1;
        }
        char text[260];
        b.profile.currencyFormat.FormatAmount(
            DocumentGetLineAmount(document, recordLine, grid.hideDiscountColumn, power), text, " ", false);
        EXPECT_EQ(Cell(grid, line, kGridTotal), text) << line;
    }
}

}  // namespace

TEST(ItemGrid, LinesShowTheirTotalsAsTheRecordsComputeThem) {
    Business yen(0);
    yen.ShowDiscounts();
    TestEditor editor(yen);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        ASSERT_TRUE(grid.IsAlive());
        EXPECT_FALSE(grid.hideDiscountColumn);
        grid.AddLine("PEN", "ペン", "無し", "100", 2, 10);
        grid.AddLine("", "お届けについて", "無し", "", 0, 0);
        EXPECT_EQ(Cell(grid, 0, kGridTotal), "¥180 ");
        EXPECT_EQ(Cell(grid, 1, kGridQuantity), "");
        EXPECT_EQ(Cell(grid, 1, kGridUnitPrice), "");
        EXPECT_EQ(Cell(grid, 1, kGridDiscount), "0%");
        EXPECT_EQ(Cell(grid, 1, kGridTotal), "¥0 ");
        // AddLine sends no change message.
        EXPECT_TRUE(e->messages.empty());
        grid.RecomputeLineTotal(0);
        ExpectTotalsFromRecords(grid, yen);

        // A quantity typed and not committed yet is what the view answers.
        GtkWidget* entry = TypeIntoCell(grid, 0, kGridQuantity, "7", false);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Cell(grid, 0, kGridQuantity), "7");
        EXPECT_EQ(grid.GetItemQty(0), 7);
        gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(entry));
        PumpUntilIdle();
        EXPECT_EQ(Cell(grid, 0, kGridQuantity), "7");
        EXPECT_EQ(Cell(grid, 0, kGridTotal), "¥630 ");
        EXPECT_EQ(e->messages, std::vector<int>{kGridChangeMessage});
    });

    Business dollars(2);
    TestEditor second(dollars);
    second.Run([&](TestEditor* e) {
        // 1005 units of 10^-3, divided by 10, the half rounded up.
        e->grid.AddLine("BOLT", "ボルト", "無し", "1.005", 1, 0);
        EXPECT_EQ(Cell(e->grid, 0, kGridUnitPrice), "1.005");
        EXPECT_EQ(Cell(e->grid, 0, kGridTotal), "$1.01 ");
        EXPECT_EQ(e->grid.GetItemUnitValue(0), 1005);
        EXPECT_EQ(e->grid.GetItemUnitValueDigits(0), 3);
        ExpectTotalsFromRecords(e->grid, dollars);
    });
}

TEST(ItemGrid, ALineAnswersNoTaxAmountOrPercentageOfItsOwn) {
    Business yen(0);
    TestEditor editor(yen);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        grid.AddLine("PEN", "ペン", "無し", "100", 3, 0);
        // The grid's own record, written as recording writes a document, holds a tax
        // amount under the line's key (here one as a stored document carries it): the
        // record answers it, the grid never does.
        LRecord& document = grid.SyncRecord();
        document.SetInt64("Item1VATAmount", 30);
        EXPECT_EQ(grid.LDocumentRecord::GetItemVATAmount(0), 30);
        EXPECT_EQ(grid.GetItemVATAmount(0), 0);
        char percent[260] = "x";
        grid.GetItemVATPercentage(0, percent);
        EXPECT_STREQ(percent, "");
    });
}

TEST(ItemGrid, CellEditsFollowTheRulesOfTheirLine) {
    Business b(0);
    b.ShowDiscounts();
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        grid.AddLine("PEN", "ペン", "無し", "1,000", 1, 0);
        grid.AddLine("割引", "割引", "無し", "-500", 1, 0);
        // A discount line's quantity stays 1; its price stays negative.
        TypeIntoCell(grid, 1, kGridQuantity, "2");
        EXPECT_EQ(TipText(&grid), "割引数量は1でなければなりません");
        EXPECT_EQ(Cell(grid, 1, kGridQuantity), "1");
        TypeIntoCell(grid, 1, kGridUnitPrice, "300");
        EXPECT_EQ(TipText(&grid), "適切な値を入力してください。割引は負の値にする必要があります");
        EXPECT_EQ(Cell(grid, 1, kGridUnitPrice), "-500");
        EXPECT_TRUE(e->messages.empty());

        // The fixed-percentage line undoes every edit.
        grid.AddLine("割引", "割引", "無し", "-100", 1, 10);
        grid.SetFixedPercentageDiscountItem(2);
        for (int column : {kGridQuantity, kGridDescription, kGridUnitPrice, kGridDiscount}) {
            std::string before = Cell(grid, 2, column);
            TypeIntoCell(grid, 2, column, "5");
            EXPECT_EQ(Cell(grid, 2, column), before) << column;
        }
        EXPECT_TRUE(e->messages.empty());

        // Full-width digits count as half-width; what is no number is refused.
        TypeIntoCell(grid, 0, kGridQuantity, "abc");
        EXPECT_EQ(TipText(&grid), "「品目数量」は数字でなければなりません");
        EXPECT_EQ(Cell(grid, 0, kGridQuantity), "1");
        EXPECT_TRUE(e->messages.empty());
        TypeIntoCell(grid, 0, kGridQuantity, "２");
        EXPECT_EQ(Cell(grid, 0, kGridQuantity), "2");
        TypeIntoCell(grid, 0, kGridQuantity, "1");
        e->messages.clear();

        // An ordinary line takes the text normalised, recomputes and tells the owner.
        TypeIntoCell(grid, 0, kGridUnitPrice, "2500");
        EXPECT_EQ(Cell(grid, 0, kGridUnitPrice), "¥2,500 ");
        EXPECT_EQ(Cell(grid, 0, kGridTotal), "¥2,500 ");
        EXPECT_EQ(e->messages.size(), 1u);
        // The owner's recompute made the fixed line follow: 10 % of 2,500 - 500.
        EXPECT_EQ(Cell(grid, 2, kGridUnitPrice), "-¥200 ");
    });

    Business hidden(0);
    TestEditor withoutDiscounts(hidden);
    withoutDiscounts.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        ASSERT_TRUE(grid.hideDiscountColumn);
        grid.AddLine("PEN", "ペン", "無し", "1,000", 1, 0);
        // A hidden column has no cell editor on screen; the grid's commit is what a
        // programmatic edit reaches.
        grid.SaveLineCells(0);
        grid.CommitCellEditIfChanged(kGridListId, 0, kGridDiscount, "50");
        // Only the cell changed: no total, no message.
        EXPECT_EQ(Cell(grid, 0, kGridDiscount), "50");
        EXPECT_EQ(Cell(grid, 0, kGridTotal), "¥1,000 ");
        EXPECT_TRUE(e->messages.empty());

        // Adding a line and cancelling its dialog leaves the grid as it was.
        AnswerWhenShown(LItemEntryDialogWindow,
                        [](GtkWindow*) { ClickControl(CurrentEntryDialog(), kCommandCancel); });
        ClickControl(&grid, kGridAddId);
        ASSERT_TRUE(PumpUntil([&] { return e->messages.size() == 2; }, kWaitMs));
        EXPECT_EQ(grid.GetItemCount(), 1);
        EXPECT_EQ(Cell(grid, 0, kGridCode), "PEN");
    });
}

TEST(ItemGrid, DeletedAndMovedLinesKeepTheirOwnTaxesAndTheFixedLine) {
    Business b(0);
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        grid.AddLine("A", "A", "無し", "100", 1, 0);
        grid.AddLine("B", "B", "無し", "200", 1, 0);
        grid.AddLine("割引", "割引", "無し", "-30", 1, 10);
        grid.SetFixedPercentageDiscountItem(2);
        for (int line = 0; line < 3; line++) grid.SetItemTaxRate(line, false, 10.0 + line, 0);
        SetUserSetting("Settings", "InvoiceDeleteItemShowAgain", "1");
        LListViewControl* list = grid.GetListView(kGridListId);
        // Rows 0 and 1 selected, the delete button clicked: no question asked.
        list->ReloadAndRestoreSelectionsNow(false);
        GtkTreeSelection* selection = gtk_tree_view_get_selection(TreeOf(grid));
        for (int row : {0, 1}) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
        PumpUntilIdle();
        ASSERT_EQ(grid.GetListViewSelectedCount(kGridListId), 2);
        ClickControl(&grid, kGridDeleteId);
        ASSERT_TRUE(PumpUntil([&] { return grid.GetItemCount() == 1; }, kWaitMs));
        EXPECT_EQ(grid.GetFixedPercentageDiscountItem(), 0);
        double rate = 0, second = 0;
        bool compound = false;
        grid.GetItemTaxRateParts(0, rate, second, compound);
        EXPECT_EQ(rate, 12.0) << "the line keeps its own rate";
        EXPECT_EQ(UserSetting("Settings", "InvoiceDeleteItemShowAgain"), "1");
        EXPECT_EQ(e->messages.size(), 1u);

        // Asked: the ticked box stores "1".
        SetUserSetting("Settings", "InvoiceDeleteItemShowAgain", "0");
        list->SelectOnlyRow(0, false);
        PumpUntilIdle();
        AnswerWhenShown(LCocoaCurrentMessageBox, [](GtkWindow* box) {
            EXPECT_EQ(StringProperty(box, "secondary-text"), "選択した項目を請求書から削除します。よろしいですか？");
            GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
            GList* children = gtk_container_get_children(GTK_CONTAINER(area));
            for (GList* l = children; l; l = l->next)
                if (GTK_IS_CHECK_BUTTON(l->data)) ClickWidget(GTK_WIDGET(l->data));
            g_list_free(children);
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
        });
        grid.DeleteSelectedLines();
        EXPECT_EQ(grid.GetItemCount(), 0);
        EXPECT_EQ(grid.GetFixedPercentageDiscountItem(), kNoFixedDiscountLine);
        EXPECT_EQ(UserSetting("Settings", "InvoiceDeleteItemShowAgain"), "1");

        // Line 0 dropped below the others: no message, the fixed line and rates follow.
        grid.AddLine("A", "A", "無し", "100", 1, 0);
        grid.AddLine("B", "B", "無し", "200", 1, 0);
        grid.AddLine("割引", "割引", "無し", "-30", 1, 10);
        grid.SetFixedPercentageDiscountItem(2);
        for (int line = 0; line < 3; line++) grid.SetItemTaxRate(line, false, 10.0 + line, 0);
        list->SelectOnlyRow(0, false);
        PumpUntilIdle();
        size_t before = e->messages.size();
        grid.OnDrop(kGridListId, 3);
        EXPECT_EQ(e->messages.size(), before);
        EXPECT_EQ(Cell(grid, 2, kGridCode), "A");
        EXPECT_EQ(grid.GetFixedPercentageDiscountItem(), 1);
        grid.GetItemTaxRateParts(2, rate, second, compound);
        EXPECT_EQ(rate, 10.0);
        // A drop onto a dragged line changes nothing.
        list->SelectOnlyRow(2, false);
        PumpUntilIdle();
        grid.OnDrop(kGridListId, 2);
        EXPECT_EQ(Cell(grid, 2, kGridCode), "A");
    });
}

TEST(ItemGrid, TheTaxCellListsTheTaxesAndOpensTheirSettingsWithoutChangingTheLine) {
    Business b(0);
    b.ThreeTaxes();
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        grid.AddLine("A", "A", "消費税", "100", 1, 0);
        grid.SetItemTaxRate(0, false, 8, 0);
        grid.GetListView(kGridListId)->SelectOnlyRow(0, true);
        PumpUntilIdle();
        int x = 0, y = 0;
        GtkTreeView* tree = TreeOf(grid);
        GtkTreePath* path = gtk_tree_path_new_from_indices(0, -1);
        GdkRectangle cell{};
        gtk_tree_view_get_cell_area(tree, path, gtk_tree_view_get_column(tree, ViewColumn(grid, kGridTax)), &cell);
        gtk_tree_path_free(path);
        gtk_tree_view_convert_bin_window_to_widget_coords(tree, cell.x + cell.width / 2, cell.y + cell.height / 2, &x, &y);
        int cx = 0, cy = 0;
        gtk_widget_translate_coordinates(GTK_WIDGET(tree), ContentViewOf(e)->Widget(), x, y, &cx, &cy);
        ClickAt(e, cx, cy, 1);
        PumpUntilIdle();
        GtkWidget* combo = CellEditor(grid);
        ASSERT_TRUE(combo && GTK_IS_COMBO_BOX(combo));
        GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
        std::vector<std::string> items;
        GtkTreeIter iter;
        for (bool ok = gtk_tree_model_get_iter_first(model, &iter); ok; ok = gtk_tree_model_iter_next(model, &iter)) {
            gchar* text = nullptr;
            gtk_tree_model_get(model, &iter, 0, &text, -1);
            items.push_back(text ? text : "");
            g_free(text);
        }
        EXPECT_EQ(items, (std::vector<std::string>{"デフォルト", "無し", "VAT", "消費税", "軽減税率", "税率を設定..."}));
        bool optionsShown = false;
        AnswerModalWhenShown([&](LWindow* options) {
            optionsShown = true;
            options->EndDialog(kCommandCancel);
        });
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), int(items.size()) - 1);
        PumpUntilIdle();
        if (GtkWidget* open = CellEditor(grid)) gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(open));
        ASSERT_TRUE(PumpUntil([&] { return e->taxSettingsChanged == 1; }, kWaitMs));
        EXPECT_TRUE(optionsShown);
        EXPECT_EQ(Cell(grid, 0, kGridTax), "消費税");
        double rate = 0, second = 0;
        bool compound = false;
        grid.GetItemTaxRateParts(0, rate, second, compound);
        EXPECT_EQ(rate, 8.0);
        EXPECT_TRUE(e->messages.empty());
    });
}

TEST(ItemGrid, ADisabledGridKeepsItsButtonsDisabled) {
    Business b(0);
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        grid.AddLine("A", "A", "無し", "100", 1, 0);
        EXPECT_FALSE(grid.IsControlEnabled(kGridEditId));
        grid.GetListView(kGridListId)->SelectOnlyRow(0, true);
        PumpUntilIdle();
        grid.UpdateControls();
        EXPECT_TRUE(grid.IsControlEnabled(kGridEditId));
        grid.SetEnabled(false);
        grid.UpdateControls();
        EXPECT_FALSE(grid.IsControlEnabled(kGridEditId));
        EXPECT_FALSE(grid.IsControlEnabled(kGridDeleteId));
        // A button the page disabled while it was off stays off when it comes back.
        grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
        PumpUntilIdle();
        grid.UpdateControls();
        grid.SetEnabled(true);
        EXPECT_FALSE(grid.IsControlEnabled(kGridDeleteId));
        EXPECT_TRUE(grid.IsControlEnabled(kGridAddId));
    });
}

TEST(ItemGrid, TheEditorsKeysReachTheGrid) {
    Business b(0);
    b.Item("PEN", "ボールペン", "150");
    TestEditor editor(b);
    editor.Run([&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        // Return in the quick code input: a line of the item, then one more of it.
        grid.ShowControl(kGridQuickCodeId, true);
        for (int i = 0; i < 2; i++) {
            grid.SetControlText(kGridQuickCodeId, "PEN");
            grid.SetDefaultControl(kGridQuickCodeId);
            PumpUntilIdle();
            ASSERT_TRUE(grid.HasFocus(kGridQuickCodeId));
            EXPECT_TRUE(e->OnUnhandledKey(LKey::FromPacked(kKeyReturn)));
        }
        ASSERT_EQ(grid.GetItemCount(), 1);
        EXPECT_EQ(Cell(grid, 0, kGridQuantity), "2");
        EXPECT_EQ(Cell(grid, 0, kGridDescription), "ボールペン");
        EXPECT_EQ(Cell(grid, 0, kGridTotal), "¥300 ");
        EXPECT_EQ(Cell(grid, 0, kGridCode), "PEN");
        // The delete menu command deletes the selected lines.
        SetUserSetting("Settings", "InvoiceDeleteItemShowAgain", "1");
        grid.GetListView(kGridListId)->SelectOnlyRow(0, true);
        PumpUntilIdle();
        e->SendCommandToSelf(int(kGridDeleteKey));
        EXPECT_EQ(grid.GetItemCount(), 0);
    });
}
