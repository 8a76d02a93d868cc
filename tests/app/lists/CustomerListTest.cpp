// The customer list on a business of its own: the group filter and dormant customers,
// a group chosen in a cell, deleting with an owing customer in the middle, balances
// recalculated for the selection only, Command+Q making a quote, select mode, an edit
// through the customer sheet that renames the customer everywhere, and a folder opened
// to others named above the list it empties.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "app/editors/LCustomerPage.h"
#include "app/lists/LCustomerGroupListWindow.h"
#include "app/lists/LCustomerListWindow.h"
#include "app/records/LProfile.h"
#include "ListTestSupport.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LPropertySheet.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/RecordValues.h"
#include "support/TempDir.h"
#include "support/window/UserInputLists.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using W = LCustomerListWindow;
constexpr int kWaitMs = 30000;

// Runs the test body inside the modal loop, but only after the first rows are listed, so that a
// body can select or read rows straight away. It then closes the window unless the body already
// did.
struct Probe : LCustomerListWindow {
    using LCustomerListWindow::LCustomerListWindow;
    std::function<void(Probe*)> ready;
    void OnWindowReady() override {
        PumpUntil([this] { return GetListViewRowCount(kListId) > 0; }, kWaitMs);
        if (ready) ready(this);
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
};

// Three customers cover the cases of the filter: 青木 is active without a group, 井上 is active in 卸売,
// and 上田 is dormant without a group. At first the list therefore shows two rows, and three with
// the dormant ones.
struct CustomerListWindow : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        Put("Customers", "青木", "Phone", "1");
        Put("Customers", "井上", "Group", "卸売");
        Put("Customers", "上田", "Active", "0");
        Put("CustomerGroups", "卸売", "Type", "0");
        Put("CustomerGroups", "デフォルト", "Type", "0");
    }
    void Put(const char* table, const char* id, const char* key, const char* value) {
        testsupport::PutValue(profile.dataFolder, table, id, key, value);
    }
    std::string Get(const char* table, const char* id, const char* key) {
        return testsupport::GetValue(profile.dataFolder, table, id, key);
    }
    void Run(Probe& window) { window.CreateAndRunModal(0, "CustomerList", 160, 30, 160, 15); }
    static std::vector<std::string> Names(LWindow* w) { return listtest::ColumnTexts(w, W::kListId); }
    // Row numbers hold only until the next fill, so the tests look the name up again each time. -1
    // means that the name is not listed, which the waits use to see a row disappear.
    static int RowOf(LWindow* w, const char* name) {
        std::vector<std::string> names = Names(w);
        for (size_t i = 0; i < names.size(); i++)
            if (names[i] == name) return int(i);
        return -1;
    }
    static void Select(LWindow* w, std::initializer_list<const char*> names) {
        listtest::SelectNames(w, W::kListId, std::vector<std::string>(names.begin(), names.end()));
    }
};

}  // namespace

TEST_F(CustomerListWindow, TheGroupFilterAndDormantCustomers) {
    Probe window(profile, false);
    std::vector<std::string> all, dormantToo, defaults;
    bool golden = false;
    window.ready = [&](Probe* w) {
        all = Names(w);
        ClickControl(w, W::kShowDormantId);
        // Two active customers and the dormant 上田 make three rows.
        PumpUntil([&] { return Names(w).size() == 3; }, kWaitMs);
        dormantToo = Names(w);
        // Lets pending drawing finish, as the picture is compared on the next line with all three
        // rows showing.
        PumpUntilIdle();
        golden = MatchesGolden(w, "customer_list", 40, 0.01);
        EXPECT_TRUE(ChoosePullDownItemTitled(w, W::kGroupFilterId, "デフォルト"));
        // 上田 and 青木 have no group stored and count as members of デフォルト; 井上 drops out.
        PumpUntil([&] { return Names(w).size() == 2; }, kWaitMs);
        defaults = Names(w);
    };
    Run(window);
    // Names are ordered by their UTF-8 bytes: 井 is E4 BA 95 and 青 is E9 9D 92, so 井上 comes first.
    // 上 is E4 B8 8A and goes before both.
    EXPECT_EQ(all, (std::vector<std::string>{"井上", "青木"}));
    EXPECT_TRUE(golden);
    EXPECT_EQ(dormantToo.size(), 3u);
    EXPECT_EQ(defaults, (std::vector<std::string>{"上田", "青木"}));
    char last[260];
    // The group picked in the filter is kept in the user's settings and not in the business's
    // records.
    LUserSettingsGetString("CustomerGroup", "LastSelect", "", last);
    EXPECT_STREQ(last, "デフォルト");
}

// A group renamed from the list (its menu's 取引先グループを管理): the filter that showed
// the group shows it under its new name, and so do its customers' rows.
TEST_F(CustomerListWindow, ARenamedGroupIsFollowedByTheFilterAndTheRows) {
    Probe window(profile, false);
    std::string filter;
    std::vector<std::string> shown;
    std::string group;
    window.ready = [&](Probe* w) {
        EXPECT_TRUE(ChoosePullDownItemTitled(w, W::kGroupFilterId, "卸売"));
        // With the filter on 卸売 only 井上 is left, which is why row 0 can be used below without
        // looking it up.
        PumpUntil([&] { return Names(w).size() == 1; }, kWaitMs);
        // The answers are nested in the order the windows open: the group list over the customer
        // list, then the name prompt over the group list. Each must be armed before the action
        // that opens its window.
        AnswerModalOver(w, [](LWindow* groups) {
            PumpUntil([&] { return groups->GetListViewRowCount(LCustomerGroupListWindow::kListId) == 2; }, kWaitMs);
            listtest::SelectNames(groups, LCustomerGroupListWindow::kListId, {"卸売"});
            AnswerModalOver(groups, [](LWindow* prompt) {
                prompt->SetControlText(LTextEntryDialog::kTextId, "卸");
                EXPECT_TRUE(PressControl(prompt, kCommandOK));
            });
            AnswerNextMessageBox(1);  // "変更する": the customers move with the group
            EXPECT_TRUE(PressToolbarItem(groups, "編集"));
            // Closes the group list, so that the menu command below can finish and the customer
            // list is in charge again.
            SendKey(groups, GDK_KEY_Escape);
        });
        // Everything read after this line shows the list as it stands once the group list has
        // gone.
        EXPECT_TRUE(listtest::ChooseFromRowMenu(w, W::kListId, 0, "取引先グループを管理"));
        char text[260] = "";
        w->GetPullDownText(W::kGroupFilterId, text);
        filter = text;
        shown = Names(w);
        w->GetListViewItemText(W::kListId, 0, W::kColumnGroup, text);
        group = text;
    };
    Run(window);
    EXPECT_EQ(filter, "卸");
    EXPECT_EQ(shown, (std::vector<std::string>{"井上"}));
    EXPECT_EQ(group, "卸");
    EXPECT_EQ(Get("Customers", "井上", "Group"), "卸");
}

TEST_F(CustomerListWindow, AGroupChosenInACellIsWrittenAndTheFilterMayHideTheRow) {
    Probe window(profile, false);
    std::vector<std::string> after;
    window.ready = [&](Probe* w) {
        EXPECT_TRUE(ChoosePullDownItemTitled(w, W::kGroupFilterId, "デフォルト"));
        PumpUntil([&] { return RowOf(w, "井上") < 0; }, kWaitMs);
        // Calls the handler directly with the chosen text in place of opening the cell's menu.
        w->OnItemChosen(W::kListId, RowOf(w, "青木"), W::kColumnGroup, 1, "卸売");
        // 青木 now belongs to 卸売 while the filter still shows デフォルト, so the row must go.
        PumpUntil([&] { return RowOf(w, "青木") < 0; }, kWaitMs);
        after = Names(w);
    };
    Run(window);
    EXPECT_EQ(Get("Customers", "青木", "Group"), "卸売");
    // Nobody is left: the other two are now in 卸売, and 上田 is dormant and hidden.
    EXPECT_TRUE(after.empty());
}

TEST_F(CustomerListWindow, TheSalesPersonOfTheSelectedCustomersChangesAtOnce) {
    Probe window(profile, false);
    window.ready = [&](Probe* w) {
        Select(w, {"井上", "青木"});
        AnswerModalOver(w, [](LWindow* d) {
            d->SetControlText(LTextEntryDialog::kTextId, "佐藤");
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        // The menu is opened on one row of the selection, yet both selected customers must get the
        // new name.
        EXPECT_TRUE(listtest::ChooseFromRowMenu(w, W::kListId, RowOf(w, "青木"), "営業担当者を変更"));
    };
    Run(window);
    EXPECT_EQ(Get("Customers", "井上", "SalesPerson"), "佐藤");
    EXPECT_EQ(Get("Customers", "青木", "SalesPerson"), "佐藤");
    // 上田 was neither listed nor selected. The empty text shows a record that is there without the
    // value.
    EXPECT_EQ(Get("Customers", "上田", "SalesPerson"), "");
}

TEST_F(CustomerListWindow, CancelAtAnOwingCustomerStopsTheDeleteAfterTheFirst) {
    Put("Customers", "井上", "Balance", "500");
    // Made active so that it is listed and comes before 井上; the delete then has one customer to
    // finish before it meets the owing one.
    Put("Customers", "上田", "Active", "1");
    Probe window(profile, false);
    std::vector<std::string> details;
    window.ready = [&](Probe* w) {
        // The probe goes on at the first row, but the selection here needs all three.
        PumpUntil([&] { return Names(w).size() == 3; }, kWaitMs);
        Select(w, {"井上", "上田", "青木"});
        // The first box is accepted and the second, about the owing customer, is cancelled. The
        // second handler is armed inside the first so that each box gets its own answer.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            details.push_back(StringProperty(box, "secondary-text"));
            EXPECT_TRUE(PressResponse(box, 1));
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* second) {
                details.push_back(StringProperty(second, "secondary-text"));
                EXPECT_TRUE(PressResponse(second, 2));
            });
        });
        EXPECT_TRUE(PressToolbarItem(w, "削除"));
        PumpUntil([&] { return details.size() == 2; }, kWaitMs);
    };
    Run(window);
    // The list's order: 上田, 井上 (owing), 青木 by bytes.
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[1], "井上には未払金があります。この取引先を削除します。よろしいですか？");
    // Already deleted when the cancel came, and not brought back. 井上 is refused and 青木, next in
    // line, is never reached.
    EXPECT_EQ(Get("Customers", "上田", "Active"), "<missing>");
    EXPECT_EQ(Get("Customers", "井上", "Balance"), "500");
    EXPECT_EQ(Get("Customers", "青木", "Phone"), "1");
}

TEST_F(CustomerListWindow, RecalculationChangesOnlyTheSelectedCustomers) {
    // Both start at 7, which fits neither one's invoices: recalculating gives 青木 the 1000 of
    // invoice 1, while 井上 must keep 7 despite an invoice of 2000.
    Put("Customers", "青木", "Balance", "7");
    Put("Customers", "井上", "Balance", "7");
    Put("Invoices", "1", "Customer", "青木");
    Put("Invoices", "1", "Total", "1000");
    Put("Invoices", "2", "Customer", "井上");
    Put("Invoices", "2", "Total", "2000");
    SelectBusiness(profile, profile.dataFolder);
    Probe window(profile, false);
    window.ready = [&](Probe* w) {
        Select(w, {"青木"});
        AnswerNextMessageBox(1);
        EXPECT_TRUE(listtest::ChooseFromRowMenu(w, W::kListId, RowOf(w, "青木"), "取引先残高を再計算"));
    };
    Run(window);
    EXPECT_EQ(Get("Customers", "青木", "Balance"), "1000");
    EXPECT_EQ(Get("Customers", "井上", "Balance"), "7");
}

TEST_F(CustomerListWindow, CommandQMakesAQuoteAndSelectModeReturnsTheName) {
    // Static because the replaced opener below is a lambda without captures.
    static std::string quotedFor;
    CustomerListOpeners().newQuote = [](LViewHandle, LProfile&, const char* customer) {
        quotedFor = customer;
        return false;
    };
    Probe window(profile, false);
    bool alive = false;
    window.ready = [&](Probe* w) {
        Select(w, {"井上"});
        // Tells the window about the selection made from outside, so that the shortcut finds 井上 as
        // the current customer.
        w->SendCommandToSelf(W::kCommandSelectionChanged);
        SendKey(w, GDK_KEY_q, GDK_CONTROL_MASK);
        PumpUntil([&] { return !quotedFor.empty(); }, kWaitMs);
        // Read while the window should still be open: the shortcut must make a quote and not close
        // the list.
        alive = w->IsAlive();
    };
    Run(window);
    // The openers are shared by the whole process, so the replacement is taken out again for the
    // tests that follow.
    CustomerListOpeners().newQuote = nullptr;
    EXPECT_EQ(quotedFor, "井上");
    EXPECT_TRUE(alive);

    Probe picker(profile, true);
    picker.ready = [&](Probe* w) {
        EXPECT_TRUE(listtest::DoubleClickRow(w, W::kListId, RowOf(w, "青木")));
    };
    Run(picker);
    // The window has closed but the object still exists, so its answer can be read here.
    EXPECT_STREQ(picker.selectedCustomerId, "青木");
}

TEST_F(CustomerListWindow, EditingFromTheListRenamesTheCustomerEverywhere) {
    Put("Invoices", "1", "Customer", "青木");
    Put("Payments", "1", "Customer", "青木");
    SelectBusiness(profile, profile.dataFolder);
    Probe window(profile, false);
    std::vector<std::string> after;
    window.ready = [&](Probe* w) {
        Select(w, {"青木"});
        AnswerModalOver(w, [](LWindow* sheet) {
            PumpUntilIdle();
            // The name field sits on the first page of the sheet and not on the sheet itself,
            // while OK belongs to the sheet.
            LWindow* page = static_cast<LPropertySheet*>(sheet)->GetPage(0);
            page->SetControlText(kCustomerNameId, "青木商事");
            // Armed before OK is clicked, because saving a changed name brings up a message box.
            AnswerNextMessageBox(1);
            ClickControl(sheet, kCommandOK);
        });
        EXPECT_TRUE(PressToolbarItem(w, "編集"));
        after = Names(w);
    };
    Run(window);
    EXPECT_EQ(after, (std::vector<std::string>{"井上", "青木商事"}));
    EXPECT_EQ(Get("Invoices", "1", "Customer"), "青木商事");
    EXPECT_EQ(Get("Payments", "1", "Customer"), "青木商事");
    // A customer's record is stored under the name, so the rename must leave nothing under the old
    // one, and the invoice and payment must point to the new one.
    EXPECT_EQ(Get("Customers", "青木", "Phone"), "<missing>");
}

// The customers' folder opened to everyone while the list stands: the next fill lists
// nobody and the info bar says which folder, why and that making it private brings them
// back; once the folder is the user's alone again a fill lists them and the bar goes.
TEST_F(CustomerListWindow, AFolderOpenedToOthersIsNamedAboveTheEmptyList) {
    Probe window(profile, false);
    const std::string folder = std::string(profile.dataFolder) + "/Customers";
    std::vector<std::string> refused, back;
    std::string said;
    bool barAfter = true;
    window.ready = [&](Probe* w) {
        // ASSERT leaves only this lambda when it fails; the probe still closes the window and the
        // checks after Run still take place.
        ASSERT_EQ(0, chmod(folder.c_str(), 0777));
        // The click serves to make the list fill again, which is when the folder's permissions are
        // noticed.
        ClickControl(w, W::kShowDormantId);
        PumpUntil([&] { return w->infoBar.IsShown(); }, kWaitMs);
        refused = Names(w);
        said = w->infoBar.GetMessage();
        ASSERT_EQ(0, chmod(folder.c_str(), 0700));
        // The second click fills the list again and also hides dormant customers once more, so two
        // names come back and not three.
        ClickControl(w, W::kShowDormantId);
        PumpUntil([&] { return !w->infoBar.IsShown(); }, kWaitMs);
        back = Names(w);
        barAfter = w->infoBar.IsShown();
    };
    Run(window);
    EXPECT_TRUE(refused.empty());
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the folder and its mode.
    EXPECT_EQ(said.rfind("記録を表示しません：フォルダ " + folder + " は他のユーザーも書き込めます（0777）", 0), 0u) << said;
    EXPECT_NE(said.find("自分だけが使えるようにすると表示します"), std::string::npos) << said;
    EXPECT_EQ(back, (std::vector<std::string>{"井上", "青木"}));
    EXPECT_FALSE(barAfter);
}
