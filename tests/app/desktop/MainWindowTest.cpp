// The main window in this process: what it shows, the About box, the toolbar toggle,
// 'maxi', the quit with a modal window open and the placement kept for the next start.
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <csignal>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/desktop/LAboutBox.h"
#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/install/OpenURL.h"
#include "app/lists/LItemListWindow.h"
#include "app/records/LProfile.h"
#include "app/settings/BusinessFoldersOffer.h"
#include "app/settings/WebAccessShell.h"
#include "app/shell/ProcessEntry.h"
#include "app/shell/ExitBookkeeping.h"
#include "app/shell/AppleEvents.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LPreferencesDialog.h"
#include "framework/gui/LPropertyPage.h"
#include "framework/gui/LPropertySheet.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/platform/LLaunchAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LKeptFolder.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/UserInputMore.h"
#include "support/window/WindowTestSupport.h"
#include "tests/app/desktop/MainWindowFixture.h"

using namespace windowtest;

namespace {

}  // namespace

// The plain fixture replaces the start-up initialisation with an empty function, so this shows the
// window before any business menus exist. MenuTitles leaves out items without a title, so the
// expected list names only entries with text.
TEST_F(MainWindowFixture, OpensTitledWithTheApplicationMenuAndTheStatusBar) {
    EXPECT_STREQ(dialog->GetTitleText(), "Orvanta");
    EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(dialog.get())), "Orvanta");
    ASSERT_NE(Bar(), nullptr);
    std::vector<std::string> menus = MenuTitles(Bar());
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus[0], "Orvanta");
    EXPECT_EQ(MenuTitles(LCocoaMenuImpl::GetSubmenuAtIndex(Bar(), 0)),
              (std::vector<std::string>{"Orvanta 情報", "環境設定...", "Orvanta を非表示", "Orvanta を終了"}));
    EXPECT_TRUE(dialog->HasControl(LStatusBar::kControlId));
    // 100 x 40 character cells at first.
    int w = 0, h = 0;
    // The expected size is worked out from the dialog's own character cell and rounded with
    // lround, so the check holds for other fonts. With a cell 7.2 pixels wide, 100 cells give 720.
    dialog->GetWindowSizePixels(&w, &h);
    EXPECT_EQ(w, int(std::lround(100 * dialog->GetCharWidthPx())));
    EXPECT_EQ(h, int(std::lround(40 * dialog->GetCharHeightPx())));
    // Setting returns an empty string for a missing key, so "1" proves that the start in SetUp
    // stored the value in this test's home.
    EXPECT_EQ(Setting("Settings", "FirstRun"), "1");
    EXPECT_TRUE(MatchesGolden(dialog.get(), "MainWindowEmpty"));
}

// Both slash and backslash end the folder part, and a bare file name passes through whole. An
// empty path gives the application name without the dash.
TEST_F(MainWindowFixture, TitleShowsTheFilePartOfAPath) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/Users/x/a.dat", "Orvanta - a.dat"}, {"a.dat", "Orvanta - a.dat"}, {"C:\\d\\b.dat", "Orvanta - b.dat"},
        {"", "Orvanta"},
    };
    // The empty path comes last, after three titles with a file name, so it also shows that an
    // earlier name does not linger.
    for (const auto& c : cases) {
        dialog->UpdateTitle(c.path);
        EXPECT_STREQ(dialog->GetTitleText(), c.title) << c.path;
    }
}

// In the table an entry of -1 with a title opens a menu, the entries after it are its items, and
// -1 with a null title ends it. The application and help menus are not in the table, yet they
// appear in the result.
TEST_F(MainWindowFixture, BuiltMenusGetTheWindowAndHelpMenusAndTheCloseItem) {
    const LMenuTemplateEntry table[] = {
        {-1, "ファイル", 0}, {1001, "請求書", 0}, {-1, nullptr, 0},
        {-1, "ウインドウ", 0}, {7777, "古い", 0}, {-1, nullptr, 0},
    };
    dialog->BuildMenuBar(table, int(std::size(table)), nullptr, 0);
    std::vector<std::string> menus = MenuTitles(Bar());
    EXPECT_EQ(menus, (std::vector<std::string>{"Orvanta", "ファイル", "ウインドウ", "ヘルプ"}));
    // The close item is appended after the table's own item, so the File menu ends with it
    // whatever the table holds.
    EXPECT_EQ(MenuTitles(LCocoaMenuImpl::GetSubmenuAtIndex(Bar(), 1)),
              (std::vector<std::string>{"請求書", "ウインドウを閉じる"}));
    std::vector<std::string> window = MenuTitles(LCocoaMenuImpl::GetSubmenuAtIndex(Bar(), 2));
    // Only the first and last titles of the window menu are compared. Adding an item between them
    // does not break this test, but adding one at either end does.
    EXPECT_EQ(window.front(), "最大化");
    EXPECT_EQ(window.back(), "ツールバー表示");
    // The help menu: the help item, the web pages, then the application's tutorial link.
    GtkWidget* help = LCocoaMenuImpl::GetSubmenuAtIndex(Bar(), 3);
    std::vector<std::string> helpTitles = MenuTitles(help);
    EXPECT_EQ(helpTitles.front(), "Orvanta 請求書作成ソフト ヘルプ");
    // The link goes at the end of the existing help menu, so the widget fetched before the call is
    // read again here.
    dialog->AddHelpLinks((const char* const[]){"チュートリアル動画"}, 1);
    EXPECT_EQ(MenuTitles(help).back(), "チュートリアル動画");
    // The item is looked up by its command number. The test of the web commands further down sends
    // the same 9021 and expects a tutorial address.
    EXPECT_NE(LCocoaMenuImpl::FindFirstItem(help, 9021), nullptr);
}

// The callback runs inside the modal loop that the About command starts, and the command returns
// once EndDialog has ended that loop. Sizes and replies are therefore stored in locals and mostly
// compared after the box has gone.
TEST_F(MainWindowFixture, AboutBoxSwitchesLayoutsAndRefusesTheQuitWhileOpen) {
    std::vector<std::string> tabs;
    int compactW = 0, compactH = 0, expandedW = 0, expandedH = 0, backW = 0, backH = 0;
    int quitReply = 0;
    bool aliveDuringQuit = false;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* box = static_cast<LAboutBox*>(window);
        // CellSize multiplies by these two members, which start at 0. They must be taken from the
        // box while it lives, because the expected sizes below are in the box's cells and not the
        // main window's.
        cellW = box->GetCharWidthPx();
        cellH = box->GetCharHeightPx();
        for (int i = 0; i < box->GetTabCount(LAboutBox::kTabsId); i++) {
            char label[260];
            tabs.push_back(box->GetTabLabel(LAboutBox::kTabsId, i, label));
        }
        box->GetClientSizePixels(&compactW, &compactH);
        EXPECT_TRUE(MatchesGolden(box, "AboutBoxInfo"));
        // Choosing the second tab swaps the icon for the text and enlarges the box. The loop must
        // run before the size is read, or the old size could still be reported.
        box->SelectTab(LAboutBox::kTabsId, 1);
        PumpUntilIdle();
        box->GetClientSizePixels(&expandedW, &expandedH);
        EXPECT_TRUE(box->IsControlShown(LAboutBox::kTextId));
        EXPECT_FALSE(box->IsControlShown(LAboutBox::kIconId));
        EXPECT_TRUE(MatchesGolden(box, "AboutBoxTerms"));
        // Going back to the first tab must restore the compact size exactly, which catches a
        // layout that only grows or that drifts by rounding.
        box->SelectTab(LAboutBox::kTabsId, 0);
        PumpUntilIdle();
        box->GetClientSizePixels(&backW, &backH);
        // The session's end asks to quit: refused while the box runs.
        quitReply = HandleAppleEvent(*dialog, AppleEventForSignal(SIGTERM));
        // This is sampled before EndDialog on the next line. Read later, it could not tell a
        // refused quit from the ordinary end of the box.
        aliveDuringQuit = dialog->IsAlive() && box->IsAlive();
        box->EndDialog(kCommandOK);
    });
    dialog->SendCommandToSelf(kCommandAbout);
    EXPECT_EQ(tabs, (std::vector<std::string>{"情報", "ライセンス条項"}));
    int w, h;
    // With a cell of 8 by 16 pixels the compact box would be 340 by 240. The expanded one would be
    // 500 by 565, since 35.3 * 16 = 564.8 is rounded.
    CellSize(42.5f, 15, &w, &h);
    EXPECT_EQ(compactW, w);
    EXPECT_EQ(compactH, h);
    EXPECT_EQ(backW, w);
    EXPECT_EQ(backH, h);
    CellSize(62.5f, 35.3f, &w, &h);
    EXPECT_EQ(expandedW, w);
    EXPECT_EQ(expandedH, h);
    // A refused quit answers with this code, while an accepted one answers 0, as the session end
    // test below expects.
    EXPECT_EQ(quitReply, kAppleEventUserCanceled);
    EXPECT_TRUE(aliveDuringQuit);
    // The refusal must leave nothing behind: with the box gone, systemExit is still unset and the
    // main window still stands.
    EXPECT_FALSE(dialog->systemExit);
    EXPECT_TRUE(dialog->IsAlive());
}

TEST(AboutBoxAddress, HttpIsAddedOnlyWhenMissing) {
    char url[260];
    LAboutBox::GetDistributorUrl(url);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test. An address holding the scheme further in would give npos and fail.
    EXPECT_EQ(std::string(url).rfind("http://", 0), 0u) << url;
    EXPECT_NE(std::string(url).find("/orvanta/jp/index.html"), std::string::npos) << url;
}

// The callback does not call EndDialog. The About command below can return only because Close on
// the main window also ends the box, so a close that forgot the modal window would hang here.
TEST_F(MainWindowFixture, CloseWithAModalWindowEndsItFirstThenCloses) {
    bool postedWhileModal = false;
    AnswerModalWhenShown([&](LWindow* box) {
        dialog->Close();
        // Both ends of the close wait for the loop: the box and the window still stand.
        postedWhileModal = box->IsAlive() && dialog->IsAlive();
    });
    dialog->SendCommandToSelf(kCommandAbout);
    EXPECT_TRUE(postedWhileModal);
    // The callback installed by Open sets closed when the window is gone. That happens from the
    // event loop, so the test pumps with a time limit instead of checking at once.
    EXPECT_TRUE(PumpUntil([&] { return closed; }, kUserWaitMs));
    EXPECT_FALSE(dialog->IsAlive());
    EXPECT_FALSE(dialog->aboutBox.IsAlive());
}

// The plain fixture starts without a toolbar, so the test makes one with a single item and shows
// it. Two toggles then have to bring the bar, the menu title and the stored setting back together.
TEST_F(MainWindowFixture, ToolbarToggleTwiceReturnsBarTitleAndSetting) {
    static const LToolBarItem items[] = {{kToolBarItemPlain, 1001, 0, "Invoice", "請求書", "請求書", false}};
    dialog->LToolBar::Create(dialog.get(), items, 1, nullptr, 0);
    // Even with no table entries the bar holds the toggle item that title() looks up. The bar has
    // to be built before UpdateToolBarMenuTitle so that there is an item to retitle.
    dialog->BuildMenuBar(nullptr, 0, nullptr, 0);
    dialog->LToolBar::Show(true);
    dialog->UpdateToolBarMenuTitle();
    PumpUntilIdle();
    // Reads the title afresh on each call by searching the whole bar for the command. If the item
    // is missing the result is empty, which matches neither expected title.
    auto title = [&] {
        char text[260];
        return LCocoaMenuImpl::GetItemTitle(Bar(), kCommandToggleToolbar, text) ? std::string(text) : "";
    };
    ASSERT_TRUE(dialog->LToolBar::IsShown());
    dialog->SendCommandToSelf(kCommandToggleToolbar);
    EXPECT_FALSE(dialog->LToolBar::IsShown());
    // The title names what the next press will do, so a hidden bar goes with the show title and
    // the stored "0", and a visible one with the hide title and "1".
    EXPECT_EQ(title(), kToolBarShowTitle);
    EXPECT_EQ(Setting("ToolBarState", "Main"), "0");
    dialog->SendCommandToSelf(kCommandToggleToolbar);
    EXPECT_TRUE(dialog->LToolBar::IsShown());
    EXPECT_EQ(title(), kToolBarHideTitle);
    EXPECT_EQ(Setting("ToolBarState", "Main"), "1");
}

// On the main window the cancel command hides and does not destroy, so the same object can be
// shown again.
TEST_F(MainWindowFixture, MaxiBringsAHiddenWindowBackWithoutZooming) {
    dialog->SendCommandToSelf(kCommandCancel);
    PumpUntilIdle();
    // This is an assertion because the rest proves nothing unless the window was really hidden
    // first.
    ASSERT_FALSE(dialog->IsVisible());
    dialog->SendCommandToSelf(kCommandMaximize);
    PumpUntilIdle();
    EXPECT_TRUE(dialog->IsVisible());
    // For a hidden window the maximize command only brings it back. Zooming as well would change
    // the size the user left.
    EXPECT_FALSE(dialog->GetWindowManager()->IsZoomed());
}

TEST_F(MainWindowFixture, QuitStoresThePlacementTheNextWindowTakes) {
    // The rectangle is given in device pixels, so it is scaled: at a backing scale of 2, the left
    // edge of 150 becomes 300.
    float s = dialog->GetBackingScale();
    dialog->SetWindowRect(int(150 * s), int(120 * s), int(900 * s), int(640 * s));
    PumpUntilIdle();
    int x0, y0, w0, h0;
    // The position and size are read back and not assumed, because a window manager may adjust
    // what was asked for. The stored settings and the next window are compared with these
    // readings.
    dialog->GetWindowPosPixels(&x0, &y0);
    dialog->GetWindowSizePixels(&w0, &h0);
    dialog->SendCommandToSelf(kCommandQuit);
    EXPECT_TRUE(PumpUntil([&] { return closed; }, kUserWaitMs));
    EXPECT_EQ(Setting("MainWindow", "X"), std::to_string(x0));
    EXPECT_EQ(Setting("MainWindow", "Y"), std::to_string(y0));
    EXPECT_EQ(Setting("MainWindow", "Width"), std::to_string(w0));
    EXPECT_EQ(Setting("MainWindow", "Height"), std::to_string(h0));
    EXPECT_EQ(Setting("MainWindow", "Maximized"), "0");
    // No toolbar was shown in this plain window, so the quit stores it as hidden.
    EXPECT_EQ(Setting("ToolBarState", "Main"), "0");
    // The value depends on how long the process ran, so the test asks only that something was
    // stored.
    EXPECT_NE(Setting("Settings", "MinutesRunSinceLastInstall"), "");
    // Open makes a new dialog in the same home, so it finds the settings that the quit has just
    // written. This is what stands in for the next start of the program.
    ASSERT_TRUE(Open());
    int x, y, w, h;
    dialog->GetWindowPosPixels(&x, &y);
    dialog->GetWindowSizePixels(&w, &h);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
    EXPECT_EQ(w, w0);
    EXPECT_EQ(h, h0);
}

// Four commands are sent but three addresses are expected: 12345 belongs to nothing, falls to the
// default handling and must open no page.
TEST_F(MainWindowFixture, ShareAndWebCommandsReachTheOpenerOthersTheDefault) {
    // The list is a global shared by the tests of this process, so addresses from an earlier test
    // have to be dropped first.
    g_urls.clear();
    OpenURLSetHandler(RecordUrl);
    dialog->SendCommandToSelf(9316);
    dialog->SendCommandToSelf(9005);
    dialog->SendCommandToSelf(9021);
    dialog->SendCommandToSelf(12345);
    // The handler is taken out before the assertion, because a failed ASSERT leaves the test at
    // once and the recorder would stay installed for later tests.
    OpenURLSetHandler(nullptr);
    ASSERT_EQ(g_urls.size(), 3u);
    EXPECT_NE(g_urls[0].find("/shareArticle?url="), std::string::npos) << g_urls[0];
    EXPECT_NE(g_urls[1].find("/orvanta/jp/index.html"), std::string::npos) << g_urls[1];
    EXPECT_NE(g_urls[2].find("tutorial"), std::string::npos) << g_urls[2];
}

TEST_F(MainWindowFixture, ShortcutsInATextFieldReachTheWindowFirstPlainKeysTheField) {
    constexpr int kInput = 77;
    // Ctrl+A would select the field's text; the window's table makes it a hide.
    static const LKeyToCommandMap keys[] = {{LKey(kKeyCommand | 'A', 0), kCommandCancel}};
    dialog->SetShortcutTable(keys, 1);
    ASSERT_TRUE(dialog->CreateTextInputAtRect(kInput, LEditFlags(), 16, 40, 200));
    dialog->SetDefaultControl(kInput);
    PumpUntilIdle();
    // The shortcut table has no entry for a plain x, so the key goes on to the field and the
    // window stays visible.
    ASSERT_TRUE(SendKey(dialog.get(), GDK_KEY_x));
    char text[260];
    dialog->GetControlText(kInput, text);
    EXPECT_STREQ(text, "x");
    EXPECT_TRUE(dialog->IsVisible());
    // The Control key arrives as kKeyCommand and the lower-case a matches the 'A' of the table.
    // The window's table is asked before the field, so the window hides.
    ASSERT_TRUE(SendKey(dialog.get(), GDK_KEY_a, GDK_CONTROL_MASK));
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsVisible(); }, kUserWaitMs));
    // Released, the last key keeps only its modifiers.
    EXPECT_EQ(dialog->GetLastKey() & ~kKeyCommand, 0u);
}

TEST_F(MainWindowFixture, FirstRunMarksTheServiceOffAndAQuitBesideTheAgentClearsIt) {
    // The fixture's start was the first run.
    EXPECT_TRUE(ServiceDisabledMarkerExists());
    // The replaced lister reports one process of the current user named OrvantaAgent, so the quit
    // sees a running agent although none was started. TearDown puts the real lister back.
    AgentChecksSetProcessLister([](LProcessVisitor visit, void* context) {
        visit(context, 4242, getuid(), "OrvantaAgent");
    });
    dialog->SendCommandToSelf(kCommandQuit);
    EXPECT_TRUE(PumpUntil([&] { return closed; }, kUserWaitMs));
    EXPECT_FALSE(ServiceDisabledMarkerExists());
}

// One quit at the session's end and one start after it are played through. The quit leaves a
// launch agent and a setting, and the next start uses both up, so the arrangement works once.
TEST_F(MainWindowFixture, ASessionEndArrangesOneStartAtLogInThatShowsTheThanksPage) {
    g_urls.clear();
    OpenURLSetHandler(RecordUrl);
    LAppleEvent quit;
    quit.eventId = LFourCC("quit");
    quit.quitReason = LFourCC("rlgo");
    // 0 means that the quit was accepted. The window closes later from the loop, so the test waits
    // for closed before it reads what was stored.
    EXPECT_EQ(HandleAppleEvent(*dialog, quit), 0);
    EXPECT_TRUE(PumpUntil([&] { return closed; }, kUserWaitMs));
    EXPECT_TRUE(dialog->skipUsagePrompts);
    EXPECT_EQ(Setting("Settings", "MacLaunchAtLogin"), "1");
    EXPECT_TRUE(LLaunchAgentCheck());
    // The page belongs to the next start, so nothing may be opened while the session is ending.
    EXPECT_TRUE(g_urls.empty());
    // The address recorder is still installed on purpose: the thanks page is opened during this
    // start and would otherwise go to the real opener.
    ASSERT_TRUE(Open());
    EXPECT_EQ(Setting("Settings", "MacLaunchAtLogin"), "0");
    EXPECT_EQ(Setting("Settings", "Thanks"), "1");
    EXPECT_FALSE(LLaunchAgentCheck());
    OpenURLSetHandler(nullptr);
    ASSERT_EQ(g_urls.size(), 1u);
    EXPECT_NE(g_urls[0].find("thanks.html"), std::string::npos) << g_urls[0];
}

TEST_F(MainWindowFixture, PreferencesOpenTheOptionsDialogOverTheWindow) {
    LWindow* shown = nullptr;
    LWindow* parent = nullptr;
    AnswerModalWhenShown([&](LWindow* window) {
        // The pointer is kept only to be compared with null, because the dialog has ended by the
        // time it is checked.
        shown = window;
        parent = window->GetParentWindow();
        window->EndDialog(kCommandCancel);
    });
    dialog->SendCommandToSelf(kCommandPreferences);
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(parent, dialog.get());
    EXPECT_TRUE(dialog->IsAlive());
}

namespace {

// Runs inspect on the first popup menu shown, then closes it (the popup tracks in a
// loop of its own).
struct PopupWatch {
    std::vector<std::string> items;  // title, "-" for a separator, "*" in front when checked
    // GLib calls a plain function with one pointer, so this is static and gets its object through
    // self. It runs from a timer because the popup's own loop holds the caller until the menu
    // closes.
    static gboolean Inspect(gpointer self) {
        auto* watch = static_cast<PopupWatch*>(self);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
            // GTK puts each popup menu in a top-level window of its own, so a shown popup is a
            // top-level whose child is a visible menu. Menus that exist but are not open are
            // passed over.
            if (!child || !GTK_IS_MENU(child) || !gtk_widget_get_visible(child)) continue;
            GList* children = gtk_container_get_children(GTK_CONTAINER(child));
            int index = 0;
            // The index also advances on continue, so separators count and it stays in step with
            // GetItemTitleAtIndex. With a separator second, the third item is read at index 2.
            for (GList* c = children; c; c = c->next, index++) {
                GtkWidget* item = GTK_WIDGET(c->data);
                if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
                    watch->items.push_back("-");
                    continue;
                }
                char title[260] = "";
                LCocoaMenuImpl::GetItemTitleAtIndex(child, index, title);
                bool checked = GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
                watch->items.push_back((checked ? "*" : "") + std::string(title));
            }
            g_list_free(children);
            // Closing the menu ends its tracking loop. Without this the call that opened the popup
            // would not return to the test.
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(child));
        }
        g_list_free(windows);
        // The timer fires once, whether or not a menu was found. If none was shown, items stays
        // empty and the caller's size check reports it.
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

TEST_F(WiredWindowFixture, AltAndTheUnderlinedLetterOpenTheFileMenuApartFromTheApplicationMenu) {
    // "Orvanta" (the application menu) and "ファイル(F)", the F underlined as GTK shows a
    // mnemonic; Alt+F opens the second, whose items show their letters too.
    GtkWidget* menu = LCocoaMenuImpl::GetSubmenuAtIndex(Bar(), 1);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(LCocoaMenuImpl::GetSubmenuAtIndex(Bar(), 0), menu);
    ASSERT_TRUE(SendKey(dialog.get(), GDK_KEY_f, GDK_MOD1_MASK));
    // Mapped means that the menu is really on screen, which happens some time after the key. The
    // menu object exists from the start, so its existence alone would prove nothing.
    EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(menu); }, kUserWaitMs)) << "Alt+F opened no menu";
    std::vector<std::string> items = MenuTitles(menu);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), "新規請求書(N)...");
    EXPECT_EQ(items.back(), "ウインドウを閉じる");
    // The bar is deactivated and not just the submenu, because the key opened the menu through the
    // bar, which would otherwise stay active.
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(Bar()));
    EXPECT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(menu); }, kUserWaitMs));
}

namespace {

// The first label inside a menu item (items with a picture hold it in a box).
GtkWidget* LabelOf(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    // The search goes depth first and stops at the first label found. An item without a label,
    // such as a plain separator, yields null and the caller skips it.
    for (GList* c = children; c && !found; c = c->next) found = LabelOf(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// "where: letter: title, title" for every underlined letter that two items of one menu
// share (a press of it then only moves between them), this menu and its submenus.
void CollectSharedLetters(GtkWidget* menu, const std::string& where, std::vector<std::string>& shared) {
    // One map for each menu: the same letter in a menu and in its submenu is no clash, because
    // only one of the two is listening at a time. The ordered map also keeps the report in a fixed
    // order.
    std::map<guint, std::vector<std::string>> holders;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* c = children; c; c = c->next) {
        GtkWidget* item = GTK_WIDGET(c->data);
        if (!GTK_IS_MENU_ITEM(item)) continue;
        GtkWidget* label = LabelOf(item);
        if (!label) continue;
        const char* title = gtk_label_get_text(GTK_LABEL(label));
        // Lower-casing makes F and f the same letter. A label without an underlined letter reports
        // GDK_KEY_VoidSymbol, which must be left out, or all such items would seem to share one.
        guint letter = gdk_keyval_to_lower(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)));
        if (letter != GDK_KEY_VoidSymbol) holders[letter].push_back(title);
        // The path grows with each level, so a clash below the file menu is reported under "menu
        // bar/ファイル(F)".
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)))
            CollectSharedLetters(submenu, where + "/" + title, shared);
    }
    g_list_free(children);
    for (const auto& [letter, titles] : holders) {
        if (titles.size() < 2) continue;
        // Two items A(F) and B(F) on the bar give the line "menu bar: f: A(F) B(F)". The titles
        // are joined by spaces, and letters with a single holder give no line.
        std::string line = where + ": " + gdk_keyval_name(letter) + ":";
        for (const std::string& title : titles) line += " " + title;
        shared.push_back(line);
    }
}

// Collects the clashes of one popup into the caller's list, so that several popups can share one
// report. The seen flag tells the waiting test that a menu was found and examined.
struct PopupLetters {
    std::vector<std::string>* shared;
    std::string where;
    bool seen = false;
    static gboolean Inspect(gpointer self) {
        auto* watch = static_cast<PopupLetters*>(self);
        GtkWidget* menu = ShownPopupMenu();
        // The timer keeps polling until the popup appears, so the test need not know how long the
        // toolbar takes to open it.
        if (!menu) return G_SOURCE_CONTINUE;
        watch->seen = true;
        CollectSharedLetters(menu, watch->where, *watch->shared);
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

TEST_F(WiredWindowFixture, EachUnderlinedLetterOfAMenuBelongsToOneItem) {
    std::vector<std::string> shared;
    CollectSharedLetters(Bar(), "menu bar", shared);
    // The toolbar's two menus, opened as the user opens them.
    for (const char* label : {"報告書", "画面表示"}) {
        PopupLetters watch{&shared, label};
        // The timer has to be running before the press, since the popup may hold the call in its
        // own loop until Inspect closes the menu.
        guint source = g_timeout_add(100, PopupLetters::Inspect, &watch);
        ASSERT_TRUE(PressToolbarItem(dialog.get(), label));
        EXPECT_TRUE(PumpUntil([&] { return watch.seen; }, kUserWaitMs)) << label;
        // The watch lives only for this round of the loop, so a timer still polling would use it
        // after its end. Once seen is set the timer has already removed itself, and its number
        // must not be removed again.
        if (!watch.seen) g_source_remove(source);
    }
    EXPECT_EQ(shared, std::vector<std::string>{});
}

TEST_F(WiredWindowFixture, StartUpBuildsTheCommandMenusToolbarAndStatusBar) {
    std::vector<std::string> menus = MenuTitles(Bar());
    EXPECT_EQ(menus, (std::vector<std::string>{"Orvanta", "ファイル(F)", "報告書(R)", "表示", "ツール", "ウインドウ", "ヘルプ"}));
    // Items whose windows do not exist yet are greyed, on the toolbar and in the menus.
    EXPECT_TRUE(dialog->IsItemEnabled(103));  // the reports exist
    // IsItemEnabled and MenuIsItemEnabled are separate questions, one to the toolbar and one to
    // the menus. A command found in both places has to be checked in both.
    EXPECT_TRUE(dialog->IsItemEnabled(1015));
    // The credit note editor exists: a new credit note is on.
    EXPECT_TRUE(dialog->MenuIsItemEnabled(1006));
    // The counter sale window exists: quick entry is on.
    EXPECT_TRUE(dialog->MenuIsItemEnabled(1002));
    // The payment dialog exists: a new payment is on.
    EXPECT_TRUE(dialog->IsItemEnabled(1003));
    EXPECT_TRUE(dialog->MenuIsItemEnabled(1003));
    // The invoice editor exists: its command is on.
    EXPECT_TRUE(dialog->IsItemEnabled(1001));
    EXPECT_TRUE(dialog->MenuIsItemEnabled(1001));
    EXPECT_TRUE(dialog->MenuIsItemEnabled(1413));
    EXPECT_STREQ(dialog->GetPart(0).text, "Orvanta 12.17");
    // The company caption follows the business's records.
    ASSERT_NE(dialog->GetProfile(), nullptr);
    LRecordTable misc;
    misc.OpenFolder(dialog->GetProfile()->dataFolder, "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", "テスト商事");
    misc.WriteRecord(company);
    // The caption is made from the stored record, so the write above has to come first.
    dialog->UpdateCompanyTitle();
    EXPECT_STREQ(dialog->GetPart(1).text, "会社概要：テスト商事 (円) ");
}

TEST_F(WiredWindowFixture, OptionsCommandsOpenTheCompanyPage) {
    // Two different commands must lead to the same page of the same dialog, so each is run through
    // a full open and cancel.
    for (int command : {1015, kCommandPreferences}) {
        std::string title;
        LWindow* parent = nullptr;
        AnswerModalWhenShown([&](LWindow* window) {
            auto* manager = static_cast<LMacWindowManager*>(window->GetWindowManager());
            // A window without a title gives a null pointer, which a std::string must not be built
            // from, so it becomes an empty text.
            title = gtk_window_get_title(manager->GetGtkWindow()) ?: "";
            if (title == "Orvantaの環境設定") {
                // The cast is unchecked, so it is made only after the title has shown which window
                // this is. The page name is then added to the title, and one comparison covers
                // both the dialog and its page.
                auto* options = static_cast<LPreferencesDialog*>(window);
                LPreferencesPage* page = options->GetPage(options->GetCurrentPage());
                if (page) title += std::string("/") + page->name;
            }
            parent = window->GetParentWindow();
            window->EndDialog(kCommandCancel);
        });
        dialog->SendCommandToSelf(command);
        EXPECT_EQ(title, "Orvantaの環境設定/ビジネス") << command;
        EXPECT_EQ(parent, dialog.get()) << command;
    }
}

TEST_F(WiredWindowFixture, ARightClickOnTheStatusBarOpensTheStatusMenu) {
    PopupWatch watch;
    // The timer must be set before the click: OnRightClick runs the popup's loop and comes back
    // after Inspect has read and closed the menu.
    g_timeout_add(200, PopupWatch::Inspect, &watch);
    dialog->OnRightClick(10);
    const WebAccessMenuItem* tray = TrayMenuItems();
    ASSERT_EQ(watch.items.size(), 4u);
    EXPECT_EQ(watch.items, (std::vector<std::string>{"*Orvanta 請求書作成ソフトを起動(O)", "-", "終了 (トレイにしまう)", "終了（切にする）"}));
    // The table rows match the menu as shown, with the separator taking index 1. That is why the
    // commands are checked at 0, 2 and 3.
    EXPECT_EQ(tray[0].command, 1601);
    EXPECT_EQ(tray[2].command, 802);
    EXPECT_EQ(tray[3].command, 801);
}

// Web access on with an account: the menu's Webアクセス counts the use, then opens the
// start page (here the engine does not answer: each box that says so is put away).
TEST_F(WiredWindowFixture, WebAccessCountsEachUse) {
    LSettingsSetString(kSettingsCurrentUser, "WebServer", "Enabled", "1");
    // The accounts live in this test's shared folder, not one an earlier test cached.
    ForgetCachedSharedFolder();
    LRecordTable accounts;
    WebAccountsOpenTable(accounts);
    LRecord account;
    accounts.BindRecord(account, "a@example.jp");
    account.SetString("DisplayName", "A");
    ASSERT_TRUE(accounts.WriteRecord(account));
    g_urls.clear();
    OpenURLSetHandler(RecordUrl);
    PressResponseWhenShown(1, {}, true);
    // Two rounds are needed: the first shows that a use is stored, the second that the stored
    // count is raised and not just set to 1.
    for (const char* count : {"1", "2"}) {
        ASSERT_TRUE(ChooseMenuCommand(Bar(), 1413));
        EXPECT_TRUE(PumpUntil([&] { return Setting("UsageStats", "webused") == count; }, kUserWaitMs)) << count;
    }
    OpenURLSetHandler(nullptr);
    // Drops the cached path to this test's folder, so that a later test does not look for its
    // accounts there.
    ForgetCachedSharedFolder();
}

// RequestQuit returns true only when the program is to end. Staying and going on in the background
// both return false, so the window's visibility tells those two apart.
TEST_F(WiredWindowFixture, AQuitBesideTheRunningAgentAsksWhetherToContinueInTheBackground) {
    MainDialogSeamsCurrent().agentRunning = [] { return true; };
    // A lambda without captures can still read a static local, so each step changes the answer
    // without installing another function.
    static int answer;
    MainDialogSeamsCurrent().askThreeButtons = [](LViewHandle, const char*, const char*, const char*, const char*,
                                                  const char*) { return answer; };
    // 2: stay; 1: the window hides and the program goes on; 3: the program ends.
    answer = 2;
    EXPECT_FALSE(dialog->RequestQuit());
    EXPECT_TRUE(dialog->IsVisible());
    // No status area on this display: the user is told how to come back.
    answer = 1;
    std::string told;
    // The answer is armed before RequestQuit, because the box with the way back appears as a
    // result of that call and waits for its button.
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        told = StringProperty(box, "secondary-text");
        EXPECT_TRUE(PressResponse(box, 1));
    });
    EXPECT_FALSE(dialog->RequestQuit());
    PumpUntilIdle();
    EXPECT_EQ(told, kBackgroundWayBackText);
    EXPECT_FALSE(dialog->IsVisible());
    // Hidden is not closed: the window object goes on living, and the last step can ask the same
    // dialog to quit again.
    EXPECT_FALSE(closed);
    answer = 3;
    EXPECT_TRUE(dialog->RequestQuit());
    EXPECT_TRUE(PumpUntil([&] { return closed; }, kUserWaitMs));
}

namespace {

// Activates the item of the first popup menu shown whose title begins with prefix.
struct MenuChoice {
    std::string prefix;
    std::vector<std::string> titles;
    // Polls until a popup is shown, then handles that one menu and stops. It also keeps the titles
    // in the order shown, so a test can check the whole menu afterwards.
    static gboolean Choose(gpointer self) {
        auto* choice = static_cast<MenuChoice*>(self);
        GList* windows = gtk_window_list_toplevels();
        GtkWidget* chosen = nullptr;
        GtkWidget* shown = nullptr;
        for (GList* w = windows; w && !shown; w = w->next) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
            if (!child || !GTK_IS_MENU(child) || !gtk_widget_get_visible(child)) continue;
            shown = child;
            GList* children = gtk_container_get_children(GTK_CONTAINER(child));
            int index = 0;
            for (GList* c = children; c; c = c->next, index++) {
                char title[260] = "";
                LCocoaMenuImpl::GetItemTitleAtIndex(child, index, title);
                choice->titles.push_back(title);
                // Only the beginning of the title has to match, so a title with an underlined
                // letter or dots after the name is still found. The first match wins if several
                // items begin alike.
                if (!chosen && std::string(title).rfind(choice->prefix, 0) == 0) chosen = GTK_WIDGET(c->data);
            }
            g_list_free(children);
        }
        g_list_free(windows);
        if (!shown) return G_SOURCE_CONTINUE;
        // The item is clicked as a user would click it, which also closes the menu. Without a
        // match the menu is closed by hand, or its loop would keep the test waiting.
        if (chosen) HoverAndClickWidget(chosen);
        else gtk_menu_shell_deactivate(GTK_MENU_SHELL(shown));
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

TEST_F(WiredWindowFixture, TheSalesPersonListDeletesAPersonFromEveryRecord) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    const char* folder = dialog->GetProfile()->dataFolder;
    auto put = [&](const char* table, const char* id, const char* key, const char* value) {
        LRecordTable t;
        t.OpenFolder(folder, table);
        LRecord record;
        t.OpenOrCreateRecord(record, id);
        record.SetString(key, value);
    };
    put("SalesPerson", "佐藤", "Name", "佐藤");
    put("SalesPerson", "鈴木", "Name", "鈴木");
    // An invoice and a customer both refer to 佐藤, so deleting the person has to reach into two
    // other tables.
    put("Invoices", "1", "SalesPerson", "佐藤");
    put("Customers", "Acme", "SalesPerson", "佐藤");
    EXPECT_TRUE(dialog->IsItemEnabled(3000));

    std::vector<std::string> before, after;
    std::string title;
    AnswerModalWhenShown([&](LWindow* list) {
        title = gtk_window_get_title(GtkWindowOf(list)) ?: "";
        auto names = [&] {
            std::vector<std::string> rows;
            for (int row = 0; row < list->GetListViewRowCount(101); row++) {
                char cell[260];
                rows.push_back(list->GetListViewItemText(101, row, 0, cell));
            }
            return rows;
        };
        // The list is filled while the loop runs, so the rows are awaited before they are read.
        // Otherwise the first reading could be short.
        PumpUntil([&] { return list->GetListViewRowCount(101) == 2; }, kUserWaitMs);
        before = names();
        // The user clicks 佐藤, presses Delete and answers "削除".
        LRectangle cell;
        list->GetListViewCellRect(101, 0, 0, &cell);
        int x = 0, y = 0, w = 0, h = 0;
        list->GetControlRect(101, &x, &y, &w, &h);
        // The cell rectangle is relative to the list control, so the control's own position is
        // added. The click lands 10 pixels inside the cell, and half the row height is added
        // before the fixed 24.
        ClickAt(list, x + cell.left + 10, y + cell.top + (cell.bottom - cell.top) / 2 + 24, 1);
        // Delete acts on the selected row, so the key may be sent only once the click has taken
        // effect.
        PumpUntil([&] { return list->GetListViewSelectedCount(101) == 1; }, kUserWaitMs);
        // The answer is armed before the key, because the confirmation appears while the key is
        // being handled.
        PressResponseWhenShown(1);
        SendKey(list, GDK_KEY_Delete);
        PumpUntil([&] { return list->GetListViewRowCount(101) == 1; }, kUserWaitMs);
        after = names();
        EXPECT_TRUE(MatchesGolden(list, "sales_person_list", 24, 0.01));
        SendKey(list, GDK_KEY_Escape);
    });
    MenuChoice choice{"営業担当者"};
    g_timeout_add(100, MenuChoice::Choose, &choice);
    ASSERT_TRUE(PressToolbarItemWherever(dialog.get(), "画面表示"));
    // The callback fills after near its end, so a non-empty list means that the deletion has been
    // carried out and read back.
    PumpUntil([&] { return !after.empty(); }, 10000);
    PumpUntilIdle();
    EXPECT_EQ(choice.titles.size(), 11u);
    EXPECT_EQ(title, "営業担当者");
    EXPECT_EQ(before, (std::vector<std::string>{"佐藤", "鈴木"}));
    EXPECT_EQ(after, (std::vector<std::string>{"鈴木"}));
    LRecordTable persons;
    persons.OpenFolder(folder, "SalesPerson");
    EXPECT_FALSE(persons.RecordExists("佐藤"));
    // The invoice and the customer must still exist, with only the name gone from them. GetString
    // falls back to an empty text, so a removed key and an emptied one both pass.
    for (auto [table, id] : {std::pair{"Invoices", "1"}, {"Customers", "Acme"}}) {
        LRecordTable t;
        t.OpenFolder(folder, table);
        LRecord record;
        ASSERT_TRUE(t.OpenRecord(record, id));
        char name[260];
        record.GetString("SalesPerson", "", name);
        EXPECT_STREQ(name, "") << table;
    }
}

TEST_F(WiredWindowFixture, ASignalEndsTheProgramWithoutTheQuestionAndIsNoLogOut) {
    // Web access on: the engine's agent runs, so a user's quit would be asked about.
    MainDialogSeamsCurrent().agentRunning = [] { return true; };
    static int asked;
    // The counter is static so that the lambda can reach it, and it outlives the test. It is set
    // to 0 here so that a repeated run starts afresh.
    asked = 0;
    MainDialogSeamsCurrent().askThreeButtons = [](LViewHandle, const char*, const char*, const char*, const char*,
                                                  const char*) {
        asked++;
        // 2 is the answer that keeps the program running. If the question were asked after all,
        // the window would stay open and the wait below would fail too.
        return 2;
    };
    g_urls.clear();
    OpenURLSetHandler(RecordUrl);
    // The handler has to be installed before raise, because the default action of SIGTERM would
    // end the whole test process.
    AppleEventsInstallSignalQuit(dialog.get());
    raise(SIGTERM);
    EXPECT_TRUE(PumpUntil([&] { return closed; }, kUserWaitMs));
    AppleEventsRemoveSignalQuit();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(dialog->skipUsagePrompts);
    // Not the session's end: nothing is arranged for the next log-in.
    EXPECT_NE(Setting("Settings", "MacLaunchAtLogin"), "1");
    EXPECT_FALSE(LLaunchAgentCheck());
    ASSERT_TRUE(Open());
    OpenURLSetHandler(nullptr);
    // The message is evaluated only when the check fails. The list then holds at least one
    // address, so front() is valid there.
    EXPECT_TRUE(g_urls.empty()) << g_urls.front();
}

TEST_F(MainWindowFixture, UnreadablePreferencesAreKeptBesideAndTheUserIsToldOnce) {
    // The window from SetUp has to be gone before its preferences file is replaced. Open then
    // reads the damaged file as the next start would.
    dialog->Destroy();
    PumpUntilIdle();
    std::string prefs = home.Home() + "/.config/Orvanta/com.solquen.orvanta.prefs";
    std::string garbage;
    unsigned seed = 99;
    // The fixed seed gives the same bytes on each run, and unsigned overflow wraps by definition.
    // From 99 the first seed is 1873839200, and its bits above 16, cut to a char, give the byte
    // 0xB0.
    for (int i = 0; i < 2048; i++) garbage.push_back(char((seed = seed * 1103515245 + 12345) >> 16));
    ASSERT_TRUE(testsupport::WriteFile(prefs, garbage));
    std::vector<std::string> boxes;
    auto answer = [&](GtkWindow* box) {
        boxes.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
        EXPECT_TRUE(PressResponse(box, 1));  // "OK"
    };
    AnswerWhenShown(LCocoaCurrentMessageBox, answer);
    ASSERT_TRUE(Open());
    // The callback collects each box that appears during the start, so a size of 1 shows that the
    // user was not told twice.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("環境設定を読み込めません|", 0), 0u) << boxes[0];
    for (const char* reset : {"電子メールの送信設定", "Webアクセスの設定", "ウィンドウの位置と大きさ"})
        EXPECT_NE(boxes[0].find(reset), std::string::npos) << "names what was reset: " << reset;
    size_t at = boxes[0].find(prefs + ".corrupt-");
    ASSERT_NE(at, std::string::npos) << boxes[0];
    // The rest of the text from that position is used as a file name, so the message must end with
    // the path. The file kept there must match the damaged one byte for byte.
    EXPECT_EQ(testsupport::ReadFile(boxes[0].substr(at)), garbage);
    // The new file is the store's own text, none of the garbage.
    std::string written = testsupport::ReadFile(prefs);
    EXPECT_NE(written.find("Settings/FirstRun=1\n"), std::string::npos) << written;
    EXPECT_EQ(written.find('\0'), std::string::npos);
    EXPECT_EQ(written.find(garbage.substr(0, 16)), std::string::npos);
    // Told once: nothing is left for the next start to say.
    LStringLongTemplate<char> kept;
    // The notice can be taken once and the start has already taken it, so a second request finds
    // nothing.
    EXPECT_FALSE(LPreferencesTakeSetAsideNotice(kept));
}

// The Shared folder open to everyone, with a table another user put in place holding an
// account record of theirs: at start, before the business opens, the user is told which
// folders, why and what lies in them, and one question makes them private. A real click
// accepts; then the business works as before, nothing of the user's is lost, the other
// user's table lies aside where nothing reads it, and the engine may serve again.
TEST_F(WiredWindowFixture, AtStartFoldersOthersMayChangeAreNamedAndMadePrivateWithOneQuestion) {
    dialog->Destroy();
    PumpUntilIdle();
    // The cache is cleared first, so that the path read on the next line is this test's own
    // folder.
    ForgetCachedSharedFolder();
    const std::string shared = LSharedFolderPathCached();
    LRecordTable invoices;
    invoices.OpenFolder(shared.c_str(), "Invoices");
    LRecord invoice;
    invoices.BindRecord(invoice, "1001");
    invoice.SetString("Customer", "A社");
    invoice.SetString("Total", "5000");
    ASSERT_TRUE(invoice.Flush());
    // The record is flushed and let go before the folder's owner and mode are changed, so no open
    // record writes into it afterwards.
    invoice.Reset();
    const std::string accounts = shared + "/" + kSharedAccountsTableName;
    // The mode is already private here, so the only thing wrong with this table is its owner. The
    // Shared folder below has the opposite fault, and the message must tell the two apart.
    ASSERT_EQ(0, mkdir(accounts.c_str(), 0700));
    ASSERT_TRUE(testsupport::WriteFile(accounts + "/them%40example.jp.dat", "Password=x&Enabled=1"));
    // Giving a file to another user needs root's right to change owners, so without it the test
    // stops here.
    ASSERT_EQ(0, chown((accounts + "/them%40example.jp.dat").c_str(), 4242, 4242));
    ASSERT_EQ(0, chown(accounts.c_str(), 4242, 4242));
    ASSERT_EQ(0, chmod(shared.c_str(), 0777));
    // Makes sure that the fault is real before the start. Otherwise the later check that the
    // engine no longer refuses would prove nothing.
    ASSERT_TRUE(EngineRefusesFolders());

    std::string heading, said;
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        heading = StringProperty(box, "text");
        said = StringProperty(box, "secondary-text");
        GtkWidget* agree = FindButtonLabelled(GTK_WIDGET(box), kBusinessFoldersMakePrivate);
        ASSERT_NE(agree, nullptr);
        EXPECT_TRUE(PressWidget(agree));
    });
    // Open asks about the folders before StartUp, so the box is answered before the business is
    // opened.
    ASSERT_TRUE(Open());
    EXPECT_EQ(heading, kBusinessFoldersOfferHeading);
    EXPECT_NE(said.find("フォルダ " + shared + " は他のユーザーも書き込めます（0777）"), std::string::npos) << said;
    EXPECT_NE(said.find("フォルダ " + accounts + " は他のユーザー（uid 4242）の所有です"), std::string::npos) << said;
    EXPECT_NE(said.find("them%40example.jp.dat（uid 4242 の所有）"), std::string::npos) << said;

    // Private again, and the business as it was.
    EXPECT_EQ(LKeptFolderFault::None, LKeptFolderCheck(shared.c_str()));
    EXPECT_FALSE(EngineRefusesFolders());
    ASSERT_NE(dialog->GetProfile(), nullptr);
    EXPECT_STREQ(dialog->GetProfile()->dataFolder, shared.c_str());
    EXPECT_EQ(Get("Misc", "Company", "Name"), "テスト商事");
    EXPECT_EQ(Get("Invoices", "1001", "Total"), "5000");
    // Reading alone would not show that the folder still accepts changes, so a new value is
    // written and read back.
    Put("Invoices", "1001", "Notes", "after");
    EXPECT_EQ(Get("Invoices", "1001", "Notes"), "after");
    LRecordTable accountTable;
    WebAccountsOpenTable(accountTable);
    // The file name holds the @ as %40, so the planted record would answer to this id if the table
    // were still in use.
    EXPECT_FALSE(accountTable.RecordExists("them@example.jp"));
    EXPECT_EQ(LKeptFolderFault::None, LKeptFolderCheck(accounts.c_str()));
    // The other user's table lies beside, as it was, under a name nothing reads.
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(shared)) {
        std::string name = entry.path().filename().string();
        // What follows the prefix in the name is not known to the test, so the folder is searched
        // for it. The record must still hold the text that was planted.
        if (name.rfind(std::string(kSharedAccountsTableName) + ".untrusted-", 0) == 0)
            setAside = testsupport::ReadFile(entry.path().string() + "/them%40example.jp.dat") == "Password=x&Enabled=1";
    }
    EXPECT_TRUE(setAside);
}

// The user adds a customer from the menu bar, then finds it in the customer list.
TEST_F(WiredWindowFixture, ANewCustomerFromTheMenuIsListedInTheCustomerList) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    const char* folder = dialog->GetProfile()->dataFolder;
    GtkWidget* add = LCocoaMenuImpl::FindFirstItem(Bar(), 1012);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(gtk_widget_is_sensitive(add));
    // Starts at 0 so that the wait below can tell whether the callback has run; a sheet that
    // opened has at least one page.
    int tabs = 0;
    AnswerModalWhenShown([&](LWindow* sheet) {
        auto* s = static_cast<LPropertySheet*>(sheet);
        tabs = s->GetPageCount();
        s->GetPage(0)->SetControlText(9602, "山田商店");
        // The phone number is text and must come back with its full-width digits as typed. The
        // price in the next test is a number and is converted.
        s->GetPage(0)->SetControlText(9616, "０３－１２３４－５６７８");
        ClickControl(s, kCommandOK);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1012));
    // Both conditions are needed: the callback has run, and the sheet's modal loop has ended. The
    // callback works inside the sheet, so the first alone could be true while the sheet is still
    // open.
    EXPECT_TRUE(PumpUntil([&] { return tabs != 0 && !LMacWindowManager::CurrentModal(); }, 30000));
    PumpUntilIdle();
    EXPECT_EQ(tabs, 2);
    LRecordTable customers;
    customers.OpenFolder(folder, "Customers");
    LRecord record;
    // The record is opened by the customer's name, because the name typed in the sheet serves as
    // its id.
    ASSERT_TRUE(customers.OpenRecord(record, "山田商店"));
    char phone[260];
    record.GetString("Phone", "", phone);
    EXPECT_STREQ(phone, "０３－１２３４－５６７８");

    std::vector<std::string> names;
    AnswerModalWhenShown([&](LWindow* w) {
        PumpUntil([&] { return w->GetListViewRowCount(101) > 0; }, kUserWaitMs);
        for (int row = 0; row < w->GetListViewRowCount(101); row++) {
            char cell[260];
            names.push_back(w->GetListViewItemText(101, row, 0, cell));
        }
        SendKey(w, GDK_KEY_Escape);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1304));
    EXPECT_TRUE(PumpUntil([&] { return !names.empty() && !LMacWindowManager::CurrentModal(); }, 30000));
    PumpUntilIdle();
    EXPECT_EQ(names, (std::vector<std::string>{"山田商店"}));
}

// The user adds an item with its stock from the menu bar.
TEST_F(WiredWindowFixture, ANewItemFromTheMenuIsStoredWithItsStock) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    std::string title;
    AnswerModalWhenShown([&](LWindow* sheet) {
        auto* s = static_cast<LPropertySheet*>(sheet);
        title = gtk_window_get_title(GtkWindowOf(s)) ?: "";
        s->GetPage(0)->SetControlText(14601, "PEN");
        s->GetPage(0)->SetControlText(14603, "ボールペン");
        s->GetPage(0)->SetControlText(14605, "１５０");
        s->SelectPage(1);
        PumpUntilIdle();
        s->GetPage(1)->SetCheck(15601, 1);
        s->GetPage(1)->SetControlText(15602, "１２");
        ClickControl(s, kCommandOK);
        PumpUntilIdle();
        // If OK was refused the sheet is still up. Cancelling it ends the modal loop, so the test
        // fails at the checks below and does not wait for a sheet nobody closes.
        if (s->IsAlive() && s->IsVisible()) ClickControl(s, kCommandCancel);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1011));
    EXPECT_TRUE(PumpUntil([&] { return !title.empty() && !LMacWindowManager::CurrentModal(); }, 30000));
    PumpUntilIdle();
    EXPECT_EQ(title, "品目");
    LRecordTable items;
    items.OpenFolder(dialog->GetProfile()->dataFolder, "Items");
    LRecord item;
    ASSERT_TRUE(items.OpenRecord(item, "PEN"));
    EXPECT_EQ(item.GetDoubleOr("Quantity", 0), 12.0);
    int64_t scale = 1;
    // The price is stored as a whole number with ValueDigits decimal places. With two digits the
    // scale becomes 100 and 150 is stored as 15000; with none, the scale stays 1.
    for (int d = item.GetInt("ValueDigits", 0); d > 0; d--) scale *= 10;
    EXPECT_EQ(item.GetInt64("Value", 0), 150 * scale) << "full-width digits read as a price";

    // The item list of the menu bar shows it.
    std::vector<std::string> codes;
    AnswerModalWhenShown([&](LWindow* w) {
        PumpUntil([&] { return w->GetListViewRowCount(LItemListWindow::kListId) > 0; }, 30000);
        for (int row = 0; row < w->GetListViewRowCount(LItemListWindow::kListId); row++) {
            char cell[260];
            codes.push_back(w->GetListViewItemText(LItemListWindow::kListId, row, 0, cell));
        }
        SendKey(w, GDK_KEY_Escape);
    });
    ASSERT_TRUE(ChooseMenuCommand(Bar(), 1306));
    // The codes are gathered inside the modal list, so the wait asks for a row and for the end of
    // the modal window before they are compared.
    EXPECT_TRUE(PumpUntil([&] { return !codes.empty() && !LMacWindowManager::CurrentModal(); }, 30000));
    PumpUntilIdle();
    EXPECT_EQ(codes, (std::vector<std::string>{"PEN"}));
}

// The user opens the invoice list from the main window's lists menu, narrows it by a
// search word and closes it with Escape.
TEST_F(WiredWindowFixture, TheInvoiceListOpensFromTheListsMenu) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    const char* folder = dialog->GetProfile()->dataFolder;
    LRecordTable invoices;
    invoices.OpenFolder(folder, "Invoices");
    // Two of the three invoices share a customer, so the search word 山田 must cut the list from
    // three rows to two.
    for (auto [id, customer] : {std::pair{"1", "山田商店"}, {"2", "鈴木工業"}, {"3", "山田商店"}}) {
        LRecord record;
        invoices.OpenOrCreateRecord(record, id);
        record.SetString("Customer", customer);
        record.SetString("Date", "2024-06-01");
        record.SetInt64("Total", 1000);
    }
    std::string title;
    // -1 is no possible row count, so a callback that never ran is not mistaken for an empty list.
    int all = -1, narrowed = -1;
    // This local hides the fixture's member of the same name. It records that the callback reached
    // its end, not that the main window closed.
    bool closed = false;
    AnswerModalWhenShown([&](LWindow* list) {
        title = gtk_window_get_title(GtkWindowOf(list)) ?: "";
        PumpUntil([&] { return list->GetListViewRowCount(143) == 3; }, kUserWaitMs);
        all = list->GetListViewRowCount(143);
        list->SetEditText(120, "山田");
        // The list is narrowed while the loop runs, so the count is awaited before it is kept.
        PumpUntil([&] { return list->GetListViewRowCount(143) == 2; }, kUserWaitMs);
        narrowed = list->GetListViewRowCount(143);
        SendKey(list, GDK_KEY_Escape);
        closed = true;
    });
    MenuChoice choice{"請求書"};
    g_timeout_add(100, MenuChoice::Choose, &choice);
    ASSERT_TRUE(PressToolbarItemWherever(dialog.get(), "画面表示"));
    PumpUntil([&] { return closed; }, 10000);
    PumpUntilIdle();
    EXPECT_EQ(title, "請求書");
    EXPECT_EQ(all, 3);
    EXPECT_EQ(narrowed, 2);
}
