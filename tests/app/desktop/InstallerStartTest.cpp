// The installation pre-start of a new version: the steps run once (the Shared folder
// prepared, the version recorded, the old switch choices and counts gone), and the next
// start goes straight on. Nothing is copied elsewhere and no rights are asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
#include <gtk/gtk.h>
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

// A new version on an English desktop: the wizard first offers the English edition (a row
// with an installer address), "このまま日本語版をインストールする" goes on to the offer of
// the missing programs, and skipping it ends the installation with nothing selected.
TEST(InstallerStart, TheWizardOffersTheUsersEditionThenTheMissingPrograms) {
    testsupport::ScopedUserHome home;
    LSettingsSetString(kSettingsCurrentUser, "Software", "RefData", "test");
    // The system folders stay (the MIME database reads the golden); the programs offered are in none.
    setenv("XDG_DATA_DIRS", (home.Home() + "/system:/usr/local/share:/usr/share").c_str(), 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    std::ifstream shipped(testsupport::SourceDir() + "/resources/related-programs.tsv");
    std::stringstream rows;
    rows << shipped.rdbuf();
    std::string text = rows.str();
    size_t english = text.find("language\tEN\t12.16\t");
    ASSERT_NE(english, std::string::npos);
    text.replace(english, text.find('\n', english) - english, "language\tEN\t12.16\thttps://localhost:1/en.zip\t");
    std::string table = home.Home() + "/related.tsv";
    ASSERT_TRUE(testsupport::WriteFile(table, text));
    ASSERT_TRUE(RelatedProgramsLoad(table.c_str()));

    std::string languageTitle, offerTitle, wizardTitle, failure;
    bool stayed = false;
    bool nextHidden = false, cancelDisabled = false;
    int offered = 0;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* wizard = static_cast<LWizard*>(window);
        PumpUntilIdle();
        wizardTitle = gtk_window_get_title(GtkWindowOf(wizard));
        char text[260] = {};
        wizard->GetControlText(LWizard::kTitleId, text);
        languageTitle = text;
        auto* page = static_cast<LLanguageChoicePage*>(wizard->GetCurrentWizardPage());
        nextHidden = !gtk_widget_get_visible(LCocoaFindControlView(ContentViewOf(wizard), kCommandOK)->Widget());
        cancelDisabled = !wizard->IsControlEnabled(kCommandCancel);
        EXPECT_TRUE(MatchesGolden(wizard, "InstallerLanguageChoice"));
        // The English installer cannot be fetched: the user is told and stays on the page.
        bool told = false;
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            failure = StringProperty(box, "secondary-text");
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
            told = true;
        });
        ClickControl(page, LLanguageChoicePage::kDownloadId);
        EXPECT_TRUE(PumpUntil([&] { return told; }, 30000));
        PumpUntilIdle();
        stayed = wizard->GetCurrentWizardPage() == page && !page->otherVersionStarted;
        ClickControl(page, LLanguageChoicePage::kContinueInJapaneseId);
        PumpUntilIdle();
        wizard->GetControlText(LWizard::kTitleId, text);
        offerTitle = text;
        offered = CountControlsFrom(wizard->GetCurrentWizardPage(), LRelatedProgramsOfferPage::kFirstCheckId);
        ClickControl(wizard, kCommandCancel);  // "全てスキップ"
    });
    EXPECT_TRUE(RunInstallerRelatedPrograms());
    EXPECT_EQ(wizardTitle, "インストール中： Orvanta v 12.17");
    EXPECT_EQ(languageTitle, "言語の選択");
    EXPECT_TRUE(nextHidden);
    EXPECT_TRUE(cancelDisabled);
    EXPECT_EQ(failure, "インストーラをダウンロードできませんでした。");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(offerTitle, "関連プログラム");
    EXPECT_GE(offered, 3);
    EXPECT_EQ(RelatedProgramsSelection(), 0u);
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 9), 0);
    EXPECT_EQ(Get("Settings", "CurrentVersion"), "12.17");

    LBundleSetResourcesPathOverride(nullptr);
    RelatedProgramsLoad(nullptr);
    unsetenv("LC_ALL");
    unsetenv("XDG_DATA_DIRS");
}
