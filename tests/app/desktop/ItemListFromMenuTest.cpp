// The item list as a user opens it from the main window's menu, a tax chosen in a cell;
// and an item or customer whose file is no record file, opened from its list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/lists/LCustomerListWindow.h"
#include "app/lists/LItemListWindow.h"
#include "app/records/StoredDocument.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "tests/app/lists/ListTestSupport.h"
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

GtkWindow* ShownMessageBox() {
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && gtk_widget_is_drawable(GTK_WIDGET(box)) ? box : nullptr;
}

// A pipe under an item's or a customer's name (as a damaged disk or a stray tool may
// leave), listed like any record: a double click on its row tells the user instead of
// opening an empty sheet that OK would store over it, and the pipe stays as it is.
TEST_F(WiredWindowFixture, ADamagedItemOrCustomerOpensNoSheetFromItsList) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    std::string folder = dialog->GetProfile()->dataFolder;
    const struct {
        const char* table;
        const char* id;
        int listCommand;
        int listId;
        const char* message;
    } kinds[] = {{"Items", "PEN", 1306, LItemListWindow::kListId, kItemDamagedMessage},
                 {"Customers", "青葉商店", 1304, LCustomerListWindow::kListId, kCustomerDamagedMessage}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.table);
        LRecordTable table;
        table.OpenFolder(folder.c_str(), kind.table);
        char path[kRecordPathSize];
        ASSERT_TRUE(table.GetRecordPath(path, kind.id));
        ASSERT_EQ(0, mkfifo(path, 0600));
        std::string told;
        bool sheetSeen = false, listDone = false;
        AnswerModalWhenShown([&](LWindow* list) {
            // The row of the damaged record, among any others the business holds.
            int row = -1;
            PumpUntil([&] {
                for (int i = 0; row < 0 && i < list->GetListViewRowCount(kind.listId); i++) {
                    char cell[260];
                    if (std::string(list->GetListViewItemText(kind.listId, i, 0, cell)) == kind.id) row = i;
                }
                return row >= 0;
            }, 30000);
            AnswerWhenShown(ShownMessageBox, [&](GtkWindow* box) {
                told = StringProperty(box, "text") + StringProperty(box, "secondary-text");
                LMacWindowManager* modal = LMacWindowManager::CurrentModal();
                sheetSeen = modal && modal->GetLWindow() != list;
                SendKeyTo(box, GDK_KEY_Return);
            });
            EXPECT_TRUE(row >= 0 && listtest::DoubleClickRow(list, kind.listId, row)) << "row " << row;
            PumpUntil([&] { return !told.empty() && !ShownMessageBox(); }, 30000);
            SendKey(list, GDK_KEY_Escape);
            listDone = true;
        });
        ASSERT_TRUE(ChooseMenuCommand(Bar(), kind.listCommand));
        EXPECT_TRUE(PumpUntil([&] { return listDone && !LMacWindowManager::CurrentModal(); }, 30000));
        PumpUntilIdle();
        EXPECT_NE(told.find(kind.message), std::string::npos) << told;
        EXPECT_FALSE(sheetSeen);
        struct stat st;
        ASSERT_EQ(0, lstat(path, &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ASSERT_EQ(0, unlink(path));
    }
}

}  // namespace
}  // namespace windowtest
