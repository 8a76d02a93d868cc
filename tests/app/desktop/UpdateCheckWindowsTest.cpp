// The update check as the user sees it: "新バージョンを確認" in the main window's help
// menu asks the (fake) update service under a progress window and answers in a message
// box over the main window; the start-up check asks over no window.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/install/OpenURL.h"
#include "app/install/UpdateCheck.h"
#include "app/installwindows/UpdateCheckWindows.h"
#include "fakes/FakeHttpServer.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDate.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LFrameworkInit.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"
#include "support/window/UserInputMore.h"

using namespace windowtest;
using testfakes::FakeHttpServer;
using testfakes::HttpReply;

namespace {

// Filled by RecordUrl while a test runs and emptied in SetUp, so each test sees only the addresses
// opened since its own start.
std::vector<std::string> g_opened;
// Stands in for the opener of addresses: it notes the address and reports success, so no browser
// is started.
bool RecordUrl(const char* url) {
    g_opened.push_back(url);
    return true;
}

// What AnswerBox read from one message box. An empty heading means the box has not been answered
// yet, which is what the menu tests wait on; owner stays null for a box over no window.
struct Box {
    std::string heading, detail;
    std::vector<std::string> buttons;
    GtkWindow* owner = nullptr;
};

// Reads the next message box and clicks its button of response (1 first, 2 second).
// A golden name also compares its picture.
void AnswerBox(Box& box, int response, const char* golden = nullptr) {
    // This only arms the answer and returns, so call it before the action that shows the box. The
    // callback holds box by reference: the caller's Box must live until the answer has come.
    AnswerWhenShown(LCocoaCurrentMessageBox, [&box, response, golden](GtkWindow* window) {
        PumpUntilIdle();
        if (golden) EXPECT_TRUE(MatchesGolden(window, golden));
        box.heading = StringProperty(window, "text");
        box.detail = StringProperty(window, "secondary-text");
        box.owner = gtk_window_get_transient_for(window);
        // Responses without a button are skipped, so buttons holds just the labels present, in
        // response order: one entry for a plain "OK" box, two for an offer.
        for (int r : {1, 2, 3})
            if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), r))
                box.buttons.push_back(gtk_button_get_label(GTK_BUTTON(button)));
        // The click comes last because it may close the window, and the picture, texts and owner
        // have to be read before that.
        ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(window), response));
    });
}

struct Installer : testing::Test {
    testsupport::ScopedUserHome home;
    FakeHttpServer server;
    std::unique_ptr<MainDialog> dialog;

    void SetUp() override {
        g_opened.clear();
        OpenURLSetHandler(RecordUrl);
        UpdateCheckSetHost(("127.0.0.1:" + std::to_string(server.Port())).c_str());
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        // The window's own start-up check is replaced, so opening the main window asks the server
        // nothing. The count of exactly one request in the first test relies on this.
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
    }
    void TearDown() override {
        // The window goes first and its pending events are pumped while the replacements are still
        // in place; only then are the process-wide settings put back for the next test.
        if (dialog && dialog->IsAlive()) dialog->Destroy();
        dialog.reset();
        PumpUntilIdle();
        OpenURLSetHandler(nullptr);
        UpdateCheckSetHost(nullptr);
        UpdateCheckSetHooks(UpdateCheckHooks());
        LBundleSetResourcesPathOverride(nullptr);
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
    }
    void OpenMainWindow() {
        // A named business: no quick start in the way.
        LSharedFolderPathCachedReset();
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
        LRecordTable misc;
        misc.OpenFolder(shared.GetText(), "Misc");
        LRecord company;
        misc.OpenOrCreateRecord(company, "Company");
        company.SetString("Name", "テスト商事");
        // The company's name has to be on disk before the MainDialog is made and started below.
        misc.WriteRecord(company);
        company.Close();
        dialog = std::make_unique<MainDialog>();
        ASSERT_TRUE(dialog->StartUp());
        ASSERT_TRUE(dialog->CreateAndShow());
        dialog->Show(true);
        PumpUntil([&] { return !dialog->firstReadyPending; }, 10000);
        PumpUntilIdle();
    }
    // The help menu's "新バージョンを確認", clicked in the menu bar.
    void ChooseCheckForUpdates() {
        GtkWidget* bar = reinterpret_cast<GtkWidget*>(dialog->GetMenuBar().GetMenu());
        int menus = LCocoaMenuImpl::GetItemCount(bar);
        // The help menu is taken by position, as the last one in the bar. The assertion on command
        // 9405 notices if another menu is ever placed after it.
        GtkWidget* help = LCocoaMenuImpl::GetSubmenuAtIndex(bar, menus - 1);
        ASSERT_NE(LCocoaMenuImpl::FindFirstItem(help, 9405), nullptr) << "the help menu holds the command";
        ASSERT_TRUE(ChooseMenuCommand(bar, 9405));
        PumpUntilIdle();
    }
    GtkWindow* MainGtkWindow() {
        return static_cast<LMacWindowManager*>(dialog->GetWindowManager())->GetGtkWindow();
    }
};

}  // namespace

TEST_F(Installer, TheMenuCheckOffersTheNewVersionsPageOverTheMainWindow) {
    server.SetReply(kUpdateVersionPath,
                    HttpReply(200, "version=12.20&info=https://www.example.org/new&download=https://x.example/d"));
    OpenMainWindow();
    Box box;
    AnswerBox(box, 1, "UpdateAvailableBox");
    ChooseCheckForUpdates();
    ASSERT_TRUE(PumpUntil([&] { return !box.heading.empty(); }, 20000));
    PumpUntilIdle();
    EXPECT_EQ(box.heading, "最新バージョンが入手可能です");
    EXPECT_EQ(box.detail, "お使いのOrvantaは最新版ではありません。最新版の情報を確認しますか？");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"画面表示", "キャンセル"}));
    EXPECT_EQ(box.owner, MainGtkWindow());
    // The first button opens the reply's info address, not its download address.
    EXPECT_EQ(g_opened, (std::vector<std::string>{"https://www.example.org/new"}));
    EXPECT_EQ(server.Requests().size(), 1u);

    // The same version as this one: the newsletter question.
    server.SetReply(kUpdateVersionPath, HttpReply(200, "version=12.17&info=https://www.example.org/&download=Y"));
    // A fresh Box is needed: the first one's heading is already filled and would end the wait
    // below at once.
    Box current;
    AnswerBox(current, 2);
    ChooseCheckForUpdates();
    ASSERT_TRUE(PumpUntil([&] { return !current.heading.empty(); }, 20000));
    EXPECT_EQ(current.heading, "現在のバージョン");
    EXPECT_EQ(current.buttons, (std::vector<std::string>{"登録", "後で検討する"}));
    // The second button, "後で検討する", opens nothing, so the single address from the first half
    // remains.
    EXPECT_EQ(g_opened.size(), 1u);
}

TEST_F(Installer, TheMenuCheckWithoutAServiceSaysThereIsNoInformation) {
    UpdateCheckSetHost("127.0.0.1:9");  // the discard port: nothing listens
    OpenMainWindow();
    Box box;
    AnswerBox(box, 1);
    ChooseCheckForUpdates();
    ASSERT_TRUE(PumpUntil([&] { return !box.heading.empty(); }, 30000));
    EXPECT_EQ(box.heading, "バージョンについての情報がありません");
    EXPECT_EQ(box.detail, "Orvantaのバージョン情報は現在ご利用いただけません。");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(Installer, TheStartUpCheckOffersTheNewVersionNeverTheTooNewSystemBox) {
    server.SetReply(kUpdateVersionPath, HttpReply(200, "version=12.30&info=https://www.example.org/&download=Y"));
    // Installed before the hooks are read below, so that the copy keeps whatever is set by then
    // and only its clock changes.
    UpdateCheckWindowsInstall();
    // A build well past its first year and a half, on a system the check has not seen.
    UpdateCheckHooks hooks = UpdateCheckGetHooks();
    // Static because the clock is a lambda without captures, which cannot reach an ordinary local.
    // Nineteen months after the build is just past the eighteen of a year and a half.
    static time_t s_now = LDateAddMonths(LBuildDateGet(), 19);
    hooks.now = [] { return s_now; };
    UpdateCheckSetHooks(hooks);
    Box box;
    AnswerBox(box, 2);
    // No pumping follows: the box is answered within this call, so its texts can be checked as
    // soon as it returns.
    EXPECT_TRUE(CheckForUpdatesAtStartup(true));
    EXPECT_EQ(box.heading, "最新バージョンが入手可能です");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"新バージョンを入手", "今はアップグレードしない"}));
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_TRUE(g_opened.empty());
    // Declining still records the version offered, as one integer: 12.30 becomes 12 * 100 + 30 =
    // 1230.
    EXPECT_EQ(LUserSettingsGetInt64("Settings", "NewerVersion", 0), 1230);
}
