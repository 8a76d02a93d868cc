// The related programs' install page as the user meets it: reached from the exit's offer
// with rows ticked, it installs them from the (fake, TLS) component host and closes by
// itself; a failed download asks once whether to retry and then sends the user to the
// manual-download page once.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/install/OpenURL.h"
#include "app/install/ProgramDownloads.h"
#include "app/install/RelatedProgramInstall.h"
#include "app/install/RelatedPrograms.h"
#include "app/installwindows/LRelatedProgramsOfferDialog.h"
#include "app/installwindows/LRelatedProgramsOfferPage.h"
#include "app/installwindows/RelatedProgramsInstallWindows.h"
#include "app/installwindows/UsagePromptWindows.h"
#include "app/shell/ShellSeams.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TestPki.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSystem.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LWizard.h"
#include "framework/gui/LWizardPage.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/platform/LTlsSession.h"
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

// The URL handler is a plain function, so what it records is kept outside the fixture. SetUp
// empties it, or one test would count another's pages.
std::vector<std::string> g_opened;
// Returns true so that the caller takes the page as opened; no browser is started.
bool RecordUrl(const char* url) {
    g_opened.push_back(url);
    return true;
}

// A file that is missing or cannot be read gives an empty string, so a test sees it as a text not
// found rather than as an error here.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies of what a message box showed, because its widgets are gone by the time the expectations
// run.
struct Box {
    std::string heading, detail;
    std::vector<std::string> buttons;
};

// Buttons are listed in the order of their response numbers, 1 to 3, and missing ones are skipped:
// retry as 1 and skip as 2 give two labels. Labels are appended, so each box needs a fresh Box.
void ReadBox(GtkWindow* window, Box& box) {
    box.heading = StringProperty(window, "text");
    box.detail = StringProperty(window, "secondary-text");
    for (int r : {1, 2, 3})
        if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), r))
            box.buttons.push_back(gtk_button_get_label(GTK_BUTTON(button)));
}

// The box that sends the user to the manual download, once it is the one shown.
GtkWindow* ManualDownloadBox() {
    // Told apart by its text, since the answer using this probe is registered while the retry box
    // is still up; a probe for just any box would take that one again.
    GtkWindow* box = LCocoaCurrentMessageBox();
    return box && StringProperty(box, "secondary-text").find("手動") != std::string::npos ? box : nullptr;
}

struct InstallerRelatedPrograms : testing::Test {
    // Declared first and so destroyed last: the temporary home outlives the server and everything
    // else the fixture holds.
    testsupport::ScopedUserHome home;
    std::unique_ptr<FakeHttpServer> server;
    std::string host;

    void SetUp() override {
        ASSERT_TRUE(testfakes::SharedTestPki().Ok());
        g_opened.clear();
        OpenURLSetHandler(RecordUrl);
        // The system folders stay (icons, the MIME database); the programs offered are in none.
        setenv("XDG_DATA_DIRS", (home.Home() + "/system:/usr/local/share:/usr/share").c_str(), 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        RelatedProgramsLoad(nullptr);
        testfakes::PeerOptions tls;
        tls.tls = true;
        server = std::make_unique<FakeHttpServer>(tls, &testfakes::SharedTestPki());
        // The fake server's certificate comes from the test's own authority, so the client is
        // pointed at that bundle; otherwise the TLS handshake would be refused.
        LTlsSetCaBundlePath(testfakes::SharedTestPki().CaBundle().c_str());
        host = "localhost:" + std::to_string(server->Port());
        RelatedInstallHooks hooks;
        // Both hosts lead to the fake, so a second attempt at another host stays on this machine
        // too. The hooks take a bare pointer into the string, which is why host is a member and
        // not a local of SetUp.
        hooks.hosts[0] = hooks.hosts[1] = host.c_str();
        RelatedInstallSetHooks(hooks);
        // A peer that stalls fails the download within the suite's time, not after minutes.
        ProgramDownloadHooks downloads;
        downloads.connectTimeoutMs = 15000;
        ProgramDownloadsSetHooks(downloads);
        RelatedProgramsInstallWindowsInstall();
    }
    void TearDown() override {
        // Comes first: the answers refer to locals of a test body that has already ended, so one
        // that is still waiting must not run during the pumping below.
        CancelPendingAnswers();
        PumpUntilIdle();
        RelatedInstallSetHooks(RelatedInstallHooks());
        ProgramDownloadsSetHooks(ProgramDownloadHooks());
        ShellSeamsReset();
        LTlsSetCaBundlePath(nullptr);
        // Stopped after the hooks that name its address have been put back.
        server.reset();
        OpenURLSetHandler(nullptr);
        LBundleSetResourcesPathOverride(nullptr);
        unsetenv("XDG_DATA_DIRS");
        // The ticked programs are kept for the whole process; clearing them keeps one test's
        // choice out of the next.
        RelatedProgramsSelection() = 0;
    }
    // Packs a small program as the component host would deliver it: a folder of the program's name
    // holding a script and its desktop entry. For "corbelle" the archive is served at
    // /components/jp/corbellemaci.zip. Programs not passed here get no archive, which the failure
    // test relies on.
    void ServeProgram(const std::string& name) {
        std::string work = home.Home() + "/pack-" + name;
        std::filesystem::create_directories(work + "/" + name);
        // The stream is a temporary, closed at the end of the statement, so the script is fully on
        // disk before its mode is set and it is packed.
        std::ofstream(work + "/" + name + "/" + name) << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(work + "/" + name + "/" + name, std::filesystem::perms::owner_all);
        std::ofstream(work + "/" + name + "/" + name + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << name
            << "\nX-Solquen-Identifier=com.solquen." << name << "\n";
        // Packed from inside the work folder so that the paths in the archive start with the
        // program's name. The name goes into the shell unquoted, so it has to stay a plain word. A
        // failure here leaves this helper but not the calling test.
        ASSERT_EQ(std::system(("cd '" + work + "' && zip -qr archive.zip " + name).c_str()), 0);
        server->SetReply("/components/jp/" + name + "maci.zip", HttpReply(200, ReadAll(work + "/archive.zip")));
    }
    // Where an installed program's entry lands, below the temporary home. The tests use it both to
    // see an installation and to fake one.
    std::string Entry(const std::string& name) const {
        return home.Home() + "/.local/share/applications/" + name + ".desktop";
    }
};

}  // namespace

TEST_F(InstallerRelatedPrograms, TheOfferInstallsTheTickedRowsAndThePageClosesByItself) {
    ServeProgram("corbelle");
    ServeProgram("payfield");
    LSharedSettingsSetValue("Settings", "RelatedRuns", "3");
    bool wizardSeen = false;
    AnswerModalWhenShown([&](LWindow* offer) {
        // Rows follow the program order: offset 0 is Corbelle, 1 Pellvane, 2 Payfield. Leaving out
        // the middle one shows that the selection is carried over row by row.
        ClickControl(offer, LRelatedProgramsOfferDialog::kFirstCheckId);
        ClickControl(offer, LRelatedProgramsOfferDialog::kFirstCheckId + 2);
        PumpUntilIdle();
        // Registered before OK is clicked, since that click opens the wizard. The answer just
        // reads the title and presses nothing, so the offer call below can return only if the page
        // closes by itself.
        AnswerModalWhenShown([&](LWindow* wizard) {
            GtkWindow* window = GtkWindowOf(wizard);
            const char* title = gtk_window_get_title(window);
            wizardSeen = title && std::string(title) == "関連プログラム";
        });
        ClickControl(offer, kCommandOK);
    });
    ShowRelatedProgramsOfferDialog();
    EXPECT_TRUE(wizardSeen);
    for (const char* name : {"corbelle", "payfield"}) {
        std::string entry = ReadAll(Entry(name));
        EXPECT_NE(entry.find("X-Solquen-Identifier=com.solquen." + std::string(name)), std::string::npos) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(Entry("pellvane")));
    // The counter seeded with 3 becomes -1 after an installation; a skipped offer stores 0
    // instead, as the last test shows.
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 0), -1);
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(InstallerRelatedPrograms, AFailedDownloadAsksForARetryThenOpensTheManualPageOnce) {
    // Nothing is served: both tries of the first program fail.
    Box retry, manual;
    std::string line;
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* window) {
        PumpUntilIdle();
        ReadBox(window, retry);
        // The page behind tells what failed. The wizard is read here, not from an answer
        // of its own: the work may reach the box before the wizard is seen mapped.
        LMacWindowManager* modal = LMacWindowManager::CurrentModal();
        // With no modal window or page the text stays empty, and the line's expectation fails
        // instead of the test crashing.
        auto* wizard = modal ? static_cast<LWizard*>(modal->GetLWindow()) : nullptr;
        LWizardPage* page = wizard ? wizard->GetCurrentWizardPage() : nullptr;
        char text[260] = {};
        if (page) page->GetControlText(LProgressDialog::kStatusLine0Id + 1, text);
        line = text;
        // Registered before the retry is clicked, because the second failure brings this box up.
        AnswerWhenShown(ManualDownloadBox, [&](GtkWindow* second) {
            PumpUntilIdle();
            ReadBox(second, manual);
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(second), 1));
        });
        ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(window), 1));  // "再試行"
    });
    // Bit 0 selects the first program, Corbelle. The call reports true even though nothing could
    // be installed.
    EXPECT_TRUE(ShellSeamsCurrent().runRelatedProgramsInstall(0x1));
    EXPECT_EQ(line, "Corbelle");
    EXPECT_EQ(retry.heading, "コンポーネントのダウンロードに失敗しました");
    EXPECT_NE(retry.detail.find("「Corbelle 会計ソフト」の自動ダウンロードに失敗しました。"), std::string::npos) << retry.detail;
    EXPECT_EQ(retry.buttons, (std::vector<std::string>{"再試行", "スキップ"}));
    EXPECT_NE(manual.detail.find("Web サイトが開き、手動でダウンロードを行うことができるようになります。"), std::string::npos);
    EXPECT_EQ(manual.buttons, std::vector<std::string>{"ウェブサイトを開く"});
    // Exactly one page for two failed tries. It is an assertion because the next line reads the
    // first element.
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_NE(g_opened[0].find("jp/corbelle/index"), std::string::npos) << g_opened[0];
    EXPECT_FALSE(std::filesystem::exists(Entry("corbelle")));
}

namespace {

// The main window with a named business (no quick start in the way).
std::unique_ptr<MainDialog> OpenMainWindow() {
    // The shared folder's path is cached, and each test has a new temporary home; without the
    // reset the path of an earlier home could be used.
    LSharedFolderPathCachedReset();
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
    LRecordTable misc;
    misc.OpenFolder(shared.GetText(), "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", "テスト商事");
    misc.WriteRecord(company);
    // The company name is written and the record closed before the main window is created, so the
    // window finds a named business when it starts.
    company.Close();
    MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
    // /bin/true ends at once with success, so no real agent runs during the test.
    AgentSetProgramSource("/bin/true");
    auto dialog = std::make_unique<MainDialog>();
    // EXPECT and not ASSERT, because ASSERT needs a function that returns nothing and this one
    // returns the window.
    EXPECT_TRUE(dialog->StartUp());
    EXPECT_TRUE(dialog->CreateAndShow());
    dialog->Show(true);
    // The window still has work to do after it is first shown; the caller gets it once that is
    // over, or after 10 seconds at the latest.
    PumpUntil([&] { return !dialog->firstReadyPending; }, 10000);
    PumpUntilIdle();
    return dialog;
}

// The help menu's "関連するプログラムをインストール...", clicked in the menu bar.
void ChooseInstallRelatedPrograms(MainDialog* dialog) {
    GtkWidget* bar = reinterpret_cast<GtkWidget*>(dialog->GetMenuBar().GetMenu());
    // The help menu is taken as the last one in the bar. Looking for the command there first tells
    // a missing item from a click that failed.
    GtkWidget* help = LCocoaMenuImpl::GetSubmenuAtIndex(bar, LCocoaMenuImpl::GetItemCount(bar) - 1);
    ASSERT_NE(LCocoaMenuImpl::FindFirstItem(help, 9002), nullptr) << "the help menu holds the command";
    ASSERT_TRUE(ChooseMenuCommand(bar, 9002));
}

// Takes the caller's pointer by reference and empties it. The window is destroyed and its queued
// work run before the seams go back, so that work does not meet the real update check or agent.
void CloseMainWindow(std::unique_ptr<MainDialog>& dialog) {
    if (dialog && dialog->IsAlive()) dialog->Destroy();
    dialog.reset();
    PumpUntilIdle();
    MainDialogSeamsReset();
    AgentSetProgramSource(nullptr);
}

}  // namespace

TEST_F(InstallerRelatedPrograms, TheHelpMenusChooserOffersTheMissingProgramsAndInstallsTheTickedOne) {
    ServeProgram("pellvane");
    auto dialog = OpenMainWindow();
    // Each value starts as the opposite of what is expected, so a chooser that did not appear
    // cannot pass.
    int shown = -1;
    bool nextWhileNone = true, nextWhileTicked = false, stayedOnEscape = false;
    std::string cancelTitle;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        PumpUntilIdle();
        auto* page = static_cast<LRelatedProgramsOfferPage*>(wizard->GetCurrentWizardPage());
        shown = CountControlsFrom(page, LRelatedProgramsOfferPage::kFirstCheckId);
        EXPECT_TRUE(MatchesGolden(wizard, "RelatedProgramsChooser"));
        nextWhileNone = wizard->IsControlEnabled(kCommandOK);
        char text[260] = {};
        wizard->GetButtonText(kCommandCancel, text);
        cancelTitle = text;
        // Escape does not skip the offer.
        SendKey(wizard, GDK_KEY_Escape);
        PumpUntilIdle();
        // The window has to be alive and still on its first page: Escape may neither close the
        // wizard nor move it on.
        stayedOnEscape = wizard->IsAlive() && wizard->GetCurrentIndex() == 0;
        ClickControl(page, LRelatedProgramsOfferPage::kFirstCheckId + 1);  // Pellvane
        PumpUntilIdle();
        nextWhileTicked = wizard->IsControlEnabled(kCommandOK);
        ClickControl(wizard, kCommandOK);
    });
    ChooseInstallRelatedPrograms(dialog.get());
    // The installation goes on after the answer has clicked OK, so the entry is waited for instead
    // of being looked up once.
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(Entry("pellvane")); }, 20000));
    PumpUntilIdle();
    EXPECT_EQ(shown, LUserIsAdmin() ? 4 : 3);  // Payfield is offered to administrators only
    EXPECT_FALSE(nextWhileNone);
    EXPECT_TRUE(nextWhileTicked);
    EXPECT_TRUE(stayedOnEscape);
    // With several rows the button says "skip all"; the next test, with a single row, expects the
    // plain "skip".
    EXPECT_EQ(cancelTitle, "全てスキップ");
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 0), -1);
    EXPECT_FALSE(std::filesystem::exists(Entry("corbelle")));
    CloseMainWindow(dialog);
}

TEST_F(InstallerRelatedPrograms, OneMissingProgramHidesSelectAllAndSkipsWithNothingInstalled) {
    // Every offered program but Labelry is there already.
    std::filesystem::create_directories(home.Home() + "/.local/share/applications");
    // A bare entry file of the program's name is enough for it to count as installed. Payfield is
    // among them, so the one remaining row is the same for administrators and other users.
    for (const char* name : {"corbelle", "pellvane", "payfield"})
        std::ofstream(Entry(name)) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n";
    int shown = -1;
    bool selectAllShown = true;
    std::string cancelTitle;
    bool ended = false;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        PumpUntilIdle();
        auto* page = static_cast<LRelatedProgramsOfferPage*>(wizard->GetCurrentWizardPage());
        shown = CountControlsFrom(page, LRelatedProgramsOfferPage::kFirstCheckId);
        // The "select all" box still exists on the page when there is a single row, so its
        // visibility is asked and not its presence.
        selectAllShown = gtk_widget_get_visible(
            LCocoaFindControlView(ContentViewOf(page), LRelatedProgramsOfferPage::kSelectAllId)->Widget());
        char text[260] = {};
        wizard->GetButtonText(kCommandCancel, text);
        cancelTitle = text;
        ClickControl(wizard, kCommandCancel);  // "スキップ"
    });
    // Called directly, without a main window. It returns after the wizard has been closed, so the
    // locals are filled when the expectations read them.
    ShowRelatedProgramsChooser(0);
    ended = true;
    EXPECT_TRUE(ended);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(selectAllShown);
    EXPECT_EQ(cancelTitle, "スキップ");
    // The default of 9 tells a stored 0 from a setting that was not written at all.
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 9), 0);
    EXPECT_FALSE(std::filesystem::exists(Entry("labelry")));
    // Skipping contacts the component host not even once.
    EXPECT_TRUE(server->Requests().empty());
}
