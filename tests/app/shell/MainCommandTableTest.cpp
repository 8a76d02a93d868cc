// Every command of the main window reaches its action through the one table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/shell/MainCommandTable.h"
#include "framework/gui/LMainWindow.h"
#include "framework/gui/LToolBar.h"
#include "framework/core/LSettings.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "tests/app/shell/ShellBusinessFixture.h"

namespace {

// The command the main window's shortcut table gives the key, 0 for none.
int ShortcutCommand(uint32_t key) {
    for (size_t i = 0; i < MainShortcutCount(); i++)
        if (MainShortcutTable()[i].key.code == key) return MainShortcutTable()[i].command;
    return 0;
}

// The main window as a list of what it was asked to do.
class FakeTarget : public MainCommandTarget {
public:
    // An action is available unless a test puts it in missing, so a fresh target offers all of
    // them.
    bool IsActionAvailable(MainAction action) override { return !missing.count(action); }
    void RunAction(MainAction action, int command, int detail) override {
        // The detail is left out of the log. Ran builds this same text from an action and a
        // command, so the two must change together.
        log.push_back("run " + std::to_string(int(action)) + " " + std::to_string(command));
        // Plays a user who picks another business while the action runs. With switchTo empty the
        // folder stays as it was.
        if (action == MainAction::MultipleBusinesses && !switchTo.empty()) folder = switchTo;
    }
    void Refresh(unsigned what) override { log.push_back("refresh " + std::to_string(what)); }
    void DefaultCommand(int command, int) override { log.push_back("default " + std::to_string(command)); }
    bool HandleHelpLink(int command) override {
        log.push_back("help " + std::to_string(command));
        // Only 9021 counts as handled, which lets one target show both outcomes of a help link.
        return command == 9021;
    }
    bool IsItemSyncRunning() override { return itemSyncRunning; }
    void WakeItemSync() override { log.push_back("wake"); }
    void HideMainWindow() override { log.push_back("hide"); }
    // The pointer leads into folder, which RunAction may assign anew. A caller that compares the
    // folder before and after an action needs its own copy of the text.
    const char* ActiveDataFolder() override { return folder.c_str(); }
    void RestartInventorySync() override { log.push_back("restart inventory"); }
    time_t Now() override { return now; }

    std::set<MainAction> missing;
    std::vector<std::string> log;
    bool itemSyncRunning = false;
    std::string folder = "/data/base", switchTo;
    // Ten in the morning UTC falls on 15 June in every zone from UTC-10 to UTC+13, so the date
    // expected by the quick entry test does not hang on the machine's zone.
    time_t now = 1718445600;  // 2024-06-15 10:00 UTC
};

std::string Ran(MainAction action, int command) {
    return "run " + std::to_string(int(action)) + " " + std::to_string(command);
}
// Builds the text that FakeTarget::Refresh logs. The flags appear as one decimal number, so a
// combination matches only when exactly those bits are set.
std::string Refreshed(unsigned what) { return "refresh " + std::to_string(what); }

TEST(MainCommands, EachCommandReachesItsAction) {
    // Where a range of ids shares an action, rows near its ends stand for it, and ids inside it
    // that go elsewhere have rows of their own: 1209 and 1211 run a report, but 1210 shows all
    // reports.
    struct {
        int command;
        MainAction action;
    } cases[] = {
        {103, MainAction::ReportMenu},         {1001, MainAction::NewInvoice},       {1013, MainAction::NewInvoice},
        {1603, MainAction::NewInvoice},        {1003, MainAction::NewPayment},       {1604, MainAction::NewPayment},
        {1004, MainAction::NewQuote},          {1005, MainAction::NewOrder},         {1006, MainAction::NewCreditNote},
        {1009, MainAction::ReturnsAndRefunds}, {1011, MainAction::NewItem},          {1012, MainAction::NewCustomer},
        {1015, MainAction::Options},           {1101, MainAction::RunSibling},       {1103, MainAction::RunSibling},
        {1104, MainAction::RunSibling},        {1201, MainAction::RunReport},        {1209, MainAction::RunReport},
        {1210, MainAction::ShowAllReports},    {1211, MainAction::RunReport},        {1214, MainAction::RunReport},
        {1301, MainAction::OpenList},          {1310, MainAction::OpenList},         {1313, MainAction::OpenList},
        {1311, MainAction::CustomerStatements}, {1401, MainAction::RecurringInvoices}, {1404, MainAction::RecurringInvoices},
        {1402, MainAction::RecurringOrders},   {1405, MainAction::RecurringOrders},  {1403, MainAction::AutomaticStatements},
        {1406, MainAction::AutomaticStatements}, {1407, MainAction::Backup},         {1408, MainAction::Restore},
        {1410, MainAction::OptionsLogoPage},   {1413, MainAction::WebAccess},        {1501, MainAction::CsvImport},
        {1505, MainAction::CsvImport},         {1601, MainAction::ShowApplication},  {3000, MainAction::ListsMenu},
        {5033, MainAction::SyncNow},
    };
    for (const auto& c : cases) {
        // A new target for each row, so the first log entry belongs to this command.
        FakeTarget target;
        EXPECT_TRUE(DispatchMainCommand(target, c.command, 7));
        ASSERT_FALSE(target.log.empty()) << c.command;
        // Only the first entry is compared because a refresh may follow the action, as it does for
        // 1013.
        EXPECT_EQ(Ran(c.action, c.command), target.log[0]) << c.command;
        EXPECT_EQ(c.action, MainCommandAction(c.command));
    }
    // The ids between the ranges belong to the window's own handler.
    for (int command : {1010, 1014, 1102, 1312, 1409, 1506, 1602, 9020, 9040, 0x6F6B2020}) {
        FakeTarget target;
        DispatchMainCommand(target, command, 0);
        // The whole log is compared: the command goes to the default handler once, with no action
        // run and no refresh before or after it.
        EXPECT_EQ(std::vector<std::string>{"default " + std::to_string(command)}, target.log);
        EXPECT_EQ(MainAction::None, MainCommandAction(command));
    }
}

TEST(MainCommands, NewDocumentsRefreshWhatTheyChange) {
    FakeTarget invoice;
    DispatchMainCommand(invoice, 1013, 0);
    // The refresh comes after the action, in a single call with all flags joined. A separate call
    // for each flag would fail here even if it refreshed the same things.
    EXPECT_EQ((std::vector<std::string>{Ran(MainAction::NewInvoice, 1013),
                                        Refreshed(kRefreshCompanyTitle | kRefreshListStates | kRefreshTodoStates |
                                                kRefreshStartupNotices)}),
              invoice.log);
    FakeTarget quote;
    DispatchMainCommand(quote, 1004, 0);
    // Fetching the entry with at makes a missing refresh fail the test with an exception instead
    // of reading past the end of the log.
    EXPECT_EQ(Refreshed(kRefreshListStates | kRefreshExplorerStates), quote.log.at(1));
}

TEST(MainCommands, HelpLinksWakeUpAndHide) {
    FakeTarget target;
    DispatchMainCommand(target, 9021, 0);
    DispatchMainCommand(target, 9030, 0);
    // Handled help links end there, so 9021 leaves one entry. The target turns down 9030, which
    // then goes on to the default handler and leaves two.
    EXPECT_EQ((std::vector<std::string>{"help 9021", "help 9030", "default 9030"}), target.log);

    FakeTarget stopped;
    // While the item sync is stopped, 5555 is swallowed: it wakes nothing and does not reach the
    // default handler either.
    DispatchMainCommand(stopped, 5555, 0);
    EXPECT_TRUE(stopped.log.empty());
    stopped.itemSyncRunning = true;
    DispatchMainCommand(stopped, 5555, 0);
    EXPECT_EQ(std::vector<std::string>{"wake"}, stopped.log);

    FakeTarget hidden;
    // The command is taken from the shortcut table, so this covers the whole way from the key to
    // the hidden window.
    DispatchMainCommand(hidden, ShortcutCommand(kKeyCommand | 'W'), 0);
    EXPECT_EQ(std::vector<std::string>{"hide"}, hidden.log);
}

TEST(MainCommands, ShortcutsOfTheMainWindow) {
    // The list below has fifteen different keys that give a command. Together with this count they
    // account for the whole table, so a new shortcut needs a row there and a higher number here.
    EXPECT_EQ(15u, MainShortcutCount());
    struct {
        uint32_t key;
        int command;
    } cases[] = {
        {kKeyCommand | 'N', 1001}, {kKeyCommand | ',', 1015}, {kKeyCommand | 'I', 1301},
        {kKeyCommand | 'P', 1305}, {kKeyCommand | 'T', 1306}, {kKeyCommand | 'Y', 1003},
        {kKeyCommand | 'R', 1307}, {kKeyCommand | 'D', 1005}, {kKeyCommand | 'W', kCommandClose},
        {kKeyCommand | 'U', 1302}, {kKeyF5, 1401},             {kKeyF6, 1403},
        {kKeyF7, 1011},            {kKeyShift | kKeyF7, 1306}, {kKeyShift | kKeyF8, 1304},
        {kKeyF8, 0},               {'I', 0},                   {kKeyCommand | 'Q', 0},
    };
    // Modifiers choose between commands on one key: F7 alone gives 1011 and with Shift 1306. F8
    // has a command only with Shift, so alone it gives 0.
    for (const auto& c : cases) EXPECT_EQ(c.command, ShortcutCommand(c.key)) << std::hex << c.key;
}

TEST(MainCommands, MenuAndToolbarTables) {
    // Four menus, balanced, with separators and two submenus.
    int depth = 0, menus = 0, items = 0;
    std::set<int> commands;
    for (const LMenuTemplateEntry& e : kMainMenuTable) {
        // A command of -1 is a bracket: with a title it opens a menu or submenu, without one it
        // closes the innermost. Only an opening at depth 0 counts as a menu, so the two submenus
        // do not raise the four.
        if (e.command == -1 && e.title) {
            if (depth == 0) menus++;
            depth++;
        } else if (e.command == -1) {
            depth--;
        } else if (e.command > 0) {
            // Counts rows rather than different commands, so a command listed in two menus counts
            // twice.
            items++;
            commands.insert(e.command);
            // A menu row whose command has no action in the dispatch table fails here, with its
            // number in the message.
            EXPECT_NE(MainAction::None, MainCommandAction(e.command)) << e.command;
        }
        // Checked on every row, because a closing row that comes before its opening one could
        // still leave the final depth at 0.
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(0, depth);
    EXPECT_EQ(4, menus);
    EXPECT_EQ(56, items);
    EXPECT_STREQ("ファイル(&F)", kMainMenuTable[0].title);
    EXPECT_STREQ("新規請求書(&N)...", kMainMenuTable[1].title);
    EXPECT_STREQ("環境設定...", kMainMenuTable[kMainMenuEntryCount - 2].title);

    std::vector<std::string> labels;
    // The separator has no label. It enters the list as a bar, so its place between the buttons is
    // checked too.
    for (const LToolBarItem& item : kMainToolBarItems) labels.push_back(item.label ? item.label : "|");
    EXPECT_EQ((std::vector<std::string>{"請求書", "見積書", "入金", "報告書", "画面表示", "|", "環境設定"}), labels);
    // The indexes rest on the label order just checked: 3 is 報告書 and 4 is 画面表示. The latter sends
    // 3000, the command that leads to MainAction::ListsMenu.
    EXPECT_EQ(kToolBarItemWholeDropDown, kMainToolBarItems[3].kind);
    EXPECT_EQ(3000, kMainToolBarItems[4].command);
    EXPECT_STREQ("請求書/取引先/品目/入金額の一覧を表示", kMainToolBarItems[4].tooltip);
    EXPECT_STREQ("+orvanta/jp/tutorial", kMainHelpLinks[0].page);
}

TEST(MainCommands, AMissingWindowDisablesItsCommands) {
    FakeTarget target;
    target.missing = {MainAction::NewQuote, MainAction::RunReport, MainAction::Backup};
    std::map<int, bool> states;
    // The callback captures nothing and gets the map through the context pointer, so the address
    // passed last must be that of a map from int to bool.
    UpdateMainCommandStates(
        target, [](int command, bool on, void* context) { (*static_cast<std::map<int, bool>*>(context))[command] = on; },
        &states);
    EXPECT_FALSE(states.at(1004));
    // Availability goes by action, not by command: with RunReport missing, 1201 and 1214 are both
    // off. A command that was never given a state makes at throw, so it cannot pass as disabled.
    EXPECT_FALSE(states.at(1201));
    EXPECT_FALSE(states.at(1214));
    EXPECT_FALSE(states.at(1407));
    EXPECT_TRUE(states.at(1001));
    EXPECT_TRUE(states.at(103));
    EXPECT_TRUE(states.at(1015));
    // Its shortcut does nothing either.
    EXPECT_FALSE(DispatchMainCommand(target, 1004, 0));
    // Nothing at all is logged: no run, no fallback to the default handler, and not the refresh
    // that 1004 otherwise brings.
    EXPECT_TRUE(target.log.empty());
}

using MainCommandPreferences = shelltest::BusinessTest;

TEST_F(MainCommandPreferences, QuickEntryBusinessesLogoAndTutorialKeepTheirSettings) {
    FakeTarget target;
    // The target has to name the fixture's own business, the one whose records Get reads further
    // down.
    target.folder = profile->dataFolder;
    LSettingsSetString(kSettingsCurrentUser, "QInvoice", "LastUsed2", "2024-05-02");
    // Quick entry moves the last date back one place and puts today's in its stead: 2024-05-02
    // goes from LastUsed2 to LastUsed1, and the date of the target's fixed clock becomes
    // LastUsed2.
    DispatchMainCommand(target, 1002, 0);
    char text[260];
    LUserSettingsGetString("QInvoice", "LastUsed1", "", text);
    EXPECT_STREQ("2024-05-02", text);
    LUserSettingsGetString("QInvoice", "LastUsed2", "", text);
    EXPECT_STREQ("2024-06-15", text);

    // The working business is remembered only when it changed.
    DispatchMainCommand(target, 1007, 0);
    EXPECT_FALSE(LUserSettingsKeyExists("MultipleBusiness", "WorkingFolder"));
    // The inventory sync is restarted last, and even when the business stayed the same.
    EXPECT_EQ("restart inventory", target.log.back());
    // Takes effect only inside RunAction, so the folder is still the old one when the command is
    // dispatched.
    target.switchTo = "/data/other";
    DispatchMainCommand(target, 1007, 0);
    LUserSettingsGetString("MultipleBusiness", "WorkingFolder", "", text);
    EXPECT_STREQ("/data/other", text);

    // The switch left the target at /data/other. The logo mark is looked up in the fixture's
    // business, so the target must point there again.
    target.folder = profile->dataFolder;
    // The log still holds the earlier commands, and the check below compares all of it.
    target.log.clear();
    DispatchMainCommand(target, 1411, 0);
    EXPECT_EQ("1", Get("Misc", "Company", "LogoImage"));
    // The logo to-do goes at once.
    EXPECT_EQ(target.log, std::vector<std::string>{"refresh 4"});
    // The tutorial's mark is a setting of the user, whereas the logo's mark is kept in the records
    // of the business.
    DispatchMainCommand(target, 1412, 0);
    LUserSettingsGetString("Settings", "WebTutorial", "", text);
    EXPECT_STREQ("1", text);
}

}  // namespace

TEST(MainWindowPictures, EveryImageTheWindowItsToolbarAndItsMenusNameShipsInTheResources) {
    // A set, because the menus, the toolbar and the window may name the same picture. Ids of 0 or
    // less mean no picture and are left out at each source.
    std::set<int> ids;
    for (const LMenuTemplateEntry& entry : kMainMenuTable)
        if (entry.imageId > 0) ids.insert(entry.imageId);
    for (const LToolBarItem& item : kMainToolBarItems)
        if (item.iconId > 0) ids.insert(item.iconId);
    // Captures nothing and receives the set as an untyped pointer, so both visitors below must be
    // handed the address of this same set.
    auto add = [](int id, void* set) {
        if (id > 0) static_cast<std::set<int>*>(set)->insert(id);
    };
    LToolBarVisitOwnImages(add, &ids);
    LMainWindowVisitMenuImages(add, &ids);
    // The toolbar's seven, its own three, the share menu's four and the Help menu's two.
    for (int id : {365, 363, 366, 367, 368, 301, 302, 332, 312, 324, 325, 326, 327, 305, 306})
        EXPECT_TRUE(ids.count(id)) << id << " is not named any more";
    // Runs over the ids collected from the tables, not the fixed list above, so a newly named
    // picture is checked without a change here. Id 365, for example, needs resources/png/365.png.
    for (int id : ids) {
        std::string path = testsupport::SourceDir() + "/resources/png/" + std::to_string(id) + ".png";
        std::string bytes = testsupport::ReadFile(path);
        // The first eight bytes must be the PNG signature. An empty string compares unequal as
        // well, so an empty file fails in the same way as one of another format.
        EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << path << " is missing or not a picture";
    }
}
