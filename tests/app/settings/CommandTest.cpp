/*
 * Drives the web access command against a scripted main window and compares the ordered log of
 * what the command asked, opened, counted and timed. Each table row starts from its own user home,
 * with the switch and the account present or absent, then checks the log and the stored settings.
 * A second test runs the delayed start page step before and after a real agent is started, with
 * plain functions recording the outcome in globals that SetUp empties. The last checks the order
 * of the tray menu.
 */
#include <string>
#include <vector>

#include "AgentHome.h"
#include "app/settings/EngineProgress.h"
#include "app/settings/WebAccessShell.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"

namespace {

using settingstest::AgentHome;
using settingstest::Set;
using settingstest::Setting;

// The main window as the command sees it, answering its questions from a script.
struct FakeMainWindow : WebAccessCommandHost {
    // Used up from the front. Once empty, Ask answers no, so a question the script did not foresee
    // cannot switch anything on, but still appears in calls.
    std::vector<bool> answers;
    bool optionsResult = false;
    bool optionsMakesAccount = false;
    std::vector<std::string> calls;
    bool Ask(const char* text, const char*, const char* yes, const char*) override {
        // Only the label of the yes button is logged, so the expected lists tell the questions
        // apart by it.
        calls.push_back(std::string("ask ") + yes);
        bool answer = !answers.empty() && answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    void SetTimer(int id, int ms) override { calls.push_back("timer " + std::to_string(id) + " " + std::to_string(ms)); }
    void UpdateExplorerBarStates() override { calls.push_back("todo"); }
    bool OpenOptionsDialog(int page) override {
        calls.push_back("options " + std::to_string(page));
        // The account has to exist before the dialog returns, because the command goes on to the
        // page only when it finds one afterwards.
        if (optionsMakesAccount) MakeAccount();
        return optionsResult;
    }
    void CountUse(const char* name) override { calls.push_back(std::string("count ") + name); }

    static void MakeAccount() {
        LRecordTable table;
        WebAccountsOpenTable(table);
        LRecord record;
        table.BindRecord(record, "a@b.jp");
        record.SetString("DisplayName", "A");
        table.WriteRecord(record);
    }
};

// The step under test takes plain function pointers, which cannot capture, so the results go to
// globals.
std::vector<std::string> g_opened;
bool RecordOpen(const char* url) {
    g_opened.push_back(url);
    return true;
}
std::vector<std::string> g_shown;
void RecordShown(const char* text) { g_shown.push_back(text); }

class CommandTest : public AgentHome {
protected:
    void SetUp() override {
        AgentHome::SetUp();
        g_opened.clear();
        g_shown.clear();
    }
};

TEST_F(CommandTest, WebAccessCommandAsksOnlyWhatIsMissing) {
    struct Case {
        const char* name;
        bool enabled;
        bool account;
        std::vector<bool> answers;
        bool optionsResult;
        std::vector<std::string> calls;
        // Expected WebAccess SetUp value afterwards. It is "1" wherever the user agreed to a
        // question, even if the options dialog was then cancelled.
        const char* setUp;
    };
    const std::vector<Case> cases = {
        {"on with an account: the page opens later", true, true, {}, false,
         {"count webused", "timer 12 1500"}, ""},
        {"off, answered no: nothing changes", false, true, {false}, false, {"ask オンにする"}, ""},
        {"off, switched on", false, true, {true}, false,
         {"ask オンにする", "todo", "timer 9 500", "count webused", "timer 12 1500"}, "1"},
        {"no account, create, options cancelled", true, false, {true}, false,
         {"ask 作成", "todo", "options 19"}, "1"},
        {"no account, create, options OK with an account", true, false, {true}, true,
         {"ask 作成", "todo", "options 19", "count webused", "timer 12 1500"}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedUserHome home;
        // The shared folder path is cached, so without this reset the settings and account would
        // go to the previous home.
        LSharedFolderPathCachedReset();
        Set("WebServer", "Enabled", c.enabled ? "1" : "0");
        if (c.account) FakeMainWindow::MakeAccount();
        FakeMainWindow window;
        window.answers = c.answers;
        window.optionsResult = c.optionsResult;
        window.optionsMakesAccount = c.optionsResult;
        OpenWebAccess(window);
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_EQ(Setting("WebAccess", "SetUp"), c.setUp);
        // On if it was on before or the first answer was yes: off with {false} gives "0", off with
        // {true} gives "1".
        EXPECT_EQ(Setting("WebServer", "Enabled"), (c.enabled || (!c.answers.empty() && c.answers[0])) ? "1" : "0");
        EngineProxySetGlobal(nullptr);
    }
    // The last case's home is gone by now, so the cached path must not outlive it.
    LSharedFolderPathCachedReset();
}

TEST_F(CommandTest, StartPageOpensOnlyWhenTheEngineAnswers) {
    Set("WebServer", "Port", "18123");
    char url[260];
    WebAccessStartPageUrl(url);
    EXPECT_STREQ(url, "http://127.0.0.1:18123/");

    EXPECT_FALSE(WebAccessOnOpenStartPageTimer(RecordOpen, RecordShown));
    EXPECT_TRUE(g_opened.empty());
    EXPECT_EQ(g_shown.size(), 1u);

    ASSERT_TRUE(AgentInstall());
    LPlainTaskMonitor monitor;
    ASSERT_EQ(AgentStart(monitor), 0) << AgentLastFailure();
    EXPECT_TRUE(WebAccessOnOpenStartPageTimer(RecordOpen, RecordShown));
    // Exactly one entry also proves that the refused attempt above opened nothing.
    EXPECT_EQ(g_opened, std::vector<std::string>{"http://127.0.0.1:18123/"});
}

TEST(TrayMenu, LaunchCheckedThenSeparatorThenTheTwoQuits) {
    const WebAccessMenuItem* items = TrayMenuItems();
    EXPECT_EQ(items[0].command, 1601);
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[1].command, 0);
    EXPECT_EQ(items[2].command, 802);
    EXPECT_EQ(items[3].command, 801);
    EXPECT_STREQ(items[3].title, "終了（切にする）");
}

}  // namespace
