// The main window's start-up in its order, with a window that only takes notes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/records/RecordingIntents.h"
#include "app/shell/MainStartup.h"
#include "framework/core/LDate.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "tests/app/shell/ShellBusinessFixture.h"

namespace {

// Drives the start-up steps against a host that carries none of them out and notes the calls as
// text in log, so a test can compare a whole run with one list of strings. The fixture supplies
// the profile and the Shared folder; a test first stores the records and settings a step depends
// on, then calls RunMainStartup or RunFoldersMadePrivateSteps and reads the notes. Notes pile up
// over runs, so a test that runs twice clears log in between or takes a new window.
class FakeWindow : public MainStartupHost {
public:
    bool IsAdministrator() override { return admin; }
    void ShowMessage(const char*, const char* caption) override { log.push_back(std::string("message ") + caption); }
    void PostQuit() override { log.push_back("quit"); }
    void BuildMenuBar(const LMenuTemplateEntry*, size_t count, const LKeyToCommandMap*, size_t keys) override {
        log.push_back("menu " + std::to_string(count) + " " + std::to_string(keys));
    }
    void AddHelpLinks(const MainHelpLink* links, size_t count) override {
        // The first title is read whatever count says, so the start must hand over at least one
        // link.
        log.push_back("help " + std::to_string(count) + " " + links[0].title);
    }
    void CreateToolBar(const LToolBarItem*, size_t count, const LKeyToCommandMap*, size_t keys) override {
        log.push_back("toolbar " + std::to_string(count) + " " + std::to_string(keys));
    }
    void CreateExplorerBar() override { log.push_back("explorer"); }
    void SetExplorerItemVisible(int command, bool visible) override {
        // Command 1002 goes into the log because both its place among the steps and its visibility
        // are checked; the other items go into the two lists, which keeps them out of the
        // comparison of the order.
        if (command == 1002) log.push_back(std::string("quick entry ") + (visible ? "shown" : "hidden"));
        else
            (visible ? shown : hidden).push_back(command);
    }
    void BuildHomeDiagram() override { log.push_back("diagram"); }
    void AttachInterWindowHandler() override { log.push_back("handler"); }
    void UpdateTitle() override { log.push_back("title"); }
    // A fixed width makes the status note predictable: 60 % of 1000 is the 600 in the expected
    // log.
    int ClientWidth() override { return 1000; }
    void SetStatusBar(const MainStatusBarParts& parts, const char* product, const char* version) override {
        log.push_back("status " + std::to_string(parts.ends[0]) + " " + product + " " + version);
    }
    void SetTimer(int id, int ms) override { log.push_back("timer " + std::to_string(id) + " " + std::to_string(ms)); }
    void UpdateListItemStates() override { log.push_back("list states"); }
    void ConnectEngineLink() override { log.push_back("engine"); }
    void StartTemplateThumbnails() override { log.push_back("thumbnails thread"); }
    void StartDeviceSync() override { log.push_back("sync thread"); }
    void StartAutomatedEmail() override { log.push_back("email thread"); }
    // The clock is a field, so a test picks the day by which the quick entry's dates are judged.
    time_t Now() override { return now; }

    bool admin = false;
    time_t now = 0;
    std::vector<std::string> log;
    std::vector<int> shown, hidden;
};

using MainStartup = shelltest::BusinessTest;

TEST_F(MainStartup, ADeniedUserGetsTheMessageAndNothingStarts) {
    // With these options the outcome hangs on IsAdministrator: the first run is refused with admin
    // false, the second passes over the same records with admin true.
    Put("Misc", "Options", {{"AllowAdministratorsAndUsers", "1"}, {"AllowedUsersList", ""}});
    FakeWindow window;
    EXPECT_FALSE(RunMainStartup(*profile, window));
    // Comparing the whole log shows that not even the menu was built before the refusal.
    EXPECT_EQ((std::vector<std::string>{"message アクセスが拒否されました", "quit"}), window.log);
    window.log.clear();
    window.admin = true;
    EXPECT_TRUE(RunMainStartup(*profile, window));
    EXPECT_NE(window.log.end(), std::find(window.log.begin(), window.log.end(), "engine"));
}

TEST_F(MainStartup, StepsRunInOrderOverThePreparedBusiness) {
    std::string shared = Shared();
    ASSERT_TRUE(LDirCreateWithParents((shared + "/MultiBus/B1").c_str()));
    // Init lies in a file directly in the business's folder; after the run the test expects to
    // read it as 1 from the Options record of Misc.
    ASSERT_TRUE(testsupport::WriteFile(shared + "/MultiBus/B1/Options.dat", "Init=1"));
    // The remembered working folder does not exist; the run is expected to succeed all the same
    // and to end with Shared as dataFolder.
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "MultipleBusiness", "WorkingFolder", "/nowhere/gone"));
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "SalesPersonList", "Count", "1"));
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "SalesPersonList", "Item 1", "田中"));
    // Both dates lie in the month of the window's clock. With LastUsed1 on the 1st the quick entry
    // is expected hidden; the second run moves it to the 2nd, leaves LastUsed2 and the clock
    // alone, and expects it shown.
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "QInvoice", "LastUsed1", "2024-06-01"));
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "QInvoice", "LastUsed2", "2024-06-05"));
    Put("Misc", "Company", {{"AutomatedStatement", "1"}});
    // What killed processes left: a recording of the second business whose balance never
    // moved, and the half copy of a restore beside Shared.
    std::string b1 = shared + "/MultiBus/B1";
    Put(b1, "Customers", "C1", {{"Balance", "0"}});
    Put(b1, "Invoices", "INV-1", {{"Customer", "C1"}, {"Total", "700"}});
    // The intent names the customer and the invoice still to be booked. The start has to finish
    // it: balance 0 plus total 700 gives 700, and the intent record has to be gone afterwards.
    Put(b1, ".Intents", "1-0-0", {{kIntentKind, "Invoice"}, {kIntentCustomer, "C1"}, {kIntentDocument, "INV-1"}});
    std::string leftover = shared + "/../.Shared-restore-AbC123";
    ASSERT_TRUE(LDirCreateWithParents((leftover + "/Misc").c_str()));
    FakeWindow window;
    LDateTimeFromFields(window.now, 2024, 6, 20, 9, 0, 0);

    EXPECT_TRUE(RunMainStartup(*profile, window));
    // No "sync thread" appears, since this test leaves SyncDeviceEnabled unset. The vectors are
    // compared entry by entry, so a new or moved step has to be entered here at its exact place.
    EXPECT_EQ((std::vector<std::string>{"menu 74 15", "help 1 チュートリアル動画", "toolbar 7 15", "explorer",
                                        "quick entry hidden", "diagram", "handler", "title",
                                        "status 600 Orvanta 12.17", "timer 3 100", "list states", "engine",
                                        "timer 2 100", "thumbnails thread", "timer 11 100", "email thread"}),
              window.log);
    // The shown commands are compared in call order, the hidden ones just by number: 4 and 10,
    // with 1002 noted in the log, make 15 calls.
    EXPECT_EQ((std::vector<int>{1201, 1202, 1205, 1210}), window.shown);
    EXPECT_EQ(10u, window.hidden.size());
    // The base business stays active, with the sales person in every business.
    EXPECT_EQ(shared, profile->dataFolder);
    // No value is compared here: an answer other than "(none)" is enough to count the sales
    // person's record as present.
    EXPECT_NE("(none)", Get(shared + "/MultiBus/B1", "SalesPerson", "田中", "x"));
    EXPECT_EQ("1", Get(shared + "/MultiBus/B1", "Misc", "Options", "Init"));
    EXPECT_EQ("700", Get(b1, "Customers", "C1", "Balance"));
    EXPECT_EQ("(none)", Get(b1, ".Intents", "1-0-0", "Kind"));
    EXPECT_NE(0, access(leftover.c_str(), F_OK));
    char text[260];
    LUserSettingsGetString("InfoBar", "ShownRecurringInvoices", "", text);
    EXPECT_STREQ("0", text);
    LUserSettingsGetString("UpdateFunctions", "TemplateUpdate", "", text);
    EXPECT_STREQ("1", text);

    // A quick entry after the first of the month shows the item again.
    ASSERT_TRUE(LSettingsSetString(kSettingsCurrentUser, "QInvoice", "LastUsed1", "2024-06-02"));
    // Without the clearing, entry 4 would still be the first run's "hidden" note; entries 0 to 3
    // are menu, help, toolbar and explorer.
    window.log.clear();
    EXPECT_TRUE(RunMainStartup(*profile, window));
    EXPECT_EQ("quick entry shown", window.log.at(4));
}

TEST_F(MainStartup, DeviceSyncStartsOnlyOnItsOwnStorage) {
    // Each call takes a window of its own, so a note from an earlier run cannot answer for a later
    // one, while the shared settings made between the calls stay in force.
    auto started = [&] {
        FakeWindow window;
        EXPECT_TRUE(RunMainStartup(*profile, window));
        return std::find(window.log.begin(), window.log.end(), "sync thread") != window.log.end();
    };
    EXPECT_FALSE(started());
    ASSERT_TRUE(LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1"));
    EXPECT_TRUE(started());
    // SyncDeviceEnabled is still 1 at this point, so the storage platform alone keeps the sync
    // from starting.
    ASSERT_TRUE(LSharedSettingsSetValue("Sync", "SyncDeviceStoragePlatform", "1"));
    EXPECT_FALSE(started());
}

// Folders refused at the start and made private later: what the start could not begin
// (device sync, the mail thread) begins then, and a sync already running is left be.
TEST_F(MainStartup, FoldersMadePrivateLaterStartWhatTheRefusedStartCouldNot) {
    std::string shared = Shared();
    // Both settings are stored before the folder's mode changes, so the mode is what decides
    // whether the threads start.
    Put("Misc", "Company", {{"AutomatedStatement", "1"}});
    ASSERT_TRUE(LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1"));
    auto has = [](const FakeWindow& window, const char* step) {
        return std::find(window.log.begin(), window.log.end(), step) != window.log.end();
    };
    ASSERT_EQ(0, chmod(shared.c_str(), 0777));
    // The Shared path is cached; the reset makes the next use look the folder up again and meet
    // its new mode.
    LSharedFolderPathCachedReset();
    FakeWindow atStart;
    // The refusal does not end the program: the start still returns true and leaves the two
    // threads out.
    EXPECT_TRUE(RunMainStartup(*profile, atStart));
    EXPECT_FALSE(has(atStart, "sync thread"));
    EXPECT_FALSE(has(atStart, "email thread"));

    ASSERT_EQ(0, chmod(shared.c_str(), 0700));
    LSharedFolderPathCachedReset();
    FakeWindow madePrivate;
    // The last argument tells whether a sync is already running: with false both threads start,
    // with true, as below, the mail thread alone.
    EXPECT_TRUE(RunFoldersMadePrivateSteps(*profile, madePrivate, false));
    EXPECT_TRUE(has(madePrivate, "sync thread"));
    EXPECT_TRUE(has(madePrivate, "email thread"));
    FakeWindow syncing;
    EXPECT_TRUE(RunFoldersMadePrivateSteps(*profile, syncing, true));
    EXPECT_FALSE(has(syncing, "sync thread"));
    EXPECT_TRUE(has(syncing, "email thread"));
}

}  // namespace
