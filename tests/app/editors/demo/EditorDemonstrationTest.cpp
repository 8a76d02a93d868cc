// The grid used as a user would, over the running main window: a test-kind editor is
// opened over it through the window layer (the main window's command to open an editor
// comes with the invoice editor), 品目を追加 clicked, a stocked code and quantity 3
// entered and saved, 10 % applied with 割引を適用...; the line shows in red above the
// discount line. Pictures of the editor and of the entry dialog at the test's scale.
#include <gtest/gtest.h>

#include <string>

#include "../EditorTestSupport.h"
#include "app/desktop/MainDialog.h"
#include "app/editors/LDiscountDialog.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/core/LDesktopServices.h"
#include "support/SourceDir.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 30000;

GtkWindow* DiscountWindow() {
    LDiscountDialog* d = LDiscountDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

}  // namespace

TEST(EditorDemonstration, AStockedItemAndAPercentageOverTheMainWindow) {
    Business b(0);
    b.Put("Misc", "Tax", "TaxSystem", "0");
    b.Item("PEN", "ボールペン", "1500", "10", "8");
    b.ShowDiscounts();
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    MainDialogSeamsCurrent().startUpInitialisation = [](MainDialog&) {};
    MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
    AgentSetProgramSource("/bin/true");
    auto main = std::make_unique<MainDialog>();
    ASSERT_TRUE(main->StartUp());
    ASSERT_TRUE(main->CreateAndShow());
    main->Show(true);
    PumpUntilIdle();

    TestEditor editor(b);
    bool entered = false, discounted = false;
    editor.body = [&](TestEditor* e) {
        LItemGrid& grid = e->grid;
        EXPECT_EQ(e->GetParentWindow(), main.get());
        AnswerWhenShown(LItemEntryDialogWindow, [&](GtkWindow*) {
            LItemEntryDialog* d = CurrentEntryDialog();
            PumpUntil([d] { return d->codeListFilled; }, kWaitMs);
            d->SetControlText(kEntryQuantityId, "3");
            GtkWidget* combo = LCocoaFindControlView(ContentViewOf(d), kEntryCodeId)->Widget();
            if (!GTK_IS_COMBO_BOX(combo)) {
                GList* children = gtk_container_get_children(GTK_CONTAINER(combo));
                for (GList* l = children; l; l = l->next)
                    if (GTK_IS_COMBO_BOX(l->data)) combo = GTK_WIDGET(l->data);
                g_list_free(children);
            }
            gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), "PEN");
            PumpUntilIdle();
            d->SetControlText(kEntryQuantityId, "3");
            PumpUntilIdle();
            d->HideToolTip();
            EXPECT_TRUE(d->stockLabelWarning);
            EXPECT_TRUE(MatchesGolden(d, Scaled("EditorEntryDialog", d), 40, 0.01));
            entered = true;
            ClickControl(d, kCommandOK);
        });
        ClickControl(&grid, kGridAddId);
        ASSERT_TRUE(PumpUntil([&] { return entered && grid.GetItemCount() == 1 && !CurrentEntryDialog(); }, kWaitMs));
        AnswerWhenShown(DiscountWindow, [&](GtkWindow*) {
            LDiscountDialog* d = LDiscountDialog::Current();
            PumpUntilIdle();
            ClickControl(d, kDiscountSameRateId);
            d->SetUpDownValue(kDiscountPercentId, 10);
            discounted = true;
            ClickControl(d, kCommandOK);
        });
        ClickControl(&grid, kGridDiscountId);
        ASSERT_TRUE(PumpUntil([&] { return discounted && grid.GetItemCount() == 2; }, kWaitMs));
        EXPECT_EQ(Cell(grid, 0, kGridCode), "PEN");
        EXPECT_EQ(Cell(grid, 0, kGridQuantity), "3");
        EXPECT_EQ(Cell(grid, 0, kGridTotal), "¥4,500 ");
        EXPECT_TRUE(grid.GetListView(kGridListId)->isTextColorSet(0)) << "the stock warning";
        EXPECT_EQ(Cell(grid, 1, kGridCode), "割引");
        EXPECT_EQ(Cell(grid, 1, kGridDiscount), "10%");
        EXPECT_EQ(Cell(grid, 1, kGridTotal), "-¥450 ");
        grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(e, Scaled("EditorWithLines", e), 40, 0.01));
    };
    editor.OpenEditor(main->GetViewHandle(), 112, 24, 40, 12);
    EXPECT_TRUE(entered);
    EXPECT_TRUE(discounted);
    main->Destroy();
    main.reset();
    PumpUntilIdle();
    MainDialogSeamsReset();
    AgentSetProgramSource(nullptr);
    LBundleSetResourcesPathOverride(nullptr);
}
