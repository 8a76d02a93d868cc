// Credit notes used as a user would, over the running main window: 新規貸方票 from the
// main window's menu command, the customer and three Japanese lines, recorded with the
// credit left on the customer; the credit note list from its command, "適用する" on the
// note, the apply dialog's OK paying the invoice; the note opened again, read-only now.
// Pictures of the editor and the apply dialog at the test's scale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../EditorTestSupport.h"
#include "app/desktop/MainDialog.h"
#include "app/editors/LApplyCreditNoteDialog.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/lists/LCreditNoteListWindow.h"
#include "app/shell/MainCommandTable.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/platform/LEngineAgent.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 10000;

void Put(const char* folder, const char* table, const char* id, const char* name, const char* value) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    t.OpenOrCreateRecord(record, id);
    record.SetString(name, value);
    t.WriteRecord(record);
}

std::string Get(const char* folder, const char* table, const char* id, const char* name) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    char text[260] = "";
    if (t.OpenRecord(record, id)) record.GetString(name, "", text);
    return text;
}

int ListRowOf(LWindow* list, const char* number) {
    return list->FindListViewRow(LCreditNoteListWindow::kListId, 1, number, 0);
}

}  // namespace

TEST(CreditNoteDemonstration, RecordedFromTheMenuThenAppliedFromTheList) {
    setenv("LANG", "ja_JP.UTF-8", 1);
    testsupport::ScopedUserHome home;
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
    Put(shared.GetText(), "Misc", "Company", "Name", "テスト商事");
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
    AgentSetProgramSource("/bin/true");
    auto main = std::make_unique<MainDialog>();
    ASSERT_TRUE(main->StartUp());
    ASSERT_TRUE(main->CreateAndShow());
    main->Show(true);
    PumpUntilIdle();
    ASSERT_NE(main->GetProfile(), nullptr);
    const char* folder = main->GetProfile()->dataFolder;
    Put(folder, "Misc", "Tax", "TaxSystem", "2");
    Put(folder, "Misc", "Tax", "DefaultRate", "1");
    Put(folder, "Misc", "Tax", "TaxName1", "消費税");
    Put(folder, "Misc", "Tax", "TaxRate1", "10");
    Put(folder, "Misc", "CreditNote", "FirstTimeUse", "0");
    Put(folder, "Customers", "山田商店", "Balance", "330000");
    Put(folder, "Invoices", "1", "Customer", "山田商店");
    Put(folder, "Invoices", "1", "Total", "330000");
    Put(folder, "Invoices", "1", "AmountPaid", "0");
    Put(folder, "Invoices", "1", "Date", "2026-11-20");
    // Amounts in minor units: the business keeps two digits.
    // The preview after recording has its own suite.
    CreditNoteWindowSeams().preview = nullptr;

    std::string number, question;
    AnswerModalOver(main.get(), [&](LWindow* window) {
        auto* e = static_cast<LCreditNoteWindow*>(window);
        e->HideToolTip();
        e->SetComboText(kCreditNoteCustomerId, "山田商店");
        e->OnCommand(kCreditNoteCustomerTypedCommand, 0);
        e->SetDateTime(kCreditNoteDateId, LocalSeconds(2026, 12, 1, 12));
        for (const char* line : {"返品（ボールペン）", "値引き（緑茶）", "送料の返金"})
            e->grid.AddLine(line, line, "消費税", "1000", 1, 0);
        e->grid.SendChangeMessage();
        EXPECT_TRUE(PumpUntil([&] { return e->total == 330000; }, kWaitMs)) << e->total << " " << e->subtotal;
        e->grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
        PumpUntilIdle();
        // The pointer rests on the screen's centre, over the grid, where a cut-off cell
        // shows its whole text as a tip: it goes to a plain label first.
        MovePointer(e, 4, 4);
        PumpUntilIdle();
        e->HideToolTip();
        // A loaded machine may still be painting over the grid's hint: the picture is
        // compared again until it settles.
        EXPECT_TRUE(PumpUntil([&] { return bool(MatchesGolden(e, Scaled("CreditNoteEditor", e), 40, 0.01)); },
                              kWaitMs));
        AnswerModalOver(e, [&](LWindow* ask) {
            auto* choice = static_cast<LChoiceDialog*>(ask);
            question = choice->caption;
            ClickControl(choice, LChoiceDialog::kFirstAnswerId);  // 取引先にクレジットを適用する
        });
        ClickControl(e, kCommandOK);
    });
    main->OnCommand(1006, 0);
    ASSERT_TRUE(PumpUntil([&] { return !Get(folder, "CreditNotes", "10000", "Total").empty(); }, kWaitMs));
    number = "10000";
    EXPECT_EQ(question, "クレジットを適用する");
    EXPECT_EQ(Get(folder, "CreditNotes", number.c_str(), "Item3Description"), "送料の返金");
    EXPECT_EQ(Get(folder, "Customers", "山田商店", "Balance"), "0");

    // The list from its command; 適用する on the note; OK pays the invoice.
    bool applied = false;
    AnswerModalOver(main.get(), [&](LWindow* window) {
        auto* list = static_cast<LCreditNoteListWindow*>(window);
        ASSERT_TRUE(PumpUntil([&] { return ListRowOf(list, number.c_str()) >= 0; }, kWaitMs));
        // The row by its day as the list shows it, in the business's format.
        char day[260] = "";
        list->GetListViewItemText(LCreditNoteListWindow::kListId, ListRowOf(list, number.c_str()), 0, day);
        list->SelectListViewRowByText(LCreditNoteListWindow::kListId, day);
        list->SendCommandToSelf(1022);
        ASSERT_TRUE(PumpUntil([&] { return list->IsItemEnabled(LCreditNoteListWindow::kCommandApply); }, kWaitMs));
        AnswerModalOver(list, [&](LWindow* dialog) {
            auto* d = static_cast<LApplyCreditNoteDialog*>(dialog);
            d->SetDateTime(kApplyDateId, LocalSeconds(2026, 12, 1, 12));
            PumpUntilIdle();
            EXPECT_TRUE(PumpUntil(
                [&] { return bool(MatchesGolden(d, Scaled("CreditNoteApplyDemonstration", d), 40, 0.01)); }, kWaitMs));
            ClickControl(d, kCommandOK);
            applied = true;
        });
        list->SendCommandToSelf(LCreditNoteListWindow::kCommandApply);
        ASSERT_TRUE(PumpUntil([&] { return applied && list->IsAlive(); }, kWaitMs));
        list->EndDialog(kCommandCancel);
    });
    main->OnCommand(1309, 0);
    EXPECT_TRUE(applied);
    EXPECT_EQ(Get(folder, "Invoices", "1", "AmountPaid"), "330000");
    EXPECT_EQ(Get(folder, "CreditNotes", number.c_str(), "InvoiceNumbers"), "1");

    // Opened again from the list: applied, so read-only.
    bool readOnly = false;
    AnswerModalOver(main.get(), [&](LWindow* window) {
        auto* list = static_cast<LCreditNoteListWindow*>(window);
        ASSERT_TRUE(PumpUntil([&] { return ListRowOf(list, number.c_str()) >= 0; }, kWaitMs));
        // The row by its day as the list shows it, in the business's format.
        char day[260] = "";
        list->GetListViewItemText(LCreditNoteListWindow::kListId, ListRowOf(list, number.c_str()), 0, day);
        list->SelectListViewRowByText(LCreditNoteListWindow::kListId, day);
        list->SendCommandToSelf(1022);
        AnswerModalOver(list, [&](LWindow* window2) {
            auto* e = static_cast<LCreditNoteWindow*>(window2);
            readOnly = !e->editable && !e->IsControlEnabled(kCreditNoteCustomerId);
            ClickControl(e, kCommandOK);
        });
        list->SendCommandToSelf(LCreditNoteListWindow::kCommandEdit);
        ASSERT_TRUE(PumpUntil([&] { return readOnly; }, kWaitMs));
        list->EndDialog(kCommandCancel);
    });
    main->OnCommand(1309, 0);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(Get(folder, "Invoices", "1", "AmountPaid"), "330000");

    main->Destroy();
    main.reset();
    PumpUntilIdle();
    MainDialogSeamsReset();
    AgentSetProgramSource(nullptr);
    LBundleSetResourcesPathOverride(nullptr);
}
