// The maker's other programs as the main window hands work to them: the info bar's
// offer of the accounting program (every seventh run while it is missing) and the menu's
// "他のプログラムを起動". A missing program is downloaded from the maker first, and a
// download that fails says so and starts nothing; an installed one starts at once.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/install/RelatedProgramInstall.h"
#include "app/install/RelatedPrograms.h"
#include "app/install/RunRelatedProgram.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaView.h"
#include "support/window/UserInputMore.h"
#include "tests/app/desktop/MainWindowFixture.h"

namespace windowtest {
namespace {

struct SiblingPrograms : WiredWindowFixture {
    std::string record;

    void SetUp() override {
        // No program of the machine counts as installed; the program's own table names
        // the maker's programs.
        setenv("XDG_DATA_DIRS", (home.Home() + "/system").c_str(), 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        RelatedProgramsLoad(nullptr);
        // As the desktop program does before its window: a missing program is installed
        // from the maker's hosts, here one that refuses every connection.
        RunRelatedSetInstaller(InstallRelatedProgram);
        RelatedInstallHooks hooks;
        hooks.hosts[0] = hooks.hosts[1] = "127.0.0.1:9";
        RelatedInstallSetHooks(hooks);
        record = home.Home() + "/started";
        setenv("ORVANTA_COMPANION_RECORD", record.c_str(), 1);
        // The fourteenth run: the start offers the accounting program in the info bar.
        LSettingsSetString(kSettingsCurrentUser, "Settings", "Runs", "14");
        WiredWindowFixture::SetUp();
    }
    void TearDown() override {
        WiredWindowFixture::TearDown();
        RelatedInstallSetHooks(RelatedInstallHooks());
        RunRelatedSetInstaller(nullptr);
        unsetenv("ORVANTA_COMPANION_RECORD");
        unsetenv("XDG_DATA_DIRS");
        RelatedProgramsLoad(nullptr);
    }
    // The program as its installation leaves it: a desktop entry in the user's folder
    // that starts the stand-in.
    void Install(const char* key) {
        std::string folder = home.Home() + "/.local/share/applications";
        std::filesystem::create_directories(folder);
        std::string name = FindRelatedProgram(key);
        ASSERT_TRUE(testsupport::WriteFile(folder + "/" + name + ".desktop",
                                           "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" +
                                               testsupport::BuiltPath("tests/companion_helper") + " --from-" + name +
                                               "\nX-Solquen-Identifier=com.solquen." + name + "\n"));
    }
    // A left click on the info bar's button of command, through the X server.
    void ClickInfoBarButton(int command) {
        const LInfoBarButton* found = nullptr;
        for (int i = 0; i < 3; i++)
            if (dialog->infoBar.GetButton(i).command == command) found = &dialog->infoBar.GetButton(i);
        ASSERT_NE(found, nullptr) << command;
        float s = dialog->GetBackingScale();
        LCocoaView* view = LCocoaFindControlView(ContentViewOf(dialog.get()), LInfoBarBase::kControlId);
        ASSERT_NE(view, nullptr);
        int x = int((found->rect.left + found->rect.Width() / 2.0f) / s);
        int y = int((found->rect.top + found->rect.Height() / 2.0f) / s);
        ASSERT_TRUE(PressAndRelease(view->Widget(), x, y, view->Widget(), x, y));
    }
};

TEST_F(SiblingPrograms, TheOfferDownloadsTheMissingProgramAndTheMenuStartsAnInstalledOne) {
    ASSERT_TRUE(PumpUntil([&] { return dialog->infoBar.IsShown(); }, kUserWaitMs));
    EXPECT_STREQ(dialog->infoBar.GetMessage(), "お手頃価格の会計ソフトをお探しの場合は…");
    PumpUntilIdle();
    // Missing: the download from the maker is tried, fails, and the user is told.
    std::string heading, told;
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        heading = StringProperty(box, "text");
        told = StringProperty(box, "secondary-text");
        PressWidget(FindButtonLabelled(GTK_WIDGET(box), "続行"));
    });
    ClickInfoBarButton(1101);
    ASSERT_TRUE(PumpUntil([&] { return !told.empty() && !LCocoaCurrentMessageBox(); }, kUserWaitMs));
    PumpUntilIdle();
    EXPECT_EQ(heading, "Corbelleを実行します");
    EXPECT_EQ(told.rfind("ダウンロードに失敗しました。", 0), 0u) << told;
    EXPECT_NE(access(record.c_str(), F_OK), 0) << "a program started";
    EXPECT_FALSE(IsRelatedProgramInstalled("Corbelle"));
    // Installed: the menu's item starts it, and it is marked as started from here.
    for (const char* key : {"Corbelle", "Pellvane"}) {
        SCOPED_TRACE(key);
        Install(key);
        unlink(record.c_str());
        ASSERT_TRUE(ChooseMenuCommand(Bar(), std::string(key) == "Corbelle" ? 1101 : 1104));
        ASSERT_TRUE(PumpUntil([&] { return access(record.c_str(), F_OK) == 0; }, kUserWaitMs));
        std::string name = FindRelatedProgram(key);
        EXPECT_EQ(testsupport::ReadFile(record), "--from-" + name + "\n");
        EXPECT_EQ(testsupport::ReadFile(home.Home() + "/.config/Orvanta/com.solquen." + name + ".prefs"),
                  "Settings/RelatedProgramsInstalled=1\n");
    }
}

}  // namespace
}  // namespace windowtest
