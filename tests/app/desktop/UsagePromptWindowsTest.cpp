// The exit's prompts as the user meets them when closing the main window (or going on
// in the background): the rating question of the ninth exit and the offer of the
// maker's missing programs at the fourth, with the answers kept for the next exits.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/install/OpenURL.h"
#include "app/install/RelatedPrograms.h"
#include "app/install/UsageCountTable.h"
#include "app/installwindows/LRelatedProgramsOfferDialog.h"
#include "app/installwindows/UsagePromptWindows.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LWindowCommands.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

std::vector<std::string> g_opened;
bool RecordUrl(const char* url) {
    g_opened.push_back(url);
    return true;
}

std::string WindowTitle(LWindow* window) {
    auto* manager = static_cast<LMacWindowManager*>(window->GetWindowManager());
    const char* title = gtk_window_get_title(manager->GetGtkWindow());
    return title ? title : "";
}

// The innermost modal window once it is the offer.
GtkWindow* OfferWhenModal() {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal) return nullptr;
    const char* title = gtk_window_get_title(modal->GetGtkWindow());
    return title && std::string(title) == "このソフトのオプション製品： Orvanta" ? modal->GetGtkWindow() : nullptr;
}

struct InstallerUsagePrompts : testing::Test {
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> dialog;

    void SetUp() override {
        g_opened.clear();
        OpenURLSetHandler(RecordUrl);
        // No program of the machine counts as installed; the system folders stay (icons,
        // the MIME database), the programs offered are in none.
        setenv("XDG_DATA_DIRS", (home.Home() + "/system:/usr/local/share:/usr/share").c_str(), 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        RelatedProgramsLoad(nullptr);
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
    }
    void TearDown() override {
        if (dialog && dialog->IsAlive()) dialog->Destroy();
        dialog.reset();
        PumpUntilIdle();
        OpenURLSetHandler(nullptr);
        LBundleSetResourcesPathOverride(nullptr);
        unsetenv("XDG_DATA_DIRS");
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
    }
    void OpenMainWindow() {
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
        company.Close();
        dialog = std::make_unique<MainDialog>();
        ASSERT_TRUE(dialog->StartUp());
        ASSERT_TRUE(dialog->CreateAndShow());
        dialog->Show(true);
        PumpUntil([&] { return !dialog->firstReadyPending; }, 10000);
        PumpUntilIdle();
    }
};

}  // namespace

TEST_F(InstallerUsagePrompts, TheNinthExitRatesAndTheFourthCountedOffersTheMissingPrograms) {
    LSettingsSetString(kSettingsCurrentUser, "Settings", "Runs", "8");
    LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", "CFRc");
    OpenMainWindow();
    LSharedSettingsSetValue("Settings", "RelatedRuns", "3");
    std::string ratingCaption;
    int shownRows = -1;
    bool laterWhileTicked = true, okWhileTicked = false;
    AnswerModalWhenShown([&](LWindow* window) {
        ratingCaption = WindowTitle(window);
        ASSERT_EQ(ratingCaption, "Orvantaを評価してください");
        auto* rating = static_cast<LChoiceDialog*>(window);
        // The picture is of the question as it comes up, no answer under the pointer
        // (wherever an earlier test left it): the pointer rests in the window's corner.
        MovePointer(rating, 4, 4);
        PumpUntilIdle();
        EXPECT_TRUE(PumpUntil([&] { return bool(MatchesGolden(rating, "RatingQuestion")); }, 10000));
        AnswerWhenShown(OfferWhenModal, [&](GtkWindow*) {
            PumpUntilIdle();
            LWindow* next = LMacWindowManager::CurrentModal()->GetLWindow();
            ASSERT_EQ(WindowTitle(next), "このソフトのオプション製品： Orvanta");
            auto* offer = static_cast<LRelatedProgramsOfferDialog*>(next);
            shownRows = CountControlsFrom(offer, LRelatedProgramsOfferDialog::kFirstCheckId);
            EXPECT_TRUE(MatchesGolden(offer, "RelatedProgramsOffer"));
            ClickControl(offer, LRelatedProgramsOfferDialog::kFirstCheckId);
            PumpUntilIdle();
            laterWhileTicked = offer->IsControlEnabled(LRelatedProgramsOfferDialog::kLaterId);
            okWhileTicked = offer->IsControlEnabled(kCommandOK);
            ClickControl(offer, LRelatedProgramsOfferDialog::kFirstCheckId);
            PumpUntilIdle();
            ClickControl(offer, LRelatedProgramsOfferDialog::kNotNeededId);
        });
        ClickControl(rating, LChoiceDialog::kFirstAnswerId + 1);  // "まあまあです"
    });
    dialog->SendCommandToSelf(kCommandQuit);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsAlive(); }, 20000));
    EXPECT_EQ(ratingCaption, "Orvantaを評価してください");
    // The first run's thanks page opens too; the rating page follows it.
    ASSERT_FALSE(g_opened.empty());
    const std::string& rated = g_opened.back();
    EXPECT_NE(rated.find("/software/jp/rateit.html?"), std::string::npos) << rated;
    EXPECT_NE(rated.find("&rating=2&"), std::string::npos);
    EXPECT_EQ(rated.find("&email="), std::string::npos);
    EXPECT_EQ(shownRows, 4);
    EXPECT_FALSE(laterWhileTicked);
    EXPECT_TRUE(okWhileTicked);
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 0), -1);
    EXPECT_EQ(LUserSettingsGetInt64("Settings", "Runs", 0), 9);
}

TEST_F(InstallerUsagePrompts, AskLaterCountsAgainFromNought) {
    LSharedSettingsSetValue("Settings", "RelatedRuns", "4");
    AnswerModalWhenShown([&](LWindow* window) {
        ClickControl(window, LRelatedProgramsOfferDialog::kLaterId);
    });
    ShowRelatedProgramsOfferDialog();
    EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 9), 0);
}

// Closing the window beside the running background agent and choosing to go on in the
// background counts the run and asks what an exit asks (the rating at the ninth), but
// writes no counters file: the program has not ended. Going on in the background once
// more in the same run counts nothing more and asks nothing more. With no status area
// on the desktop, the user is told each time how to bring the window back.
TEST_F(InstallerUsagePrompts, GoingOnInTheBackgroundCountsTheRunOnceAndAsksWhatAnExitAsks) {
    LSettingsSetString(kSettingsCurrentUser, "Settings", "Runs", "8");
    MainDialogSeamsCurrent().agentRunning = [] { return true; };
    OpenMainWindow();
    char counters[260];
    UsageCountFilePath(counters);
    unlink(counters);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        std::string question, rating, wayBack;
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            question = StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text");
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* told) {
                wayBack = StringProperty(told, "text") + "|" + StringProperty(told, "secondary-text");
                EXPECT_TRUE(PressResponse(told, 1));
            });
            PressWidget(FindButtonLabelled(GTK_WIDGET(box), "バックグラウンドで継続"));
        });
        if (round == 0)
            AnswerModalWhenShown([&](LWindow* window) {
                rating = WindowTitle(window);
                ClickControl(window, LChoiceDialog::kFirstAnswerId);  // "とても気に入ってます。"
            });
        g_opened.clear();
        ASSERT_TRUE(PressCloseBox(GtkWindowOf(dialog.get())));
        ASSERT_TRUE(PumpUntil([&] { return !dialog->IsVisible(); }, kUserWaitMs));
        PumpUntilIdle();
        CancelPendingAnswers();
        EXPECT_NE(question.find("バックグラウンドでOrvanta 請求書作成ソフトの作業を続けますか？"), std::string::npos)
            << question;
        EXPECT_NE(wayBack.find("もう一度 Orvanta を起動してください"), std::string::npos) << wayBack;
        EXPECT_TRUE(dialog->IsAlive());
        EXPECT_EQ(LUserSettingsGetInt64("Settings", "Runs", 0), 9);
        EXPECT_EQ(LUserSettingsGetInt64("Settings", "DaysUsedProgram", 0), 1);
        EXPECT_EQ(LSharedSettingsGetInt("Settings", "RelatedRuns", 0), 1);
        EXPECT_EQ(rating, round == 0 ? "Orvantaを評価してください" : "");
        if (round == 0) {
            ASSERT_EQ(g_opened.size(), 1u);
            EXPECT_NE(g_opened[0].find("&rating=1&"), std::string::npos) << g_opened[0];
        } else {
            EXPECT_TRUE(g_opened.empty());
        }
        EXPECT_NE(access(counters, F_OK), 0) << "the counters file was written";
        // A second start brings the window back, as the user gets it back.
        BringApplicationToFront();
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsVisible(); }, kUserWaitMs));
        PumpUntilIdle();
    }
}
