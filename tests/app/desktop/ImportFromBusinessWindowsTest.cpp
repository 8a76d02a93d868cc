// The customer list's imports reached from the main window: another business's
// customers ticked and imported, and people of the address book taken as customers,
// on real GTK widgets.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "app/desktop/MainDialog.h"
#include "app/lists/LCustomerListWindow.h"
#include "app/reportwindows/LImportFromBusinessDialog.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LWindowCommands.h"
#include "support/TempDir.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "app/lists/LItemListWindow.h"
#include "tests/app/desktop/ScriptedBoxes.h"

using namespace windowtest;

namespace {

// Longest time in milliseconds for one wait; every use below passes it together with a condition,
// so a slow machine costs time and a condition that stays false becomes a failed expectation.
constexpr int kWaitMs = 10000;

// Seeds the current business with one customer, "Acme", whose phone reads "mine", so that an
// import which overwrites an existing record can be told from one that leaves it alone. Put and
// Get work on the stored tables directly, so the checks see what was written to the folder and not
// what a window happens to show.
struct ImportFromBusinessWindows : WiredWindowFixture {
    std::string base;

    void SetUp() override {
        // The cached path has to go before the base fixture starts, because base is read from the
        // cache just after it; a path kept from an earlier test would send the records to that
        // test's folder.
        LSharedFolderPathCachedReset();
        WiredWindowFixture::SetUp();
        base = LSharedFolderPathCached();
        Put(base, "Customers", "Acme", {{"Phone", "mine"}});
    }
    void TearDown() override {
        // The script is a global, so entries this test did not use are dropped before the windows
        // go and cannot answer a box of the next test.
        g_script.clear();
        WiredWindowFixture::TearDown();
    }
    // Sets just the given keys of a record, creating the folder and the record where they are
    // missing. The ASSERT leaves this helper alone, not the calling test, which goes on with its
    // next statement after a failed write.
    void Put(const std::string& folder, const char* table, const char* id,
             std::initializer_list<std::pair<const char*, std::string>> values) {
        std::filesystem::create_directories(folder);
        LRecordTable records;
        records.OpenFolder(folder.c_str(), table);
        LRecord record;
        records.OpenOrCreateRecord(record, id);
        for (auto& [key, value] : values) record.SetString(key, value.c_str());
        ASSERT_TRUE(records.WriteRecord(record));
    }
    std::string Get(const char* table, const char* id, const char* key) {
        LRecordTable records;
        records.OpenFolder(base.c_str(), table);
        LRecord record;
        if (!records.OpenRecord(record, id)) return "<none>";
        char out[260] = "";
        record.GetString(key, "", out);
        return out;
    }
    // Opens the customer list from the main window, sends it command, and runs body with
    // the dialog the command opens.
    void FromCustomerList(int command, const std::function<void(LWindow*)>& body) {
        bool ran = false;
        // The answer for the list is registered before the main window gets 1304, and the one for
        // the inner dialog before the list gets its command: each window must find its answer
        // waiting when it opens.
        AnswerModalWhenShown([&](LWindow* list) {
            AnswerModalOver(list, [&](LWindow* window) {
                // Set before body runs, so that a failed ASSERT in body still counts as the dialog
                // having opened.
                ran = true;
                body(window);
                // An ASSERT that fails in body returns from body alone, so control still reaches
                // this line and the dialog is closed. A body that pressed OK has closed it
                // already, hence the test for life.
                if (window->IsAlive()) window->EndDialog(kCommandCancel);
            });
            list->SendCommandToSelf(command);
            EXPECT_TRUE(PumpUntil([&] { return ran; }, kWaitMs));
            // Lets the dialog finish closing before the list under it is ended.
            PumpUntilIdle();
            list->EndDialog(kCommandCancel);
        });
        dialog->SendCommandToSelf(1304);
        PumpUntilIdle();
        // Repeats the check outside the answers: if the list itself did not open, nothing inside
        // them ran, not even their own expectation.
        EXPECT_TRUE(ran);
    }
};

// The other business sits in a numbered folder below MultiBus. Of its three customers, one is new
// and ticked, one is new and unticked, and one has the id of a customer already here.
TEST_F(ImportFromBusinessWindows, TickedCustomersOfAnotherBusinessArriveWithoutTheirBalance) {
    std::string other = base + "/MultiBus/1";
    Put(other, "Misc", "Company", {{"Name", "他社"}});
    Put(other, "Customers", "C1", {{"Balance", "500"}, {"LastInvoice", "12"}, {"Group", "VIP"}});
    Put(other, "Customers", "C2", {{"Phone", "03"}});
    Put(other, "Customers", "Acme", {{"Phone", "theirs"}});
    FromCustomerList(4023, [&](LWindow* window) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(window)), "他の会社から取引先をインポート");
        ASSERT_EQ(window->GetListViewRowCount(kImportBusinessListId), 1);
        char text[260];
        window->GetListViewItemText(kImportBusinessListId, 0, 0, text);
        EXPECT_STREQ(text, "他社");
        ASSERT_EQ(window->GetListViewRowCount(kImportRecordListId), 3);
        // Rows are found by their text, so the order of the list does not matter. The rows come
        // ticked: nothing here ticks C1, yet it is imported.
        for (int row = 0; row < 3; row++) {
            window->GetListViewItemText(kImportRecordListId, row, 0, text);
            if (std::string(text) == "C2") window->SetListViewRowChecked(kImportRecordListId, row, false);
        }
        PumpUntilIdle();
        ClickControl(window, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !window->IsAlive(); }, kWaitMs));
    });
    // C1 arrives with its balance of 500 turned to 0 and its last invoice 12 left behind, as both
    // belong to the other business's books. Its group "VIP" did not exist here and is created
    // along with it.
    EXPECT_EQ(Get("Customers", "C1", "Balance"), "0");
    EXPECT_EQ(Get("Customers", "C1", "LastInvoice"), "");
    EXPECT_EQ(Get("CustomerGroups", "VIP", "Type"), "0");
    EXPECT_EQ(Get("Customers", "C2", "Phone"), "<none>");
    // This row stayed ticked, so the import did meet an id that exists here, and the record
    // already present won over "theirs".
    EXPECT_EQ(Get("Customers", "Acme", "Phone"), "mine");
}

TEST_F(ImportFromBusinessWindows, AddressBookPeopleTickedBecomeCustomers) {
    testsupport::TempDir cards;
    std::string book = cards.Sub("book.vcf");
    testsupport::WriteFile(book,
                           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\nORG:山田商店\r\nTEL;TYPE=work:03\r\n"
                           "EMAIL;TYPE=home:h@x.jp\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:鈴木;花子;;;\r\nEND:VCARD\r\n");
    // The import asks for the cards in the file chooser, starting in the folder of the
    // last ones read; the user types the path and presses 開く.
    std::filesystem::create_directories(cards.Sub("old"));
    // Only the folder "old" exists, not the file named in it: the chooser is expected to start
    // from the folder part of the stored path.
    LSettingsSetString(kSettingsCurrentUser, "AddressBook", "Source", cards.Sub("old/old.vcf").c_str());
    std::string offered;
    bool chosen = false;
    AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* chooser) {
        // The chooser looks its folder up before it shows it.
        PumpUntil([&] {
            // GTK returns null while no folder is set, which keeps the wait going; a returned
            // string belongs to the caller, and g_free accepts null.
            gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
            offered = folder ? folder : "";
            g_free(folder);
            return !offered.empty();
        }, kWaitMs);
        chosen = SaveInChooserAs(chooser, book);
    });
    FromCustomerList(4024, [&](LWindow* window) {
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(window)), "アカウントを選択する");
        ASSERT_EQ(window->GetListViewRowCount(kAddressBookListId), 2);
        // The two buttons follow the ticks: with nothing ticked there is nothing to clear, and
        // once both people are ticked there is nothing left to add.
        EXPECT_FALSE(window->IsControlEnabled(kAddressBookNoneId));
        ClickControl(window, kAddressBookAllId);
        EXPECT_TRUE(PumpUntil([&] { return window->IsControlEnabled(kAddressBookNoneId); }, kWaitMs));
        EXPECT_FALSE(window->IsControlEnabled(kAddressBookAllId));
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(window, window->GetBackingScale() > 1.5f ? "address-book-import@2x" : "address-book-import"));
        ClickControl(window, kCommandOK);
        EXPECT_TRUE(PumpUntil([&] { return !window->IsAlive(); }, kWaitMs));
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(offered, cards.Sub("old"));
    char source[260];
    LUserSettingsGetString("AddressBook", "Source", "", source);
    EXPECT_EQ(source, book) << "the next import starts from these cards";
    // The first card names an organisation, which becomes the customer's id, with the person as
    // its contact, family name first. The second has none, so the person's full name serves as the
    // id.
    EXPECT_EQ(Get("Customers", "山田商店", "Contact"), "山田 太郎");
    EXPECT_EQ(Get("Customers", "山田商店", "Phone"), "03");
    EXPECT_EQ(Get("Customers", "山田商店", "Email"), "h@x.jp");
    EXPECT_EQ(Get("Customers", "鈴木 花子", "ContactFirst"), "鈴木");
}

}  // namespace

// From the item list's 4023: the other business's items, sorted by price as numbers.
TEST_F(ImportFromBusinessWindows, TheItemListOpensTheItemImportWhoseListSortsPricesAsNumbers) {
    std::string other = base + "/MultiBus/1";
    Put(other, "Misc", "Company", {{"Name", "他社"}});
    Put(other, "Items", "A", {{"Value", "900"}});
    Put(other, "Items", "B", {{"Value", "10000"}});
    Put(other, "Items", "C", {{"Value", "50"}});
    std::vector<std::string> byPrice;
    std::string title;
    bool ran = false;
    AnswerModalWhenShown([&](LWindow* list) {
        AnswerModalOver(list, [&](LWindow* window) {
            ran = true;
            // The ?: without a middle operand is the GNU form: a null title becomes "", as a
            // std::string cannot be assigned null.
            title = gtk_window_get_title(GtkWindowOf(window)) ?: "";
            // The sorter is driven directly instead of through a click on the heading. The cast
            // relies on the command having opened this type of dialog, which the title compared at
            // the end confirms.
            static_cast<LImportFromBusinessDialog*>(window)->recordSorter.SortByColumnAscending(2, true);
            for (int row = 0; row < window->GetListViewRowCount(kImportRecordListId); row++) {
                char text[260];
                byPrice.push_back(window->GetListViewItemText(kImportRecordListId, row, 0, text));
            }
            window->EndDialog(kCommandCancel);
        });
        list->SendCommandToSelf(LItemListWindow::kCommandImportFromBusiness);
        // The same order of waits as in FromCustomerList, written out here because that helper
        // opens the customer list.
        EXPECT_TRUE(PumpUntil([&] { return ran; }, kWaitMs));
        PumpUntilIdle();
        list->EndDialog(kCommandCancel);
    });
    dialog->SendCommandToSelf(1306);
    PumpUntilIdle();
    EXPECT_EQ(title, "他の会社から品目をインポート");
    // Compared as text the prices would run 10000, 50, 900 and give B, C, A; as numbers they run
    // 50, 900, 10000 and give C, A, B.
    EXPECT_EQ(byPrice, (std::vector<std::string>{"C", "A", "B"}));
}
