// The related-programs window from the main window's command 98: its tabs and tiles,
// the empty search's tip, a tile's button that installs a missing program (through the
// tests' installer) and then runs it, a click beside the button that opens the
// program's page, the usage counters and the tab kept on close; the tool tips, the
// pressed look following a held pointer, a press given up by leaving the list, the
// pointer shown again after typing, the maker's picture and the help topic.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/install/OpenURL.h"
#include "app/install/RelatedPrograms.h"
#include "app/install/RunRelatedProgram.h"
#include "app/install/SuiteCatalogue.h"
#include "app/installwindows/LRelatedProgramsWindow.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LToolBar.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/cocoa/LCocoaView.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "support/window/UserInputMore.h"

using namespace windowtest;

namespace {

std::vector<std::string> g_opened;
bool RecordUrl(const char* url) {
    g_opened.push_back(url);
    return true;
}

std::string g_applications;
int g_installs = 0;

// The installer leaves a desktop entry, as the real one does after its download.
int InstallByEntry(LTaskMonitor&, const RelatedProgramRequest& request) {
    g_installs++;
    std::filesystem::create_directories(g_applications);
    testsupport::WriteFile(g_applications + "/" + FindRelatedProgram(request.programKey) + ".desktop",
                           "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\nX-Solquen-Identifier=com.solquen.x\n");
    return 0;
}

struct RelatedProgramsWindow : testing::Test {
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> dialog;

    void SetUp() override {
        g_opened.clear();
        g_installs = 0;
        OpenURLSetHandler(RecordUrl);
        g_applications = home.Home() + "/.local/share/applications";
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        RelatedProgramsLoad(nullptr);
        SuiteCatalogueLoad(nullptr);
        RunRelatedSetInstaller(InstallByEntry);
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
        srand(7);  // the pane's suggestions, for the picture
    }
    void TearDown() override {
        if (dialog && dialog->IsAlive()) dialog->Destroy();
        dialog.reset();
        PumpUntilIdle();
        RunRelatedSetInstaller(nullptr);
        OpenURLSetHandler(nullptr);
        LBundleSetResourcesPathOverride(nullptr);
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

// Chooses the first item of the context menu once it is up, noting the titles.
std::vector<std::string> g_menuTitles;
gboolean ChooseFirstMenuItem(gpointer) {
    GtkWidget* menu = ShownPopupMenu();
    if (!menu) return G_SOURCE_CONTINUE;
    PumpUntilIdle();
    std::vector<std::string>* titles = &g_menuTitles;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (int i = 0; i < int(g_list_length(children)); i++) {
        char title[260] = "";
        LCocoaMenuImpl::GetItemTitleAtIndex(menu, i, title);
        titles->push_back(title);
    }
    if (children) HoverAndClickWidget(GTK_WIDGET(children->data));
    g_list_free(children);
    return G_SOURCE_REMOVE;
}

// The middle of a rectangle of the tile list, in the window's points.
void TilePoint(LRelatedProgramsWindow* window, const SuiteRect& rect, int& x, int& y) {
    float s = window->GetBackingScale();
    float w = window->GetCharWidthPx(), h = window->GetCharHeightPx();
    int m = int(1.25f * w + 0.5f), g = int(0.59f * h + 0.5f), b = int(1.23f * h + 0.5f);
    x = int((2 * m + (rect.left + rect.right) / 2) / s);
    y = int((3 * g + b + (rect.top + rect.bottom) / 2 - window->tileList.GetOriginY()) / s);
}

// The middle of a rectangle of the feature pane, in the window's points.
void PanePoint(LRelatedProgramsWindow* window, const SuiteRect& rect, int& x, int& y) {
    float s = window->GetBackingScale();
    float w = window->GetCharWidthPx(), h = window->GetCharHeightPx();
    int m = int(1.25f * w + 0.5f), g = int(0.59f * h + 0.5f), b = int(1.23f * h + 0.5f);
    x = int((m + rect.left + 10) / s);
    y = int((b + 6 * g + int(16 * h + 0.5f) + (rect.top + rect.bottom) / 2) / s);
}

std::string ToolTipOf(LWindow* window, int controlId) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), controlId);
    if (!view) return "";
    char* text = gtk_widget_get_tooltip_text(view->Widget());
    std::string tip = text ? text : "";
    g_free(text);
    return tip;
}

}  // namespace

TEST_F(RelatedProgramsWindow, CommandNinetyEightOpensTheCatalogueThatInstallsAndRunsAProgram) {
    LSettingsSetString(kSettingsCurrentUser, "Settings", "SelectedTab", "文書");
    OpenMainWindow();
    std::string title, tab;
    int tabs = 0;
    bool tipShown = false;
    std::vector<std::string> tileNames;
    AnswerModalWhenShown([&](LWindow* shown) {
        auto* window = static_cast<LRelatedProgramsWindow*>(shown);
        title = gtk_window_get_title(GtkWindowOf(window)) ?: "";
        tabs = window->GetTabCount(LRelatedProgramsWindow::kTabsId);
        tab = window->SelectedTabLabel();
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(window, "RelatedProgramsWindow_x" + std::to_string(int(window->GetBackingScale()))));
        for (const auto& item : window->tileList.GetItems()) tileNames.push_back(item.tile.program->programKey);
        EXPECT_LE(window->featurePane.GetEntries().size(), 3u);

        ClickControl(window, LRelatedProgramsWindow::kSearchId);
        tipShown = PumpUntil([&] { return window->IsBubbleTipShown(); }, 10000);

        // The first tile's button: a missing program is installed, then run.
        int x, y;
        TilePoint(window, window->tileList.GetItems()[0].button, x, y);
        MovePointer(window, x, y);
        PumpUntil([&] { return window->tileList.tipShown; }, 10000);
        std::string key = window->tileList.GetItems()[0].tile.program->programKey;
        ClickAt(window, x, y, 1);
        PumpUntil([&] { return g_installs == 1 && !Setting("SuiteUsage", "ai").empty(); }, 20000);
        PumpUntilIdle();
        // Installed now, it runs at once the second time from the same tab.
        window->RunSuiteItem(FindSuiteProgram(key.c_str()), nullptr);
        PumpUntilIdle();

        // Beside the button: the program's page.
        TilePoint(window, window->tileList.GetItems()[0].rect, x, y);
        ClickAt(window, x - 100, y, 1);
        PumpUntil([&] { return !g_opened.empty(); }, 10000);

        // The second tile's button, right-clicked: "起動..." installs and runs it.
        TilePoint(window, window->tileList.GetItems()[1].button, x, y);
        g_menuTitles.clear();
        g_timeout_add(20, ChooseFirstMenuItem, nullptr);
        ClickAt(window, x, y, 3);
        PumpUntil([&] { return g_installs == 2; }, 20000);
        PumpUntilIdle();
        window->EndDialog(kCommandCancel);
    });
    ASSERT_TRUE(PressToolbarItemWherever(dialog.get(), "Solquenカタログ"));
    PumpUntilIdle();
    EXPECT_EQ(title, "Solquenカタログ");
    EXPECT_EQ(tabs, 8);
    EXPECT_EQ(tab, "ビジネス");
    EXPECT_TRUE(tipShown);
    ASSERT_FALSE(tileNames.empty());
    // Over a window, this program's own tile is left out.
    EXPECT_EQ(std::find(tileNames.begin(), tileNames.end(), "Orvanta"), tileNames.end());
    EXPECT_EQ(g_menuTitles, std::vector<std::string>{"起動..."});
    EXPECT_EQ(g_installs, 2);
    EXPECT_EQ(Setting("SuiteUsage", "ai"), "2");
    EXPECT_EQ(Setting("SuiteUsage", "ar"), "1");
    EXPECT_EQ(Setting("SuiteUsage\\Links/1", "lc"), "2");
    EXPECT_EQ(Setting("SuiteUsage\\Links/1", "lt"), "ビジネス");
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_NE(g_opened[0].find("/jp/index.html?ref=solquensuite"), std::string::npos) << g_opened[0];
    EXPECT_EQ(Setting("SuiteUsage", "oi"), "1");
    EXPECT_EQ(Setting("Settings", "SelectedTab"), "ビジネス");
}

std::string g_helpTopic;

TEST_F(RelatedProgramsWindow, TipsFollowThePointerAndAPressRunsOnlyWhenReleasedInTheList) {
    OpenMainWindow();
    LSetOpenHelpTopic([](LViewHandle, const char* topic) { g_helpTopic = topic; });
    std::vector<std::string> tips;
    bool followedOff = false, followedBack = false, releasedOutsideRan = true, cursorWasHidden = false;
    bool cursorShown = false, makerTip = false, featureCounted = false;
    std::string featureText, requestedAfterDrag;
    int installsAfterDrag = 0;
    AnswerModalWhenShown([&](LWindow* shown) {
        auto* window = static_cast<LRelatedProgramsWindow*>(shown);
        PumpUntilIdle();
        const auto& items = window->tileList.GetItems();
        const char* name = items[0].tile.program->displayName;
        int x, y, bx, by;
        // The pointer comes from the toolbar's button: it leaves the window first.
        MovePointer(window, -20, -20);
        PumpUntilIdle();
        // A missing program's button, then beside it, then a suggested feature.
        TilePoint(window, items[0].button, bx, by);
        MovePointer(window, bx, by);
        PumpUntil([&] { return ToolTipOf(window, LRelatedProgramsWindow::kTileListId).find(name) != std::string::npos; },
                  10000);
        tips.push_back(ToolTipOf(window, LRelatedProgramsWindow::kTileListId));
        MovePointer(window, bx - 100, by);
        PumpUntil([&] { return ToolTipOf(window, LRelatedProgramsWindow::kTileListId) != tips.back(); }, 10000);
        tips.push_back(ToolTipOf(window, LRelatedProgramsWindow::kTileListId));
        const auto& entries = window->featurePane.GetEntries();
        if (!entries.empty()) {
            PanePoint(window, entries[0].rect, x, y);
            MovePointer(window, x - 2, y);
            MovePointer(window, x, y);
            PumpUntil([&] { return !ToolTipOf(window, LRelatedProgramsWindow::kFeaturePaneId).empty(); }, 10000);
            EXPECT_EQ(ToolTipOf(window, LRelatedProgramsWindow::kFeaturePaneId),
                      std::string("クリックして") + entries[0].program->displayName + "を起動");
        }

        // Pressed on the button, the pressed look leaves and comes back with the pointer;
        // released beside the button, still in the list, the program is installed.
        MovePointer(window, bx, by);
        HoldPointerButton(window, true);
        MovePointer(window, bx - 100, by);
        followedOff = PumpUntil([&] { return items[0].pressed && !items[0].LooksPressed(); }, 10000);
        MovePointer(window, bx, by);
        followedBack = PumpUntil([&] { return items[0].LooksPressed(); }, 10000);
        MovePointer(window, bx - 100, by);
        HoldPointerButton(window, false);
        PumpUntil([&] { return g_installs == 1; }, 20000);
        PumpUntilIdle();
        installsAfterDrag = g_installs;

        // Pressed on the next button, dragged out over the search field and released: nothing runs.
        TilePoint(window, items[1].button, bx, by);
        MovePointer(window, bx, by);
        PumpUntil([&] { return window->tileList.tipShown; }, 10000);
        HoldPointerButton(window, true);
        LCocoaView* search = LCocoaFindControlView(ContentViewOf(window), LRelatedProgramsWindow::kSearchTextId);
        GtkAllocation a;
        gtk_widget_get_allocation(search->Widget(), &a);
        int sx = 0, sy = 0;
        gtk_widget_translate_coordinates(search->Widget(), GTK_WIDGET(GtkWindowOf(window)), a.width / 2,
                                         a.height / 2, &sx, &sy);
        MovePointer(window, sx, sy);
        PumpUntil([&] { return !items[1].pressed; }, 10000);
        HoldPointerButton(window, false);
        PumpFor(200);
        PumpUntilIdle();
        releasedOutsideRan = g_installs != installsAfterDrag;
        requestedAfterDrag = Setting("SuiteUsage", "ai");

        // Typing into the search field hides the pointer over it; on a tile the hand shows.
        ClickControl(window, LRelatedProgramsWindow::kSearchTextId);
        TypeWherePointerIs(window, "ab");
        cursorWasHidden = PumpUntil(PointerCursorIsBlank, kUserWaitMs);
        TilePoint(window, items[0].rect, x, y);
        MovePointer(window, x - 100, y);
        cursorShown = PumpUntil([] { return !PointerCursorIsBlank(); }, 10000);

        // The maker's picture: its tip on hovering, its page on a click.
        LCocoaView* picture = LCocoaFindControlView(ContentViewOf(window), LRelatedProgramsWindow::kMakerPictureId);
        gtk_widget_get_allocation(picture->Widget(), &a);
        gtk_widget_translate_coordinates(picture->Widget(), GTK_WIDGET(GtkWindowOf(window)), a.width / 2,
                                         a.height / 2, &sx, &sy);
        MovePointer(window, sx - 2, sy);
        MovePointer(window, sx, sy);
        makerTip = PumpUntil([&] { return window->IsBubbleTipShown(); }, 10000);
        g_opened.clear();
        ClickAt(window, sx, sy, 1);
        PumpUntil([&] { return !g_opened.empty(); }, 10000);

        window->SendCommandToSelf(kCommandHelp);
        PumpUntilIdle();

        // A click on a suggested feature runs its program, counted under that feature.
        if (!entries.empty() && entries[0].feature) {
            featureText = entries[0].feature->feature;
            PanePoint(window, entries[0].rect, x, y);
            MovePointer(window, x - 2, y);
            MovePointer(window, x, y);
            PumpUntil([&] { return window->featurePane.tipShown; }, 10000);
            ClickAt(window, x, y, 1);
            featureCounted = PumpUntil([&] {
                for (const char* n : {"1", "2", "3"})
                    if (Setting((std::string("SuiteUsage\\Links/") + n).c_str(), "lf") == featureText) return true;
                return false;
            }, 20000);
            PumpUntilIdle();
        }
        window->EndDialog(kCommandCancel);
    });
    ASSERT_TRUE(PressToolbarItemWherever(dialog.get(), "Solquenカタログ"));
    PumpUntilIdle();
    LSetOpenHelpTopic(nullptr);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_NE(tips[0].find("をインストールし実行"), std::string::npos) << tips[0];
    EXPECT_EQ(tips[0].rfind("クリックして", 0), 0u) << tips[0];
    EXPECT_NE(tips[1].find("のウェブサイトを表示する"), std::string::npos) << tips[1];
    EXPECT_TRUE(followedOff);
    EXPECT_TRUE(followedBack);
    EXPECT_EQ(installsAfterDrag, 1);
    EXPECT_FALSE(releasedOutsideRan);
    EXPECT_EQ(requestedAfterDrag, "1");
    EXPECT_TRUE(cursorWasHidden);
    EXPECT_TRUE(cursorShown);
    EXPECT_TRUE(makerTip);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_NE(g_opened[0].find("/jp/index.html"), std::string::npos) << g_opened[0];
    EXPECT_EQ(g_opened[0].find("?ref="), std::string::npos) << g_opened[0];
    EXPECT_EQ(g_helpTopic, "lsolquensuitedialoglxa");
    EXPECT_FALSE(featureText.empty());
    EXPECT_TRUE(featureCounted) << featureText;
}

// Scrolled to its end, the list still hovers and clicks the tile under the pointer: the
// last tile's button shows its own tip and a click runs that program, not another.
TEST_F(RelatedProgramsWindow, AScrolledTileListHoversAndRunsTheTileUnderThePointer) {
    // Every program of every tab is installed, so the buttons run at once.
    std::vector<const char*> tabs;
    SuiteTabLabels(tabs);
    std::filesystem::create_directories(g_applications);
    for (const char* tab : tabs) {
        std::vector<SuiteTile> tiles;
        SuiteTilesForCategory(tab, false, tiles);
        for (const SuiteTile& tile : tiles)
            testsupport::WriteFile(g_applications + "/" + FindRelatedProgram(tile.program->programKey) + ".desktop",
                                   "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n"
                                   "X-Solquen-Identifier=com.solquen.x\n");
    }
    OpenMainWindow();
    std::string tip, expectedTip, key, ran;
    int origin = 0, hovered = -1, last = -1, scrolledAfterClick = -1;
    AnswerModalWhenShown([&](LWindow* shown) {
        auto* window = static_cast<LRelatedProgramsWindow*>(shown);
        PumpUntilIdle();
        const auto& items = window->tileList.GetItems();
        last = int(items.size()) - 1;
        if (last < 1 || !items[size_t(last)].tile.installed) {
            window->EndDialog(kCommandCancel);
            return;
        }
        key = items[size_t(last)].tile.program->programKey;
        expectedTip = std::string("クリックして") + items[size_t(last)].tile.program->displayName + "を起動";
        window->tileList.SetScrollY(1 << 20);
        PumpUntilIdle();
        origin = window->tileList.GetOriginY();
        int x, y;
        TilePoint(window, items[size_t(last)].button, x, y);
        MovePointer(window, x - 2, y);
        MovePointer(window, x, y);
        PumpUntil([&] { return window->tileList.tipShown; }, 10000);
        hovered = window->tileList.hovered;
        tip = ToolTipOf(window, LRelatedProgramsWindow::kTileListId);
        ClickAt(window, x, y, 1);
        // The click focuses the list; the list stays where it was scrolled.
        scrolledAfterClick = window->tileList.GetOriginY();
        PumpUntil([&] { return !Setting("SuiteUsage", "ar").empty(); }, 20000);
        ran = Setting("SuiteUsage\\Links/1", "lk");
        PumpUntilIdle();
        window->EndDialog(kCommandCancel);
    });
    ASSERT_TRUE(PressToolbarItemWherever(dialog.get(), "Solquenカタログ"));
    PumpUntilIdle();
    ASSERT_GT(last, 0);
    ASSERT_FALSE(key.empty()) << "the last tile is not installed";
    // The last tile lay below the visible area before scrolling.
    EXPECT_GT(origin, 0);
    EXPECT_EQ(hovered, last);
    EXPECT_EQ(scrolledAfterClick, origin);
    EXPECT_EQ(tip, expectedTip);
    EXPECT_EQ(ran, key);
    EXPECT_EQ(Setting("SuiteUsage", "ar"), "1");
    EXPECT_EQ(g_installs, 0);
}

namespace windowtest {
namespace {

// The list windows reach the catalogue through the handler their base installs; the
// base counts the opening, so it is counted once.
struct RelatedProgramsWindowFromList : WiredWindowFixture {};

TEST_F(RelatedProgramsWindowFromList, TheItemListsCommandOpensTheCatalogueCountedOnce) {
    ASSERT_TRUE(SuiteCatalogueLoad((testsupport::SourceDir() + "/resources/suite-catalogue.tsv").c_str()));
    std::string title;
    AnswerModalWhenShown([&](LWindow* list) {
        AnswerModalOver(list, [&](LWindow* catalogue) {
            title = gtk_window_get_title(GtkWindowOf(catalogue)) ?: "";
            catalogue->EndDialog(kCommandCancel);
        });
        // By the command: the item list shows no control of its own that carries it.
        list->SendCommandToSelf(kCommandCatalogue);
        PumpUntilIdle();
        SendKey(list, GDK_KEY_Escape);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1306));
    EXPECT_TRUE(PumpUntil([&] { return !title.empty() && !LMacWindowManager::CurrentModal(); }, 30000));
    PumpUntilIdle();
    EXPECT_EQ(title, "Solquenカタログ");
    EXPECT_EQ(LUserSettingsGetInt64("SuiteUsage", "oi", 0), 1);
}

}  // namespace
}  // namespace windowtest
