// The order and quote editors used as a user would, over the running main window:
// 新規注文書 and 新規見積書 from the main window's commands, a customer typed, a stocked
// line entered through the grid's quick code field, the record button clicked. The
// order is in Orders with the stock lowered, the quote in Quotes with the stock as it
// was; each draft is gone. The preview that follows a plain recording is closed.
// Pictures of both editors at the test's scale.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../EditorTestSupport.h"
#include "app/desktop/MainDialog.h"
#include "app/editors/LQuoteWindow.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LKey.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecordEnumerator.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 10000;

GtkWindow* EditorWindow() {
    LOrderWindow* w = LOrderWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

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

std::vector<std::string> Ids(const char* folder, const char* table) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    std::vector<std::string> ids;
    LRecordEnumerator* walk = t.EnumerateRecords(record);
    for (; record.IsBound(); walk->Next(record)) ids.push_back(record.GetId());
    record.Reset();
    walk->DeleteThis();
    return ids;
}

struct MainWindow {
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> main;
    const char* folder = nullptr;

    MainWindow() {
        setenv("LANG", "ja_JP.UTF-8", 1);
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
        Put(shared.GetText(), "Misc", "Company", "Name", "テスト商事");
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
        main = std::make_unique<MainDialog>();
        EXPECT_TRUE(main->StartUp());
        EXPECT_TRUE(main->CreateAndShow());
        main->Show(true);
        PumpUntilIdle();
        folder = main->GetProfile()->dataFolder;
        Put(folder, "Misc", "Tax", "TaxSystem", "2");
        Put(folder, "Misc", "Tax", "DefaultRate", "1");
        Put(folder, "Misc", "Tax", "TaxName1", "消費税");
        Put(folder, "Misc", "Tax", "TaxRate1", "10");
        Put(folder, "Items", "PEN", "Description", "ボールペン");
        Put(folder, "Items", "PEN", "Value", "150000");
        Put(folder, "Items", "PEN", "ManageInventory", "1");
        Put(folder, "Items", "PEN", "Quantity", "10");
        // The record button records at once (the chooser of a first press is the
        // editor tests').
        Put(folder, "Misc", "Order", "FirstTimeUse", "0");
        Put(folder, "Misc", "Quote", "FirstTimeUse", "0");
    }
    ~MainWindow() {
        main->Destroy();
        main.reset();
        PumpUntilIdle();
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
        LBundleSetResourcesPathOverride(nullptr);
    }

    // Runs command over the main window; the editor is driven, its picture compared,
    // its record button clicked, and the preview that follows closed.
    void RecordThroughEditor(int command, const char* golden) {
        bool shown = false, previewed = false;
        AnswerWhenShown(EditorWindow, [&](GtkWindow*) {
            LOrderWindow* e = LOrderWindow::Current();
            shown = true;
            EXPECT_EQ(e->GetParentWindow(), main.get());
            PumpUntilIdle();
            e->HideToolTip();
            e->SetComboText(kOrderCustomerId, "青葉商店");
            e->grid.ShowControl(kGridQuickCodeId, true);
            e->grid.SetDefaultControl(kGridQuickCodeId);
            ASSERT_TRUE(PumpUntil([&] { return e->grid.HasFocus(kGridQuickCodeId); }, kWaitMs));
            e->grid.SetControlText(kGridQuickCodeId, "PEN");
            EXPECT_TRUE(e->OnUnhandledKey(LKey::FromPacked(kKeyReturn)));
            ASSERT_TRUE(PumpUntil([&] { return e->grid.GetItemCount() == 1; }, kWaitMs));
            e->grid.ShowControl(kGridQuickCodeId, false);
            e->grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
            e->SetDefaultControl(kOrderNotesId);
            ASSERT_TRUE(PumpUntil([&] { return e->IsControlEnabled(kCommandOK); }, kWaitMs));
            PumpUntilIdle();
            EXPECT_TRUE(MatchesGolden(e, Scaled(golden, e), 40, 0.01));
            AnswerModalWhenShown([&](LWindow* preview) {
                previewed = true;
                preview->EndDialog(kCommandCancel);
            });
            ClickControl(e, kCommandOK);
        });
        main->OnCommand(command, 0);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(PumpUntil([&] { return previewed; }, kWaitMs));
        CancelPendingAnswers();
    }
};

}  // namespace

TEST(OrderQuoteDemonstration, ANewOrderAndANewQuoteRecordedFromTheMainWindow) {
    MainWindow w;
    w.RecordThroughEditor(1005, "OrderEditor");
    std::vector<std::string> orders = Ids(w.folder, "Orders");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(Get(w.folder, "Orders", orders[0].c_str(), "Customer"), "青葉商店");
    EXPECT_EQ(Get(w.folder, "Orders", orders[0].c_str(), "Item1Code"), "PEN");
    EXPECT_EQ(Get(w.folder, "Orders", orders[0].c_str(), "IsDraft"), "0");
    EXPECT_TRUE(Ids(w.folder, "OrdersDrafts").empty());
    EXPECT_EQ(std::stod(Get(w.folder, "Items", "PEN", "Quantity")), 9.0);
    EXPECT_EQ(Get(w.folder, "Customers", "青葉商店", "UseForShipping"), "1");

    w.RecordThroughEditor(1004, "QuoteEditor");
    std::vector<std::string> quotes = Ids(w.folder, "Quotes");
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(Get(w.folder, "Quotes", quotes[0].c_str(), "Item1Code"), "PEN");
    EXPECT_TRUE(Ids(w.folder, "QuotesDrafts").empty());
    // A quote takes nothing from stock.
    EXPECT_EQ(std::stod(Get(w.folder, "Items", "PEN", "Quantity")), 9.0);
}
