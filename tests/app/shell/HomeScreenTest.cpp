// The home screen's rules against a business of the test's own: which record-list links
// and diagram blocks follow the tables, the to-do list, and the info-bar notices.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/records/BusinessChecks.h"
#include "app/shell/HomeScreen.h"
#include "framework/core/LSettings.h"
#include "tests/app/shell/ShellBusinessFixture.h"

namespace {

// Runs the home screen's rules against a fresh business and reads back both the states they return
// and the settings they store. The fixture opens the business and selects it; a test then puts
// records and preferences in place and asks for links, diagram blocks, to-do items or a notice.
// Some of these calls also write: the to-do list stores a missing backup time, and a chosen notice
// is marked as shown. The order of calls within a test is therefore part of what it checks.
struct HomeScreen : shelltest::BusinessTest {
    void SetUp() override {
        // The base must run first, as it provides the profile and folder that are selected next.
        BusinessTest::SetUp();
        SelectBusiness(*profile, dir.Path().c_str());
    }
    static std::string Setting(const char* section, const char* key) {
        char value[260];
        LUserSettingsGetString(section, key, "", value);
        return value;
    }
    static void Set(const char* section, const char* key, const char* value) {
        LSettingsSetString(kSettingsCurrentUser, section, key, value);
    }
    // Turns the state list into a map by command. Looking up a command that is not in the map adds
    // it as false, so EXPECT_FALSE on a lookup also passes for an item that was never listed.
    // Checking the map's size guards against that.
    std::map<int, bool> ToDo(time_t now, bool* topic = nullptr) {
        HomeToDoStates states = HomeComputeToDoStates(*profile, now);
        std::map<int, bool> shown;
        for (int i = 0; i < states.count; i++) shown[states.items[i].command] = states.items[i].visible;
        if (topic) *topic = states.topicVisible;
        return shown;
    }
    // Every to-do done but the ones a test takes back.
    void EverythingDone(time_t now) {
        Set("Settings", "Viewed", "1");
        Set("Settings", "WebTutorial", "1");
        // The time is stored as seconds in text, under the section "Setting" and not "Settings". A
        // minute ago is well inside the thirty days.
        Set("Setting", "LastBackup", std::to_string(now - 60).c_str());
        Put("Misc", "Company", {{"LogoImage", "/logo.png"}, {"AutoStatementOption", "0"}});
        Put("Invoices", "1", {{"Customer", "C1"}});
    }
    // Writes the same record R1 at each call, so a second call changes the date of the first
    // profile instead of adding another.
    void RecurringInvoice(const char* start) {
        Put("InvoicesRecurring", "R1",
            {{"Customer", "C1"}, {"RecurStart", start}, {"RecurLast", start}, {"RecurInterval", "2"}, {"RecurAction", "0"}});
    }
};

TEST_F(HomeScreen, RecordListLinksAndBlocksFollowTheirTables) {
    HomeItemState states[kHomeListItemCount];
    HomeListItemStates(profile->dataFolder, states);
    for (const HomeItemState& state : states) EXPECT_FALSE(state.visible) << state.command;
    HomeDiagramFacts facts;
    // The facts are a snapshot: HomeBlockGreyed looks at nothing else, so they must be read again
    // after records change.
    ASSERT_TRUE(HomeReadDiagramFacts(*profile, facts));
    for (int command : {1302, 1304, 1311, 1301, 1003, 1212, 1201, 1309}) EXPECT_TRUE(HomeBlockGreyed(command, facts));
    for (int command : {1001, 1002, 1004, 1006, 1009}) EXPECT_FALSE(HomeBlockGreyed(command, facts));

    // Drafts only: the invoice list and its blocks come; a customer brings 1304 and 1311.
    Put("InvoicesDrafts", "D1", {{"Customer", "C1"}});
    Put("OrdersRecurring", "R1", {{"Customer", "C1"}});
    Put("Customers", "C1", {{"Name", "Acme"}});
    HomeListItemStates(profile->dataFolder, states);
    std::map<int, bool> shown;
    for (const HomeItemState& state : states) shown[state.command] = state.visible;
    // Comparing the whole map also catches a command too many or too few, which single lookups
    // would miss.
    EXPECT_EQ(shown, (std::map<int, bool>{{1301, true}, {1302, false}, {1303, false}, {1305, false}, {1307, false},
                                          {1308, true}}));
    ASSERT_TRUE(HomeReadDiagramFacts(*profile, facts));
    for (int command : {1301, 1003, 1212, 1201, 1304, 1311}) EXPECT_FALSE(HomeBlockGreyed(command, facts)) << command;
    // A recurring order alone does not bring the block 1302, just as it leaves the link 1302
    // hidden.
    EXPECT_TRUE(HomeBlockGreyed(1302, facts));
    EXPECT_TRUE(HomeBlockGreyed(1309, facts));

    // Tables that are not open: nothing to apply.
    profile->CloseTables();
    EXPECT_FALSE(HomeReadDiagramFacts(*profile, facts));
}

TEST_F(HomeScreen, TheToDoTopicGoesWhenAllIsDoneAndADueRecurringInvoiceBringsItBack) {
    time_t now = time(nullptr);
    EverythingDone(now);
    // Starts as true, so that the check below fails unless the call really writes false.
    bool topic = true;
    std::map<int, bool> shown = ToDo(now, &topic);
    EXPECT_FALSE(topic);
    for (auto [command, visible] : shown) EXPECT_FALSE(visible) << command;
    // Without this count, the loop above would also pass on an empty list.
    EXPECT_EQ(shown.size(), 11u);

    // A profile that is not due yet changes nothing; one that is brings 1404, 1401 and the topic.
    RecurringInvoice("2099-01-15");
    // The lookup comes after the call has set topic, so the next line sees the new value.
    EXPECT_FALSE(ToDo(now, &topic)[1404]);
    EXPECT_FALSE(topic);
    RecurringInvoice("2024-01-15");
    shown = ToDo(now, &topic);
    EXPECT_TRUE(topic);
    EXPECT_TRUE(shown[1404]);
    EXPECT_TRUE(shown[1401]);
    EXPECT_FALSE(shown[1405]);
}

TEST_F(HomeScreen, TheBackupToDoWaitsThirtyDaysFromTheLastBackupKeptAs64Bits) {
    time_t now = 4102444800;  // 2100-01-01, past what 32 bits hold
    // Missing: stored as now, hidden for thirty days.
    EXPECT_FALSE(ToDo(now)[1407]);
    // The whole number must survive. Cut to a signed 32-bit value it would read -192522496, a
    // negative time like the broken one below.
    EXPECT_EQ(Setting("Setting", "LastBackup"), "4102444800");
    // 2592000 is 30 × 86400 seconds. At exactly thirty days the item is still hidden, one second
    // later it shows. Both calls measure from the time stored by the first, which they must not
    // renew.
    EXPECT_FALSE(ToDo(now + 2592000)[1407]);
    EXPECT_TRUE(ToDo(now + 2592001)[1407]);
    // A broken value counts as missing.
    Set("Setting", "LastBackup", "-5");
    EXPECT_FALSE(ToDo(now)[1407]);
    EXPECT_EQ(Setting("Setting", "LastBackup"), "4102444800");
}

TEST_F(HomeScreen, OtherToDoItemsFollowTheirPreferencesAndRecords) {
    time_t now = time(nullptr);
    std::map<int, bool> shown = ToDo(now);
    for (int command : {1013, 1015, 1410, 1412}) EXPECT_TRUE(shown[command]) << command;
    // The value counts, not the presence of the key: with 0 stored, 1015 stays on the list, while
    // the other three go.
    Set("Settings", "Viewed", "0");
    Set("Settings", "WebTutorial", "1");
    Put("Misc", "Company", {{"LogoImage", "1"}});
    Put("Invoices", "1", {{"Customer", "C1"}});
    shown = ToDo(now);
    EXPECT_TRUE(shown[1015]);
    for (int command : {1013, 1410, 1412}) EXPECT_FALSE(shown[command]) << command;
}

TEST_F(HomeScreen, TheNinthItemGivesNoInventoryNoticeTheTenthDoesOnce) {
    // With a logo present the logo question does not come up, so any notice here is due to the
    // items.
    Put("Misc", "Company", {{"LogoImage", "1"}});
    for (int i = 1; i <= 9; i++) Put("Items", std::to_string(i).c_str(), {{"Name", "x"}});
    HomeNotice notice;
    EXPECT_FALSE(HomeChooseStartupNotice(*profile, notice));
    Put("Items", "10", {{"Name", "x"}});
    ASSERT_TRUE(HomeChooseStartupNotice(*profile, notice));
    EXPECT_STREQ(notice.message, "Orvantaの情報を使って在庫管理を行うには…");
    EXPECT_EQ(notice.command1, 1104);
    // -1 stands for no second command.
    EXPECT_EQ(notice.command2, -1);
    EXPECT_EQ(Setting("InfoBar", "Shown10Items"), "1");
    // The mark stored by the call before keeps the same notice from coming again, though there are
    // still ten items.
    EXPECT_FALSE(HomeChooseStartupNotice(*profile, notice));
}

TEST_F(HomeScreen, ALaterNoticeReplacesAnEarlierOneAndTheLogoQuestionComesLast) {
    for (int i = 1; i <= 30; i++) Put("Invoices", std::to_string(i).c_str(), {{"Customer", "C1"}});
    HomeNotice notice;
    // The choice runs through the notices in order and a later one overwrites an earlier one. An
    // overwritten notice is still marked as shown, so the user does not get it at the next start
    // either.
    ASSERT_TRUE(HomeChooseStartupNotice(*profile, notice));
    EXPECT_STREQ(notice.message, "請求書に会社ロゴを挿入しますか？ ");
    EXPECT_EQ(notice.command1, 1410);
    EXPECT_EQ(notice.command2, 1411);
    // The backup notice was marked shown on the way.
    EXPECT_EQ(Setting("InfoBar", "ShownCreateBackup"), "1");
    // Taking back the mark and filling in the logo leaves the backup notice as the last one that
    // applies. Its command 1407 is also that of the backup to-do.
    Set("InfoBar", "ShownCreateBackup", "0");
    Put("Misc", "Company", {{"LogoImage", "/logo.png"}});
    ASSERT_TRUE(HomeChooseStartupNotice(*profile, notice));
    EXPECT_STREQ(notice.message, "データのバックアップ");
    EXPECT_EQ(notice.command1, 1407);
}

bool Installed() { return true; }
bool Missing() { return false; }

// The run number must be a multiple of seven and not 0: 14 offers, 13 does not. An offer raises a
// try count of 2 to 3, and at 3 no more are made. Finding the sibling installed sets the count to
// 4, beyond that limit.
TEST_F(HomeScreen, TheAccountingSiblingIsOfferedEverySeventhRunWhileItIsMissing) {
    HomeNotice notice;
    struct Case {
        const char* runs;
        const char* tries;
        // The test for the installed program is passed in as a function, so the result does not
        // depend on the machine running the test.
        bool (*installed)();
        bool offered;
        const char* triesAfter;
    } cases[] = {
        {"14", "", Missing, true, "3"},   {"14", "2", Missing, true, "3"}, {"14", "3", Missing, false, "3"},
        {"13", "", Missing, false, ""},   {"0", "", Missing, false, ""},   {"21", "", Installed, false, "4"},
    };
    for (const Case& c : cases) {
        Set("Settings", "Runs", c.runs);
        Set("InfoBar", "CorbelleTryCount", c.tries);
        // Emptied for each case, so that a message left by the case before cannot pass as this
        // one's.
        notice = {};
        EXPECT_EQ(HomeChooseAccountingOffer(c.installed, notice), c.offered) << c.runs << "/" << c.tries;
        // The count is checked without an offer too: at run 13 it must stay untouched.
        EXPECT_EQ(Setting("InfoBar", "CorbelleTryCount"), c.triesAfter) << c.runs << "/" << c.tries;
        if (c.offered) {
            EXPECT_STREQ(notice.message, "お手頃価格の会計ソフトをお探しの場合は…");
            EXPECT_EQ(notice.command1, 1101);
        }
    }
}

TEST_F(HomeScreen, TheLayoutsHoldEveryBlockAndArrowWithTheirTexts) {
    EXPECT_EQ(kHomeLayouts[0].blockCount, 13);
    EXPECT_EQ(kHomeLayouts[0].arrowCount, 12);
    EXPECT_EQ(kHomeLayouts[1].blockCount, 13);
    EXPECT_EQ(kHomeLayouts[1].arrowCount, 12);
    // Goes through both layouts, since a block placed in one of them without a caption would
    // appear blank.
    for (const HomeLayout& layout : kHomeLayouts)
        for (int i = 0; i < layout.blockCount; i++) EXPECT_STRNE(HomeBlockCaption(layout.blocks[i].command), "");
    EXPECT_STREQ(HomeBlockCaption(1311), "取引先別\r\n明細書");
    int links = 0;
    // The table has no stored length; an entry with a null text ends it, so that entry must stay
    // last. Adding or removing a link means changing the number below.
    for (const LExplorerBar::Link* link = kHomeExplorerLinks; link->text; link++) links++;
    EXPECT_EQ(links, 42);
}

}  // namespace
