// The installation pre-start of a new version: the steps run once (the Shared folder
// prepared, the version recorded, the old switch choices and counts gone), and the next
// start goes straight on. Nothing is copied elsewhere and no rights are asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/install/ProgramDownloads.h"
#include "app/install/RelatedPrograms.h"
#include "app/install/UsageCountTable.h"
#include "app/installwindows/InstallerStart.h"
#include "app/installwindows/LLanguageChoicePage.h"
#include "app/installwindows/LRelatedProgramsOfferPage.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LWizard.h"
#include "framework/platform/LTlsSession.h"
#include <gtk/gtk.h>
#include "fakes/FakeHttpServer.h"
#include "fakes/TestPki.h"
#include "tests/app/install/EditionArchive.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
std::string Get(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value;
}
}  // namespace

TEST(InstallerStart, ANewVersionRunsTheStepsOnceAndCarriesOn) {
    testsupport::ScopedUserHome home;
    // A known referral: the maker's service is not asked.
    LSettingsSetString(kSettingsCurrentUser, "Software", "RefData", "test");
    LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", "CFRc");
    char counts[260];
    UsageCountFilePath(counts);
    std::filesystem::create_directories(std::filesystem::path(counts).parent_path());
    ASSERT_TRUE(testsupport::WriteFile(counts, std::string(4, '\0')));

    EXPECT_TRUE(RunInstallerRelatedPrograms());
    EXPECT_EQ(Get("Settings", "CurrentVersion"), "12.17");
    EXPECT_FALSE(Get("Settings", "InstallDate").empty());
    EXPECT_EQ(Get("Settings", "ContinueInstallAtExit"), "1");
    EXPECT_EQ(Get("Software", "SVar"), "");
    EXPECT_FALSE(Get("Software", "IID").empty());
    EXPECT_FALSE(std::filesystem::exists(counts));
    // The installed program is the running one: nothing was copied anywhere.
    EXPECT_NE(gInstalledAppPath[0], 0);
    EXPECT_FALSE(std::filesystem::exists(home.Home() + "/Applications"));
    // At the end the mark is cleared; a program outside an installation prefix (this
    // test) puts no entry in the menu.
    ContinueInstallAtExit();
    EXPECT_EQ(Get("Settings", "ContinueInstallAtExit"), "0");
    EXPECT_FALSE(std::filesystem::exists(home.Home() + "/.local/share/applications/orvanta.desktop"));

    // Installed (with the web files a package ships): the next start changes nothing.
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::filesystem::create_directories(std::string(shared.GetText()) + "/Web");
    LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", "CFRc");
    LSettingsSetString(kSettingsCurrentUser, "Settings", "ContinueInstallAtExit", "0");
    EXPECT_TRUE(RunInstallerRelatedPrograms());
    EXPECT_EQ(Get("Software", "SVar"), "CFRc");
    EXPECT_EQ(Get("Settings", "ContinueInstallAtExit"), "0");
}

// A new version's first start on a desktop in the user's language, as the shipped
// catalogue offers it, with the maker's two sites answered by a local TLS host.
struct InstallerLanguage : testing::Test {
    testsupport::ScopedUserHome home;
    std::unique_ptr<testfakes::FakeHttpServer> server;
    std::string host, ranFile;
    std::string saved[3];
    bool had[3] = {};
    static constexpr const char* kLocaleVariables[3] = {"LANG", "LC_ALL", "LC_MESSAGES"};
    static constexpr const char* kEditionPath = "/components/en/orvantamaci.zip";

    void SetUp() override {
        ASSERT_TRUE(testfakes::SharedTestPki().Ok());
        for (int i = 0; i < 3; i++)
            if (const char* value = getenv(kLocaleVariables[i])) saved[i] = value, had[i] = true;
        LSettingsSetString(kSettingsCurrentUser, "Software", "RefData", "test");
        // The system folders stay (the MIME database reads the golden); the programs
        // offered are in none.
        setenv("XDG_DATA_DIRS", (home.Home() + "/system:/usr/local/share:/usr/share").c_str(), 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        ASSERT_TRUE(RelatedProgramsLoad(nullptr));
        testfakes::PeerOptions tls;
        tls.tls = true;
        server = std::make_unique<testfakes::FakeHttpServer>(tls, &testfakes::SharedTestPki());
        LTlsSetCaBundlePath(testfakes::SharedTestPki().CaBundle().c_str());
        host = "localhost:" + std::to_string(server->Port());
        ProgramDownloadHooks hooks;
        hooks.siteHosts[0] = hooks.siteHosts[1] = host.c_str();
        ProgramDownloadsSetHooks(hooks);
        ranFile = home.Home() + "/edition-ran";
    }
    void TearDown() override {
        CancelPendingAnswers();
        PumpUntilIdle();
        ProgramDownloadsSetHooks(ProgramDownloadHooks());
        LTlsSetCaBundlePath(nullptr);
        server.reset();
        LBundleSetResourcesPathOverride(nullptr);
        RelatedProgramsLoad(nullptr);
        RelatedProgramsSelection() = 0;
        unsetenv("XDG_DATA_DIRS");
        for (int i = 0; i < 3; i++) {
            if (had[i]) setenv(kLocaleVariables[i], saved[i].c_str(), 1);
            else unsetenv(kLocaleVariables[i]);
        }
    }
    // The system's language as a desktop session sets it: LANG alone.
    void SetLanguage(const char* lang) {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", lang, 1);
    }
    size_t EditionRequests() {
        size_t count = 0;
        for (const auto& request : server->Requests()) count += request.target == kEditionPath;
        return count;
    }
};

namespace {

// What the language page shows, read once it is on screen.
struct LanguagePage {
    std::string wizardTitle, pageTitle, question, download, japanese;
    bool nextHidden = false, cancelDisabled = false;
};

LLanguageChoicePage* ReadLanguagePage(LWizard* wizard, LanguagePage& seen) {
    PumpUntilIdle();
    seen.wizardTitle = gtk_window_get_title(GtkWindowOf(wizard));
    char text[260] = {};
    wizard->GetControlText(LWizard::kTitleId, text);
    seen.pageTitle = text;
    auto* page = static_cast<LLanguageChoicePage*>(wizard->GetCurrentWizardPage());
    page->GetControlText(LLanguageChoicePage::kQuestionId, text);
    seen.question = text;
    // The links are painted: their titles as a screen reader reads them.
    auto title = [&](int id) {
        LCocoaView* view = LCocoaFindControlView(ContentViewOf(page), id);
        const char* name = view ? atk_object_get_name(gtk_widget_get_accessible(view->Widget())) : nullptr;
        return std::string(name ? name : "");
    };
    seen.download = title(LLanguageChoicePage::kDownloadId);
    seen.japanese = title(LLanguageChoicePage::kContinueInJapaneseId);
    seen.nextHidden = !gtk_widget_get_visible(LCocoaFindControlView(ContentViewOf(wizard), kCommandOK)->Widget());
    seen.cancelDisabled = !wizard->IsControlEnabled(kCommandCancel);
    return page;
}

void ExpectEnglishPage(const LanguagePage& seen) {
    EXPECT_EQ(seen.wizardTitle, "インストール中： Orvanta v 12.17");
    EXPECT_EQ(seen.pageTitle, "言語の選択");
    EXPECT_EQ(seen.question, "Would you like to download and install the English version of Orvanta?");
    EXPECT_EQ(seen.download, "Download and install in English (v 12.16)");
    EXPECT_EQ(seen.japanese, "このまま日本語版をインストールする (v 12.17)");
    EXPECT_TRUE(seen.nextHidden);
    EXPECT_TRUE(seen.cancelDisabled);
}

}  // namespace

// The English edition chosen with a click: its archive is fetched from the maker's
// second site, its program folder placed with its desktop entry, the edition started,
// and this installation ends (the program does not go on starting).
TEST_F(InstallerLanguage, AnEnglishDesktopChoosesTheEnglishEditionWhichIsPlacedAndStartedAndTheInstallationEnds) {
    SetLanguage("en_US.UTF-8");
    std::string edition = installtest::MakeEditionArchive(home.Home() + "/pack", ranFile);
    ASSERT_FALSE(edition.empty());
    server->SetReply(kEditionPath, testfakes::HttpReply(200, edition, "Content-Type: application/zip\r\n"));
    LanguagePage seen;
    int pages = 0;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        LLanguageChoicePage* page = ReadLanguagePage(wizard, seen);
        pages = wizard->GetPageCount();
        EXPECT_TRUE(MatchesGolden(wizard, "InstallerLanguageChoice"));
        ClickControl(page, LLanguageChoicePage::kDownloadId);
    });
    EXPECT_FALSE(RunInstallerRelatedPrograms());
    ExpectEnglishPage(seen);
    EXPECT_EQ(pages, 2);  // the missing programs' offer would have come next
    EXPECT_EQ(EditionRequests(), 1u);
    std::string placed = home.Home() + "/.local/share/Solquen/Applications/Orvanta";
    std::string entry = testsupport::ReadFile(home.Home() + "/.local/share/applications/Orvanta.desktop");
    EXPECT_NE(entry.find("Exec=\"" + placed + "/orvanta-en\""), std::string::npos) << entry;
    // The edition runs on its own, started without arguments.
    EXPECT_TRUE(PumpUntil([&] { return !testsupport::ReadFile(ranFile).empty(); }, kUserWaitMs));
    EXPECT_EQ(testsupport::ReadFile(ranFile), "started 0\n");
    // Nothing of the maker's programs is installed in its place.
    EXPECT_EQ(RelatedProgramsSelection(), 0u);
    EXPECT_EQ(Get("Settings", "CurrentVersion"), "12.17");
}

// With neither site giving the archive the user is told and stays on the page with
// both links; "このまま日本語版をインストールする" then goes on to the offer of the
// missing programs, and skipping it ends the installation with nothing selected.
TEST_F(InstallerLanguage, AFailedDownloadKeepsThePageAndJapaneseGoesOnToTheMissingPrograms) {
    SetLanguage("en_US.UTF-8");
    LanguagePage seen;
    std::string failure, offerTitle;
    bool stayed = false;
    int offered = 0;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        LLanguageChoicePage* page = ReadLanguagePage(wizard, seen);
        bool told = false;
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            failure = StringProperty(box, "secondary-text");
            EXPECT_TRUE(MatchesGolden(box, "InstallerLanguageDownloadFailed"));
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
            told = true;
        });
        ClickControl(page, LLanguageChoicePage::kDownloadId);
        EXPECT_TRUE(PumpUntil([&] { return told; }, kUserWaitMs));
        PumpUntilIdle();
        stayed = wizard->GetCurrentWizardPage() == page && !page->otherVersionStarted &&
                 page->HasControl(LLanguageChoicePage::kDownloadId) &&
                 page->HasControl(LLanguageChoicePage::kContinueInJapaneseId);
        ClickControl(page, LLanguageChoicePage::kContinueInJapaneseId);
        PumpUntilIdle();
        char text[260] = {};
        wizard->GetControlText(LWizard::kTitleId, text);
        offerTitle = text;
        offered = CountControlsFrom(wizard->GetCurrentWizardPage(), LRelatedProgramsOfferPage::kFirstCheckId);
        ClickControl(wizard, kCommandCancel);  // "全てスキップ"
    });
    EXPECT_TRUE(RunInstallerRelatedPrograms());
    ExpectEnglishPage(seen);
    EXPECT_EQ(failure, "インストーラをダウンロードできませんでした。");
    EXPECT_EQ(EditionRequests(), 2u);  // the second site, then the main one
    EXPECT_TRUE(stayed);
    EXPECT_EQ(offerTitle, "関連プログラム");
    EXPECT_GE(offered, 3);
    EXPECT_EQ(RelatedProgramsSelection(), 0u);
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 9), 0);
    EXPECT_FALSE(std::filesystem::exists(home.Home() + "/.local/share/applications/Orvanta.desktop"));
    EXPECT_EQ(Get("Settings", "CurrentVersion"), "12.17");
}

// A Japanese desktop (this edition's own language) starts with the offer of the missing
// programs: there is nothing to choose.
TEST_F(InstallerLanguage, AJapaneseDesktopIsOfferedNoEdition) {
    SetLanguage("ja_JP.UTF-8");
    std::string firstTitle;
    int pages = 0;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        PumpUntilIdle();
        char text[260] = {};
        wizard->GetControlText(LWizard::kTitleId, text);
        firstTitle = text;
        pages = wizard->GetPageCount();
        ClickControl(wizard, kCommandCancel);  // "全てスキップ"
    });
    EXPECT_TRUE(RunInstallerRelatedPrograms());
    EXPECT_EQ(firstTitle, "関連プログラム");
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(server->Requests().empty());
}
