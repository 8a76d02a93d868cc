// A restore while the engine serves the business: the built program started as the
// README says, with web access on and a browser logged on over loopback; the backup and
// the restore through the menus by real keys, the answers to the boxes and the folder
// typed into the chooser as a user gives them. Every wait is bounded.
#include <gtest/gtest.h>
// After the test framework: X11 defines None and other plain names as macros.
#include <X11/keysym.h>
#include <dirent.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "support/window/OtherProgramInput.h"
#include "tests/app/desktop/BuiltProgram.h"
#include "tests/app/shell/ServiceProcessSupport.h"

using namespace builtprogram;
using windowtest::TypeXText;

namespace {

// Path → content of every record file under root, the program's day logs left out.
void Records(const std::string& root, const std::string& relative, std::map<std::string, std::string>& out) {
    DIR* dir = opendir((root + relative).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || (relative.empty() && name == "Logs")) continue;
        std::string path = relative + "/" + name;
        struct stat st;
        if (lstat((root + path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) Records(root, path, out);
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0)
            out[path] = testsupport::ReadFile(root + path);
    }
    closedir(dir);
}

std::map<std::string, std::string> Records(const std::string& root) {
    std::map<std::string, std::string> out;
    Records(root, "", out);
    return out;
}

struct RestoreBesideEngine : DesktopProgram {
    std::string shared = program.home + "/data/Orvanta/Shared";
    std::string drive = program.home + "/drive";
    int port = 0;
    Window window = 0;

    // Web access on, a customer and a web administrator in the business, and the program
    // started; a stopping engine is waited for at most stopWaitMs. Then logged on.
    void StartServing(unsigned stopWaitMs) {
        std::filesystem::create_directories(drive);
        std::filesystem::create_directories(shared);
        ASSERT_TRUE(servicetest::PutRecord(shared, "Customers", "山田商店", {{"Phone", "03-1234-5678"}}));
        ASSERT_TRUE(servicetest::AddWebAdministrator(servicetest::kTestAdminEmail, servicetest::kTestAdminPassword,
                                                     shared.c_str()));
        // The account opens the business the start below names.
        ASSERT_TRUE(servicetest::PutRecord(shared, kWebAccountsTable, servicetest::kTestAdminEmail,
                                           {{"Profiles", "\"テスト商事\","}}));
        // The backup dialog opens on the drive the user chose last time.
        window = StartWithWebAccess(&port, "Service/EngineStopWaitMs=" + std::to_string(stopWaitMs) +
                                               "\nBackup/Option=2\nBackup/Drive=" + drive + "\n");
        ASSERT_NE(window, 0u) << program.Log();
        ASSERT_NE(LogOn(), "");
    }
    // The session cookie of a fresh log-on; "" when refused. A web server that has just
    // started may restart once more as its settings arrive and drop the first exchange.
    std::string LogOn() {
        std::string reply, cookie;
        WaitFor([&] {
            reply = servicetest::HttpExchange(
                port, servicetest::HttpRequest("POST", "logon", "",
                                               "101=" + servicetest::Encoded(servicetest::kTestAdminEmail) +
                                                   "&102=" + servicetest::kTestAdminPassword +
                                                   "&submit=" + servicetest::Encoded("  ログイン  ")));
            cookie = servicetest::Between(reply, "orvanta_sess=", ';');
            return !cookie.empty() || !reply.empty();
        }, kLoadedMs);
        if (cookie.empty()) ADD_FAILURE() << reply;
        return cookie;
    }
    std::string CustomerList(const std::string& cookie) {
        return servicetest::HttpExchange(port, servicetest::HttpRequest("GET", "customerlist", cookie));
    }
    // The program's message box beside the main window: its one window without a title
    // of its own (the dialogs, the chooser and the progress windows have theirs).
    Window Box() {
        Window shown = 0;
        WaitFor([&] {
            shown = 0;
            for (Window other : OtherWindowsOf(first, window))
                if (TitleOf(other).empty()) shown = other;
            return shown != 0;
        }, kLoadedMs);
        return shown;
    }
    bool NoOtherWindow() {
        return WaitFor([&] { return OtherWindowsOf(first, window).empty(); }, kLoadedMs);
    }
    // The tools menu's item of the mnemonic, by its keys: File's, then three menus on.
    void ToolsCommand(KeySym mnemonic) {
        FocusWindow(window);
        PressXKey(XK_f, XK_Alt_L);
        for (int i = 0; i < 3; i++) PressXKey(XK_Right);
        PressXKey(mnemonic);
    }
    // A backup to the drive by the backup dialog's OK; the dated folder it made.
    std::string BackUp() {
        ToolsCommand(XK_b);
        Window dialog = 0;
        EXPECT_TRUE(WaitFor([&] { return (dialog = WindowTitled("データをバックアップ")) && IsShownOnScreen(dialog); },
                            kLoadedMs));
        FocusWindow(dialog);
        PressXKey(XK_Return);
        // "バックアップが完了しました", taken with its OK.
        EXPECT_TRUE(WaitFor([&] { return !TopWindowTitled("データをバックアップ"); }, kLoadedMs));
        Window done = Box();
        EXPECT_NE(done, 0u) << program.Log();
        FocusWindow(done);
        PressXKey(XK_Return);
        EXPECT_TRUE(NoOtherWindow());
        std::string dated;
        for (const auto& entry : std::filesystem::directory_iterator(drive)) dated = entry.path().string();
        return dated;
    }
    // The restore command answered "バックアップから復元する" and the backup's folder typed
    // into the chooser; returns once the last box stands.
    Window Restore(const std::string& backup) {
        ToolsCommand(XK_e);
        // The question's default is "復元しない": the other button is one back.
        Window question = Box();
        EXPECT_NE(question, 0u) << program.Log();
        FocusWindow(question);
        PressXKey(XK_Tab, XK_Shift_L);
        PressXKey(XK_Return);
        Window chooser = 0;
        EXPECT_TRUE(WaitFor([&] { return (chooser = WindowTitled("フォルダ名を復元する")) && IsShownOnScreen(chooser); },
                            kLoadedMs));
        FocusWindow(chooser);
        PressXKey(XK_l, XK_Control_L);
        TypeXText(backup.c_str());
        // Then 選択, the rightmost button at the chooser's foot. The completions the path
        // opened take a first click for themselves: a user clicks again.
        EXPECT_TRUE(WaitFor([&] {
            if (!TopWindowTitled("フォルダ名を復元する")) return true;
            std::vector<int> g = Geometry(chooser);
            ClickAt(chooser, g[2] - 40, g[3] - 18);
            return WaitFor([&] { return !TopWindowTitled("フォルダ名を復元する"); }, 2000);
        }, kLoadedMs));
        // The progress windows come and go; the box that ends the restore stays.
        return Box();
    }
    void Answer(Window box) {
        FocusWindow(box);
        PressXKey(XK_Return);
        EXPECT_TRUE(NoOtherWindow());
    }
};

// The engine stops for the copy, the data is the backup's to the byte, and the engine
// serves the restored data again: the stop never waits out its time (ten minutes here,
// far past what the test waits), and web access is still the user's choice.
TEST_F(RestoreBesideEngine, RestoreStopsTheEngineCopiesAndServesTheRestoredDataAgain) {
    StartServing(600000);
    std::string cookie = LogOn();
    ASSERT_NE(CustomerList(cookie).find("山田商店"), std::string::npos);
    std::string backup = BackUp();
    ASSERT_FALSE(backup.empty());
    std::map<std::string, std::string> backedUp = Records(backup);
    ASSERT_EQ(backedUp, Records(shared));

    // A change the browser sees, then the backup put back over it.
    ASSERT_TRUE(servicetest::PutRecord(shared, "Customers", "変更後の取引先", {{"Phone", "06-0000-0000"}}));
    ASSERT_TRUE(servicetest::PutRecord(shared, "Customers", "山田商店", {{"Phone", "03-9999-9999"}}));
    std::string seen = CustomerList(cookie);
    ASSERT_NE(seen.find("変更後の取引先"), std::string::npos) << seen;
    Window told = Restore(backup);
    ASSERT_NE(told, 0u) << program.Log();
    EXPECT_EQ(Records(shared), backedUp);
    Answer(told);

    EXPECT_NE(program.Preferences().find("WebServer/Enabled=1\n"), std::string::npos) << program.Preferences();
    ASSERT_TRUE(WaitFor([&] { return Listens(port); }, kLoadedMs)) << program.Log();
    // Logons are no data: the restored folder holds none, and the browser logs on anew.
    cookie = LogOn();
    ASSERT_NE(cookie, "");
    std::string page = CustomerList(cookie);
    EXPECT_NE(page.find("山田商店"), std::string::npos) << page;
    EXPECT_EQ(page.find("変更後の取引先"), std::string::npos);
    // The program's log goes on in the restored folder: a command line handed over by a
    // second start is written there, not into the file of the folder the restore replaced.
    pid_t second = program.Start({"after-restore"});
    EXPECT_EQ(WaitForExit(second, kLoadedMs), 0);
    EXPECT_TRUE(WaitFor([&] { return program.Log().find("\"after-restore\"") != std::string::npos; }, kLoadedMs))
        << program.Log();
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
}

// An engine that does not end (stopped by the test, as a hung one) is waited for only
// as long as the setting says: the user is told why, nothing is copied, web access
// stays on.
TEST_F(RestoreBesideEngine, AnEngineThatDoesNotEndLeavesDataAndWebAccessAsTheyWere) {
    StartServing(3000);
    std::string backup = BackUp();
    ASSERT_FALSE(backup.empty());
    ASSERT_TRUE(servicetest::PutRecord(shared, "Customers", "変更後の取引先", {{"Phone", "06-0000-0000"}}));
    std::map<std::string, std::string> changed = Records(shared);
    pid_t engine = agent.Pid();
    ASSERT_GT(engine, 1);
    ASSERT_EQ(kill(engine, SIGSTOP), 0);
    Window told = Restore(backup);
    ASSERT_NE(told, 0u) << program.Log();
    EXPECT_NE(program.Log().find("Webサーバーのエンジン（プロセス " + std::to_string(engine) +
                                 "）が3秒以内に終了しませんでした。"),
              std::string::npos)
        << program.Log();
    EXPECT_EQ(Records(shared), changed);
    EXPECT_NE(program.Preferences().find("WebServer/Enabled=1\n"), std::string::npos) << program.Preferences();
    Answer(told);
    kill(engine, SIGKILL);
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
}

}  // namespace
