// The invoice editor used as a user would, over the running main window: 新規請求書
// from the main window's command, a customer typed, two lines entered through the
// grid's quick code field and Return (one at 10 %, one at the reduced 8 %), 500 as
// shipping and Tab. The panel shows the subtotal, both tax rows, shipping and total.
// Pictures of both address tabs at the test's scale.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../EditorTestSupport.h"
#include "app/desktop/MainDialog.h"
#include "app/editors/LInvoiceWindow.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LKey.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"
#include "framework/platform/LEngineAgent.h"
#include "support/SourceDir.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 5000;

GtkWindow* InvoiceWindow() {
    LInvoiceWindow* w = LInvoiceWindow::Current();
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

// Every button's whole text fits its button.
void ExpectButtonsUnclipped(LWindow* w) {
    for (int id : {int(kCommandOK), int(kCommandCancel), int(kInvoiceSettingsId)}) {
        char text[260];
        w->GetButtonText(id, text);
        int x, y, width, height;
        ASSERT_TRUE(w->GetControlRect(id, &x, &y, &width, &height));
        EXPECT_LE(w->MeasureTextWidth(text), width) << text;
    }
}

}  // namespace

TEST(InvoiceDemonstration, ANewInvoiceTypedOverTheMainWindow) {
    setenv("LANG", "ja_JP.UTF-8", 1);
    testsupport::ScopedUserHome home;
    // A business with a name, so the first start asks nothing.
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
    Put(folder, "Misc", "Tax", "TaxName2", "軽減税率");
    Put(folder, "Misc", "Tax", "TaxRate2", "8");
    Put(folder, "Items", "PEN", "Description", "ボールペン");
    Put(folder, "Items", "PEN", "Value", "150000");
    Put(folder, "Items", "TEA", "Description", "緑茶");
    Put(folder, "Items", "TEA", "Value", "100000");
    Put(folder, "Items", "TEA", "TaxRate", "3");
    const LCurrencyFormat& format = main->GetProfile()->currencyFormat;
    auto money = [&](int64_t amount) {
        char text[260];
        format.FormatAmount(amount, text, "", false);
        return std::string(text);
    };

    bool shown = false;
    auto drive = [&](LInvoiceWindow* e) {
        EXPECT_EQ(e->GetParentWindow(), main.get());
        PumpUntilIdle();
        e->HideToolTip();
        e->SetComboText(kInvoiceCustomerId, "青葉商店");
        // The quick code field takes a scanned or typed code and Return.
        e->grid.ShowControl(kGridQuickCodeId, true);
        for (const char* code : {"PEN", "TEA"}) {
            e->grid.SetDefaultControl(kGridQuickCodeId);
            ASSERT_TRUE(PumpUntil([&] { return e->grid.HasFocus(kGridQuickCodeId); }, kWaitMs));
            // A scanner fills the field and ends with Return, which the editor hands
            // to the grid's keys (the entry keeps a synthesised Return to itself).
            e->grid.SetControlText(kGridQuickCodeId, code);
            EXPECT_TRUE(e->OnUnhandledKey(LKey::FromPacked(kKeyReturn)));
            ASSERT_TRUE(PumpUntil([&] { return Cell(e->grid, e->grid.GetItemCount() - 1, kGridCode) == code; },
                                  kWaitMs));
        }
        e->grid.ShowControl(kGridQuickCodeId, false);
        EXPECT_EQ(Cell(e->grid, 0, kGridTax), "消費税");
        EXPECT_EQ(Cell(e->grid, 1, kGridTax), "軽減税率");
        e->SelectTab(kInvoiceAddressTabsId, 1);
        PumpUntilIdle();
        e->SelectPullDownItemByTitle(kInvoiceShippingTaxId, "消費税");
        e->SetDefaultControl(kInvoiceShippingId);
        ASSERT_TRUE(PumpUntil([&] { return e->HasFocus(kInvoiceShippingId); }, kWaitMs));
        PumpUntilIdle();
        for (unsigned key : {GDK_KEY_5, GDK_KEY_0, GDK_KEY_0}) SendKey(e, key);
        ASSERT_TRUE(PumpUntil([&] {
            char typed[260];
            e->GetControlText(kInvoiceShippingId, typed);
            return strcmp(typed, "500") == 0;
        }, kWaitMs));
        SendKey(e, GDK_KEY_Tab);
        ASSERT_TRUE(PumpUntil([&] { return e->totals.shippingValue[0] != 0; }, kWaitMs));
        EXPECT_EQ(e->totals.subtotalValue, money(250000));
        EXPECT_STREQ(e->totals.taxLabels[1], "消費税:");
        EXPECT_EQ(e->totals.taxValues[1], money(20000));
        EXPECT_STREQ(e->totals.taxLabels[2], "軽減税率:");
        EXPECT_EQ(e->totals.taxValues[2], money(8000));
        EXPECT_EQ(e->totals.shippingValue, money(50000));
        EXPECT_EQ(e->totals.totalValue, money(328000));
        e->grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
        e->SetDefaultControl(kInvoiceTrackingId);
        PumpUntilIdle();
        ExpectButtonsUnclipped(e);
        EXPECT_TRUE(MatchesGolden(e, Scaled("InvoiceShipTo", e), 40, 0.01));
        e->SelectTab(kInvoiceAddressTabsId, 0);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(e, Scaled("InvoiceBillTo", e), 40, 0.01));
    };
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        shown = true;
        drive(e);
        e->EndDialog(kCommandCancel);
    });
    main->OnCommand(1001, 0);
    EXPECT_TRUE(shown);
    main->Destroy();
    main.reset();
    PumpUntilIdle();
    MainDialogSeamsReset();
    AgentSetProgramSource(nullptr);
    LBundleSetResourcesPathOverride(nullptr);
}
