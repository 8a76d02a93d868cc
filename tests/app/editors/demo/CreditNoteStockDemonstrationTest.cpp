// Goods coming back, as a user books them over the running main window: 新規貸方票 from
// the menu, "流用：" 請求書... copying invoice 10000 (10 pens, 3 bags of rice), the rice line
// deleted and the pens cut to 2 with keys. Kept as a draft, the draft keeps the invoice in
// the list's 請求書 column and moves no stock; deleted from the list, still none. Copied
// again and recorded, the stock gets back the 2 pens the note credits, the rice none.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "../InvoiceTestSupport.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/lists/LCreditNoteListWindow.h"
#include "app/lists/LInvoiceListWindow.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LChoiceDialog.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputLists.h"
#include "support/window/UserInputMore.h"
#include "tests/app/desktop/MainWindowFixture.h"

using namespace editortest;

namespace windowtest {
namespace {

constexpr int kWaitMs = 30000;

struct CreditNoteStockDemonstration : WiredWindowFixture {
    void SetUp() override {
        WiredWindowFixture::SetUp();
        ASSERT_NE(dialog->GetProfile(), nullptr);
        for (auto& v : {std::pair{"TaxSystem", "1"}, {"TaxName1", "消費税"}, {"TaxRate1", "10"}, {"DefaultRate", "1"}})
            Put("Misc", "Tax", v.first, v.second);
        Put("Misc", "CreditNote", "FirstTimeUse", "0");
        Put("Customers", "A社", "Balance", "17600");
        for (auto [code, name, stock] : {std::tuple{"PEN", "ボールペン", "90"}, {"RICE", "米", "27"}}) {
            Put("Items", code, "Description", name);
            Put("Items", code, "ManageInventory", "1");
            Put("Items", code, "Quantity", stock);
        }
        const char* invoice[][2] = {
            {"Customer", "A社"},       {"Date", "2024-04-01"},     {"IsDraft", "0"},          {"ItemCount", "2"},
            {"Item1Code", "PEN"},      {"Item1Description", "ボールペン"}, {"Item1Qty", "10"},
            {"Item1UnitValue", "1000"}, {"Item1TaxName", "消費税"}, {"Item1TaxRate", "10.000000/0.000000/0"},
            {"Item2Code", "RICE"},     {"Item2Description", "米"}, {"Item2Qty", "3"},        {"Item2UnitValue", "2000"},
            {"Item2TaxName", "消費税"}, {"Item2TaxRate", "10.000000/0.000000/0"}, {"Total", "17600"}};
        for (auto& v : invoice) Put("Invoices", "10000", v[0], v[1]);
        // Deleting a line asks once; the preview after recording has its own suite.
        LSettingsSetUserString("Settings", "InvoiceDeleteItemShowAgain", "0");
        CreditNoteWindowSeams().preview = nullptr;
    }
    double Stock(const char* code) { return std::stod(Get("Items", code, "Quantity")); }
};

// In a new note: invoice 10000 copied through the copy control, its rice line deleted
// (a click on the line, 品目を削除, 削除 in the question) and the pens typed down to 2.
void CopyAndCutToTwoPens(LCreditNoteWindow* note) {
    AnswerModalOver(note, [](LWindow* list) {
        EXPECT_TRUE(PickTheOnlyRow(list, LInvoiceListWindow::kListId)) << "the picker takes the one row";
    });
    ASSERT_TRUE(ClickControl(note, kCreditNoteCopyOpenId));
    ASSERT_TRUE(PumpUntil([&] { return note->grid.GetItemCount() == 2; }, kWaitMs));
    PumpUntilIdle();
    ASSERT_TRUE(ClickListCell(note, &note->grid, kGridListId, 1, 1));
    AnswerWhenShown(LCocoaCurrentMessageBox,
                    [](GtkWindow* box) { ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1)); });
    ASSERT_TRUE(ClickControl(&note->grid, kGridDeleteId));
    ASSERT_TRUE(PumpUntil([&] { return note->grid.GetItemCount() == 1; }, kWaitMs));
    ASSERT_TRUE(TypeIntoCellByKeys(note, 0, kGridQuantity, "2"));
    ASSERT_TRUE(PumpUntil([&] { return note->total == 2200; }, kWaitMs)) << note->total;
}

}  // namespace

TEST_F(CreditNoteStockDemonstration, ANoteReturnsWhatItCreditsAndADraftNothing) {
    // Kept as a draft through the record button's menu.
    std::string shownInvoice;
    AnswerModalWhenShown([&](LWindow* w) {
        auto* note = static_cast<LCreditNoteWindow*>(w);
        CopyAndCutToTwoPens(note);
        char text[260] = "";
        note->GetControlText(kCreditNoteInvoicesId, text);
        shownInvoice = text;
        EXPECT_TRUE(ChooseFromDropDownButton(note, kCommandOK, "下書きとして保存"));
        PumpUntil([&] { return note->IsDestroying() || !note->IsAlive(); }, kWaitMs);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1006));
    ASSERT_TRUE(PumpUntil([&] { return !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(shownInvoice, "10000");
    EXPECT_EQ(Get("CreditNotesDrafts", "DFT1", "Item1Qty"), "2.000000");
    EXPECT_EQ(Stock("PEN"), 90) << "a draft moves no stock";
    EXPECT_EQ(Stock("RICE"), 27);

    // The list of drafts shows the invoice; the draft deleted there moves none either.
    std::string listed;
    bool deleted = false;
    AnswerModalWhenShown([&](LWindow* w) {
        auto* list = static_cast<LCreditNoteListWindow*>(w);
        ASSERT_TRUE(ChooseInPullDown(list, LCreditNoteListWindow::kKindPullDown, "下書き"));
        ASSERT_TRUE(PumpUntil([&] { return list->GetListViewRowCount(LCreditNoteListWindow::kListId) == 1; }, kWaitMs));
        char text[260] = "";
        list->GetListViewItemText(LCreditNoteListWindow::kListId, 0, 2, text);
        listed = text;
        ASSERT_TRUE(ClickListCell(list, list, LCreditNoteListWindow::kListId, 0, 1));
        AnswerWhenShown(LCocoaCurrentMessageBox,
                        [](GtkWindow* box) { ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1)); });
        ASSERT_TRUE(PressToolbarItem(list, "削除"));
        deleted = PumpUntil([&] { return list->GetListViewRowCount(LCreditNoteListWindow::kListId) == 0; }, kWaitMs);
        list->EndDialog(kCommandCancel);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1309));
    ASSERT_TRUE(PumpUntil([&] { return !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(listed, "10000") << "the draft keeps the invoice it was copied from";
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Get("CreditNotesDrafts", "DFT1", "Customer"), "");
    EXPECT_EQ(Stock("PEN"), 90);
    EXPECT_EQ(Stock("RICE"), 27);

    // Copied again and recorded: the 2 pens come back, the rice stays as it is.
    AnswerModalWhenShown([&](LWindow* w) {
        auto* note = static_cast<LCreditNoteWindow*>(w);
        CopyAndCutToTwoPens(note);
        // The credit stays on the customer.
        AnswerModalOver(note, [](LWindow* ask) { ClickControl(ask, LChoiceDialog::kFirstAnswerId); });
        ClickControl(note, kCommandOK);
        PumpUntil([&] { return note->IsDestroying() || !note->IsAlive(); }, kWaitMs);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1006));
    ASSERT_TRUE(PumpUntil([&] { return !LMacWindowManager::CurrentModal(); }, kWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(Get("CreditNotes", "10000", "Total"), "2200");
    EXPECT_EQ(Get("CreditNotes", "10000", "SourceInvoice"), "10000");
    EXPECT_EQ(Stock("PEN"), 92);
    EXPECT_EQ(Stock("RICE"), 27);
    EXPECT_EQ(Get("Customers", "A社", "Balance"), "15400");
}

}  // namespace windowtest
