// The item list on a real window: the cell texts, the case-sensitive search box beside
// the case-blind find, a tax chosen in a cell, and a delete stopped by a recurring
// invoice that uses the item.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "app/lists/LItemListWindow.h"
#include "app/records/LProfile.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LStandardFolders.h"
#include "support/ItemDeleteFixture.h"
#include "support/RecordValues.h"
#include "support/TempDir.h"
#include "support/window/ListCellInput.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using W = LItemListWindow;
// Upper limit for each PumpUntil wait here. The results of the waits are not checked, so a
// condition that never comes true shows up as a failed expectation further down.
constexpr int kWaitMs = 30000;

// The window runs modally, so Run does not return while it is open. The test's steps are therefore
// handed in as a callback that works on the live window and copies what it sees into the test's
// locals, which are checked after Run.
struct Probe : LItemListWindow {
    using LItemListWindow::LItemListWindow;
    std::function<void(Probe*)> ready;
    void OnWindowReady() override {
        // The steps look rows up by item code, so they must not start before the list is filled. A
        // business without items would use up the whole wait.
        PumpUntil([this] { return GetListViewRowCount(kListId) > 0; }, kWaitMs);
        if (ready) ready(this);
        // The steps may have closed the window themselves, as Return does in select mode, so it is
        // ended only if still open. Without this call the modal loop would go on and Run would not
        // come back.
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
};

struct ItemListWindow : testing::Test {
    // Members are built in this order and destroyed in reverse, so the user home is in place
    // before the data folder and the profile and outlasts both.
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;

    void SetUp() override {
        // The shared folder path is cached, so it is dropped before anything asks for it.
        // Otherwise a path kept from an earlier test could be used.
        LSharedFolderPathCachedReset();
        // Put and Get work in profile.dataFolder, so the business has to be selected before the
        // first Put.
        SelectBusiness(profile, data.Path().c_str());
        profile.currencyFormat.currencyDecimals = 0;
        Put("Misc", "Tax", "TaxSystem", "2");
        Put("Misc", "Tax", "TaxName1", "消費税");
        Put("Misc", "Tax", "TaxName2", "軽減税率");
        // The tax is stored as a place in the list of choices: 0 is デフォルト, 1 is 無し, 2 and 3 are
        // the two names stored above. ValueDigits of -1 leaves the decimals to the currency, while
        // A2's 2500 with 3 digits shows as 2.500.
        Item("A1", "abc pen", "0", "100", "-1", "1234.5");
        Item("A2", "ABC BOOK", "1", "2500", "3", "2");
        Item("A3", "note", "3", "300", "-1", "0");
    }
    void Put(const char* table, const char* id, const char* key, const char* value) {
        testsupport::PutValue(profile.dataFolder, table, id, key, value);
    }
    std::string Get(const char* table, const char* id, const char* key) {
        return testsupport::GetValue(profile.dataFolder, table, id, key);
    }
    void Item(const char* code, const char* name, const char* tax, const char* value, const char* digits,
              const char* quantity) {
        Put("Items", code, "Description", name);
        Put("Items", code, "TaxRate", tax);
        Put("Items", code, "Value", value);
        Put("Items", code, "ValueDigits", digits);
        Put("Items", code, "Quantity", quantity);
    }
    void Run(Probe& window) { window.CreateAndRunModal(0, "ItemList", 120, 30, 119, 15); }
    // The list control is a scroll view around the real GtkTreeView, and keys reach the list only
    // when that inner tree has the focus. Pumping until idle lets the focus change settle before a
    // key is sent.
    static void FocusList(LWindow* w) {
        auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(w), W::kListId));
        gtk_widget_grab_focus(GTK_WIDGET(LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView()));
        PumpUntilIdle();
    }
    static std::string SearchText(LWindow* w) {
        char text[260] = "";
        w->GetControlText(W::kSearchId, text);
        return text;
    }
    static std::vector<std::string> Codes(LWindow* w) { return listtest::ColumnTexts(w, W::kListId); }
    // The row is found by its code each time, so the answer holds after sorting or filtering. A
    // code that is not listed gives an empty text, not an error.
    static std::string Cell(LWindow* w, const char* code, int column) {
        int row = w->FindListViewRow(W::kListId, W::kColumnCode, code, 0);
        char text[260] = "";
        if (row >= 0) w->GetListViewItemText(W::kListId, row, column, text);
        return text;
    }
};

}  // namespace

TEST_F(ItemListWindow, CellsShowTaxPriceAndQuantityAndTheSearchBoxMatchesCase) {
    Probe window(profile, false);
    struct Case {
        std::string code, tax, price, quantity;
    };
    std::vector<Case> shown;
    std::vector<std::string> searched, cleared;
    window.ready = [&](Probe* w) {
        for (const char* code : {"A1", "A2", "A3"})
            shown.push_back({code, Cell(w, code, W::kColumnTax), Cell(w, code, W::kColumnPrice),
                             Cell(w, code, W::kColumnQuantity)});
        // Both "abc pen" and "ABC BOOK" contain these letters when case is ignored, so a single
        // remaining row shows that the box minds case.
        w->SetControlText(W::kSearchId, "abc");
        PumpUntil([&] { return Codes(w).size() == 1; }, kWaitMs);
        searched = Codes(w);
        ClickControl(w, W::kClearId);
        PumpUntil([&] { return Codes(w).size() == 3; }, kWaitMs);
        cleared = Codes(w);
    };
    Run(window);
    // A price shows the item's own decimals (3) whatever the currency's (0).
    const Case expected[] = {
        {"A1", "デフォルト", "100", "1,234.5"},
        {"A2", "無し", "2.500", "2"},
        {"A3", "軽減税率", "300", "0"},
    };
    // This stops the test before the loop indexes three entries, should the callback have
    // collected fewer.
    ASSERT_EQ(shown.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(shown[i].tax, expected[i].tax) << expected[i].code;
        // The price is searched for within the cell, so other text around the number does not
        // matter. Tax and quantity must match in full.
        EXPECT_NE(shown[i].price.find(expected[i].price), std::string::npos) << shown[i].price;
        EXPECT_EQ(shown[i].quantity, expected[i].quantity) << expected[i].code;
    }
    EXPECT_EQ(searched, (std::vector<std::string>{"A1"})) << "the box is case sensitive";
    EXPECT_EQ(cleared.size(), 3u);
}

TEST_F(ItemListWindow, LastUsedDaysShowAsTheBusinessWritesDaysAndSortAsDays) {
    // Day, month and year parted by dots: as text the days would sort 03.01, 15.12, 20.02.
    Put("Misc", "Options", "PrintedDateOrder", "1");
    Put("Misc", "Options", "PrintedDateSeparator", ".");
    // By day the order is A3, A1, A2; by the shown text it would be A2, A1, A3. The two differ in
    // the first row, so the wait below ends only on a sort by day.
    Put("Items", "A1", "LastUsed", "2026-12-15");
    Put("Items", "A2", "LastUsed", "2027-01-03");
    Put("Items", "A3", "LastUsed", "2026-02-20");
    Probe window(profile, false);
    std::vector<std::string> days, byDay;
    window.ready = [&](Probe* w) {
        for (const char* code : {"A1", "A2", "A3"}) days.push_back(Cell(w, code, W::kColumnLastUsed));
        GtkTreeViewColumn* column = gtk_tree_view_get_column(listtest::ListTreeView(w, W::kListId), W::kColumnLastUsed);
        // A failed ASSERT leaves only this callback. OnWindowReady then still ends the dialog, so
        // the test does not hang.
        ASSERT_TRUE(ClickWidget(gtk_tree_view_column_get_button(column)));
        PumpUntil([&] { return Codes(w).front() == "A3"; }, kWaitMs);
        byDay = Codes(w);
    };
    Run(window);
    EXPECT_EQ(days, (std::vector<std::string>{"15.12.2026", "03.01.2027", "20.02.2026"}));
    EXPECT_EQ(byDay, (std::vector<std::string>{"A3", "A1", "A2"}));
}

// The delete answers as the web "itemdelete" does on the same business (its test there).
TEST_F(ItemListWindow, ATaxChosenInACellIsStoredAndADeleteStopsAtAnItemInUse) {
    itemdeletefixture::Write([&](const char* t, const char* id, const char* k, const char* v) { Put(t, id, k, v); });
    Probe window(profile, false);
    std::string taxCell, storedRate, message;
    std::vector<std::string> left;
    window.ready = [&](Probe* w) {
        ChooseInListCell(w, w, W::kListId, w->FindListViewRow(W::kListId, W::kColumnCode, "A1", 0), W::kColumnTax,
                         "無し");
        PumpUntilIdle();
        // Cell and stored rate are read now because the delete below removes A1.
        taxCell = Cell(w, "A1", W::kColumnTax);
        storedRate = Get("Items", "A1", "TaxRate");
        listtest::SelectNames(w, W::kListId, {"A1", "A2", "A3"});
        // The answers are set up before the button is pressed, because the boxes come up as a
        // result of the press. The second is set up inside the first, so the confirmation is
        // answered first and the refusal's text is read from the box after it.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            EXPECT_TRUE(PressResponse(box, 1));
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* second) {
                // Both texts of the box are joined, so the check does not depend on which one
                // carries the refusal.
                message = StringProperty(second, "secondary-text") + StringProperty(second, "text");
                EXPECT_TRUE(PressResponse(second, 1));
            });
        });
        EXPECT_TRUE(PressToolbarItem(w, "削除"));
        PumpUntil([&] { return !message.empty(); }, kWaitMs);
        PumpUntilIdle();
        left = Codes(w);
    };
    Run(window);
    EXPECT_EQ(storedRate, "1");
    EXPECT_EQ(taxCell, "無し");
    EXPECT_NE(message.find(itemdeletefixture::kRefusal), std::string::npos) << message;
    EXPECT_EQ(Get("Items", itemdeletefixture::kRefused, "Description"), "ABC BOOK");
    // The items go in order: A1 is deleted, A2 is refused, and A3 is not reached although it was
    // selected too.
    EXPECT_EQ(Get("Items", "A1", "Description"), "<missing>") << "deleted before the stop";
    EXPECT_EQ(Get("Items", "A3", "Description"), "note") << "kept after the stop";
    EXPECT_EQ(left, (std::vector<std::string>{"A2", "A3"})) << "the list shows what is stored";
}

// Every row's tax cell offers the business's taxes, not only one row's.
TEST_F(ItemListWindow, ATaxCellChosenByClicksOffersTheTaxesAndStoresTheChoice) {
    Probe window(profile, false);
    std::vector<std::string> offered;
    std::vector<std::string> chosen;
    window.ready = [&](Probe* w) {
        SendKey(w, GDK_KEY_Shift_L);  // the window has the keyboard from here on
        for (auto [code, tax] : {std::pair{"A2", "無し"}, {"A3", "軽減税率"}}) {
            int row = w->FindListViewRow(W::kListId, W::kColumnCode, code, 0);
            // Emptied for each row, so after the loop it holds the choices offered by A3's cell
            // alone.
            offered.clear();
            chosen.push_back(ChooseInListCell(w, w, W::kListId, row, W::kColumnTax, tax, &offered));
        }
    };
    Run(window);
    EXPECT_EQ(chosen, (std::vector<std::string>{"無し", "軽減税率"}));
    EXPECT_EQ(offered, (std::vector<std::string>{"デフォルト", "無し", "消費税", "軽減税率"}));
    EXPECT_EQ(Get("Items", "A2", "TaxRate"), "1");
    EXPECT_EQ(Get("Items", "A3", "TaxRate"), "3");
}

TEST_F(ItemListWindow, KeysInTheSearchBoxAreItsOwnAndReturnPicksTheFirstSelectedRow) {
    std::string searchText, picked;
    std::vector<std::string> left;
    {
        // The inner block destroys this window before the second one is opened on the same
        // profile.
        Probe window(profile, false);
        window.ready = [&](Probe* w) {
            // Only "abc pen" contains "ab" in this case, so A1 stays listed. Selecting it makes it
            // the item a stray Backspace would delete.
            w->SetControlText(W::kSearchId, "ab");
            PumpUntilIdle();
            listtest::SelectNames(w, W::kListId, {"A1"});
            ClickControl(w, W::kSearchId);
            PumpUntil([&] { return w->HasFocus(W::kSearchId); }, kWaitMs);
            // End puts the caret behind the last letter, so Backspace turns "ab" into "a".
            ASSERT_TRUE(SendKey(w, GDK_KEY_End));
            ASSERT_TRUE(SendKey(w, GDK_KEY_BackSpace));
            PumpUntil([&] { return SearchText(w) == "a"; }, kWaitMs);
            searchText = SearchText(w);
            // Emptying the box brings all rows back, so a deleted A1 would be missed in the list
            // as well as in the stored data.
            w->SetControlText(W::kSearchId, "");
            PumpUntil([&] { return Codes(w).size() == 3; }, kWaitMs);
            left = Codes(w);
        };
        Run(window);
    }
    EXPECT_EQ(searchText, "a");
    EXPECT_EQ(left, (std::vector<std::string>{"A1", "A2", "A3"})) << "Backspace in the box deletes no item";
    EXPECT_EQ(Get("Items", "A1", "Description"), "abc pen");

    Probe picker(profile, true);
    picker.ready = [&](Probe* w) {
        listtest::SelectNames(w, W::kListId, {"A2", "A3"});
        // Return has to go to the list, not to another control that holds the keyboard.
        FocusList(w);
        SendKey(w, GDK_KEY_Return);
        // The code stays empty until a row is picked, so its first character tells when Return has
        // been handled.
        PumpUntil([&] { return w->selectedItemCode[0] != 0; }, kWaitMs);
        picked = w->selectedItemCode;
    };
    Run(picker);
    EXPECT_EQ(picked, "A2") << "Return in select mode picks the first selected row";
}

namespace {
// The fakes are free functions with no test object to write to, so they log here. The test clears
// the log first, since it outlives a single test.
std::vector<std::string> g_openerCalls;
bool FakeCsvImport(LViewHandle, LProfile& business) {
    g_openerCalls.push_back("csv");
    // Storing a fourth item and returning true lets the test see the list reload. The other import
    // fake stores nothing and returns false.
    testsupport::PutValue(business.dataFolder, "Items", "B9", "Description", "imported");
    return true;
}
bool FakeBusinessImport(LViewHandle, LProfile&) {
    g_openerCalls.push_back("business");
    return false;
}
void FakeInventoryReport(LWindow* owner, LProfile* business) {
    // Records whether each pointer was given, so the expected "report:owner+business" proves both
    // were.
    g_openerCalls.push_back(std::string("report:") + (owner ? "owner" : "none") + (business ? "+business" : ""));
}
}  // namespace

TEST_F(ItemListWindow, TheImportAndReportCommandsRunTheirOpenersOrStayDisabled) {
    // ItemListOpeners hands out a table shared by the whole process, so a copy is kept and put
    // back at the end. The checks in between are EXPECTs, which carry on after a failure, so the
    // restoring line is still reached.
    LItemListOpeners saved = ItemListOpeners();
    g_openerCalls.clear();
    bool reportOff = false;
    {
        // An empty table stands for a program with no openers set; the report command must then be
        // disabled.
        ItemListOpeners() = LItemListOpeners();
        Probe window(profile, false);
        window.ready = [&](Probe* w) { reportOff = !w->IsItemEnabled(W::kCommandReport); };
        Run(window);
    }
    EXPECT_TRUE(reportOff) << "no report window: 4024 is disabled";

    ItemListOpeners().csvImport = FakeCsvImport;
    ItemListOpeners().importFromBusiness = FakeBusinessImport;
    ItemListOpeners().inventoryReport = FakeInventoryReport;
    // Another business on this computer, whose items the menu offers to import.
    std::string other = std::string(LSharedFolderPathCached()) + "/MultiBus/1";
    // The other business is created before the window opens, so it is there when the menu is
    // built.
    std::filesystem::create_directories(other);
    testsupport::PutValue(other.c_str(), "Misc", "Company", "Name", "他社");
    bool reportOn = false;
    std::vector<std::string> afterImport;
    Probe window(profile, false);
    window.ready = [&](Probe* w) {
        reportOn = w->IsItemEnabled(W::kCommandReport);
        EXPECT_TRUE(listtest::ChooseFromRowMenu(w, W::kListId, -1, "CSVから品目をインポート"));
        // The three items from SetUp and the imported B9 make four.
        PumpUntil([&] { return Codes(w).size() == 4; }, kWaitMs);
        afterImport = Codes(w);
        EXPECT_TRUE(listtest::ChooseFromRowMenu(w, W::kListId, -1, "他の会社から品目をインポート"));
        EXPECT_TRUE(PressToolbarItem(w, "報告書"));
        PumpUntilIdle();
    };
    Run(window);
    ItemListOpeners() = saved;
    EXPECT_TRUE(reportOn);
    EXPECT_EQ(afterImport.size(), 4u) << "an import that stored items reloads the list";
    EXPECT_EQ(g_openerCalls, (std::vector<std::string>{"csv", "business", "report:owner+business"}));
}
