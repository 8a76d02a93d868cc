// The item list as a user opens it from the main window's menu, a tax chosen in a cell.
#include <gtest/gtest.h>

#include <string>

#include "app/lists/LItemListWindow.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputMore.h"

namespace windowtest {
namespace {

TEST_F(WiredWindowFixture, TheItemListOpensFromTheMenuAndStoresATaxChosenInACell) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    const char* folder = dialog->GetProfile()->dataFolder;
    LRecordTable items;
    items.OpenFolder(folder, "Items");
    items.UpdateRecordWith("PEN", [](LRecord& r) { return r.SetString("Description", "ボールペン"), true; });
    GtkWidget* item = LCocoaMenuImpl::FindFirstItem(Bar(), 1306);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(gtk_widget_is_sensitive(item));
    std::string title, cell;
    bool golden = false;
    AnswerModalWhenShown([&](LWindow* w) {
        title = gtk_window_get_title(GtkWindowOf(w)) ?: "";
        PumpUntil([&] { return w->GetListViewRowCount(LItemListWindow::kListId) == 1; }, 30000);
        PumpUntilIdle();
        golden = MatchesGolden(w, "item_list_from_menu", 24, 0.01);
        cell = ChooseInListCell(w, w, LItemListWindow::kListId, 0, LItemListWindow::kColumnTax, "無し");
        SendKey(w, GDK_KEY_Escape);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1306));
    EXPECT_TRUE(PumpUntil([&] { return !title.empty() && !LMacWindowManager::CurrentModal(); }, 30000));
    PumpUntilIdle();
    EXPECT_EQ(title, "品目");
    EXPECT_EQ(cell, "無し");
    LRecord pen;
    ASSERT_TRUE(items.OpenRecord(pen, "PEN"));
    EXPECT_EQ(pen.GetInt("TaxRate", 0), 1);
    EXPECT_TRUE(golden);
}

}  // namespace
}  // namespace windowtest
