// The main window as a user meets it on a desktop with a window manager (openbox, run
// by tools/with-xvfb.sh --wm): the status menu opened by a real right click stays open
// after the release and runs the chosen command; hiding and showing the toolbar keeps
// the window's size and the status bar at the bottom edge.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/desktop/MainDialog.h"
#include "app/desktop/wm/ManagedMainWindow.h"
#include "app/install/AgentChecks.h"
#include "app/settings/WebAccessShell.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaToolbarImpl.h"
#include "framework/cocoa/LCocoaToolbarItemImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LMainWindow.h"
#include "framework/gui/LPreferencesDialog.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebAccounts.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

struct ManagedWindow : testing::Test {
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> dialog;

    void SetUp() override {
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
        // The web access page shows these instead of the machine's name, so that its
        // picture is the same on every machine.
        WebServerSetAddressProvider([](bool publicAddress, char* out) {
            snprintf(out, 260, "%s", publicAddress ? "203.0.113.7" : "192.0.2.10");
        });
        // A business with a name: the first ready's quick start has tests of its own.
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        LDirCreateWithParents((std::string(shared.GetText()) + "/Misc").c_str());
        LRecordTable misc;
        misc.OpenFolder(shared.GetText(), "Misc");
        LRecord company;
        misc.OpenOrCreateRecord(company, "Company");
        company.SetString("Name", "テスト商事");
        misc.WriteRecord(company);
        company.Close();
        dialog = std::make_unique<MainDialog>();
        ASSERT_TRUE(dialog->StartUp() && dialog->CreateAndShow());
        dialog->Show(true);
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(GtkWindowOf(dialog.get()))); }, 30000));
        PumpUntilIdle();
    }
    void TearDown() override {
        LBundleSetResourcesPathOverride(nullptr);
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
        WebServerSetAddressProvider(nullptr);
        if (dialog && dialog->IsAlive()) dialog->Destroy();
        dialog.reset();
        PumpUntilIdle();
    }
    // A point of the status bar, in the client area's points.
    void StatusBarPoint(int* x, int* y) {
        int w = 0, h = 0;
        dialog->GetClientSizePixels(&w, &h);
        float scale = dialog->GetBackingScale();
        *x = int(20 / scale * scale);
        *y = int(float(h) / scale) - 6;
    }
};

GtkWidget* ItemTitled(GtkWidget* menu, const std::string& title) {
    for (int i = 0; i < LCocoaMenuImpl::GetItemCount(menu); i++) {
        char text[260] = "";
        if (LCocoaMenuImpl::GetItemTitleAtIndex(menu, i, text) && title == text) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
            GtkWidget* item = GTK_WIDGET(g_list_nth_data(children, guint(i)));
            g_list_free(children);
            return item;
        }
    }
    return nullptr;
}

// The status menu tracks in a loop of its own: what the user does while it is open
// runs from the main loop, step by step.
struct StatusMenuSession {
    bool openAfterRelease = false;
    bool clicked = false;
    bool gaveUp = false;
    gint64 deadline = 0;
    static gboolean Step(gpointer data) {
        auto* self = static_cast<StatusMenuSession*>(data);
        GtkWidget* menu = ShownPopupMenu();
        if (!menu) {
            if (g_get_monotonic_time() < self->deadline) return G_SOURCE_CONTINUE;
            self->gaveUp = true;
            return G_SOURCE_REMOVE;
        }
        // The click's release, sent with its press, has reached the menu by now.
        PumpUntilIdle();
        self->openAfterRelease = ShownPopupMenu() == menu;
        if (GtkWidget* item = ItemTitled(menu, "終了 (トレイにしまう)")) self->clicked = HoverAndClickWidget(item);
        if (!self->clicked) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

TEST_F(ManagedWindow, TheStatusMenuStaysOpenAfterTheReleaseAndRunsTheChosenCommand) {
    int x = 0, y = 0;
    StatusBarPoint(&x, &y);
    ASSERT_TRUE(MovePointer(dialog.get(), x, y));
    PumpUntilIdle();
    // No status area on this desktop: the user is told the way back before the window goes.
    std::string told;
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        told = StringProperty(box, "secondary-text");
        SendKeyTo(box, GDK_KEY_Return);
    });
    StatusMenuSession session;
    session.deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    g_timeout_add(20, StatusMenuSession::Step, &session);
    // A user's quick click, its release however soon the menu comes: the press opens
    // the menu, whose loop runs the session's steps until it closes.
    ASSERT_TRUE(ClickAt(dialog.get(), x, y, 3));
    EXPECT_TRUE(PumpUntil([&] { return session.clicked || session.gaveUp; }, 90000));
    EXPECT_FALSE(session.gaveUp) << "no status menu appeared";
    EXPECT_TRUE(session.openAfterRelease);
    EXPECT_TRUE(session.clicked);
    // "終了 (トレイにしまう)": the window goes, the program stays.
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsVisible(); }, 30000));
    EXPECT_EQ(told, kBackgroundWayBackText);
    EXPECT_TRUE(dialog->IsAlive());
}

namespace {
struct Layout {
    int windowW = 0, windowH = 0;
    int barX = 0, barY = 0, barW = 0, barH = 0;
    int clientW = 0, clientH = 0;
};
Layout LayoutOf(MainDialog& dialog) {
    Layout l;
    dialog.GetWindowSizePixels(&l.windowW, &l.windowH);
    dialog.GetClientSizePixels(&l.clientW, &l.clientH);
    dialog.GetControlRect(LStatusBar::kControlId, &l.barX, &l.barY, &l.barW, &l.barH);
    return l;
}
}  // namespace

TEST_F(ManagedWindow, HidingAndShowingTheToolbarKeepsTheWindowAndTheStatusBarAtTheBottom) {
    ASSERT_TRUE(dialog->LToolBar::IsShown());
    // The explorer bar's scroll bar is drawn as the pointer last met it: the pictures are
    // taken with the pointer resting on the status bar, wherever an earlier test left it.
    int x = 0, y = 0;
    StatusBarPoint(&x, &y);
    ASSERT_TRUE(MovePointer(dialog.get(), x + 300, y));
    PumpUntilIdle();
    Layout before = LayoutOf(*dialog);
    ASSERT_GT(before.barH, 0);
    EXPECT_EQ(before.barY + before.barH, before.clientH) << "the status bar is not at the bottom at the start";
    EXPECT_TRUE(MatchesGolden(dialog.get(), "ManagedMainWindowToolbar"));
    int toolbarInset = LWindowGetContentTopInset(dialog->GetViewHandle());
    ASSERT_GT(toolbarInset, 0);

    dialog->SendCommandToSelf(kCommandToggleToolbar);
    ASSERT_FALSE(dialog->LToolBar::IsShown());
    Layout hidden;
    // The window keeps its size; the status bar follows the bottom edge of the content.
    EXPECT_TRUE(PumpUntil([&] {
        PumpUntilIdle();
        hidden = LayoutOf(*dialog);
        return hidden.windowW == before.windowW && hidden.windowH == before.windowH &&
               hidden.barY + hidden.barH == hidden.clientH;
    }, 30000)) << hidden.windowW << "x" << hidden.windowH << " bar " << hidden.barY << "+" << hidden.barH << " of "
                << hidden.clientH;
    EXPECT_EQ(LWindowGetContentTopInset(dialog->GetViewHandle()), 0);

    dialog->SendCommandToSelf(kCommandToggleToolbar);
    ASSERT_TRUE(dialog->LToolBar::IsShown());
    Layout shown;
    EXPECT_TRUE(PumpUntil([&] {
        PumpUntilIdle();
        shown = LayoutOf(*dialog);
        return shown.windowW == before.windowW && shown.windowH == before.windowH && shown.barY == before.barY;
    }, 30000)) << shown.windowW << "x" << shown.windowH << " bar " << shown.barY << " (was " << before.barY << ")";
    EXPECT_EQ(shown.barY + shown.barH, shown.clientH);
    // The picture is the one before the two toggles.
    EXPECT_TRUE(MatchesGolden(dialog.get(), "ManagedMainWindowToolbar"));
}

// Each toolbar button shows only a picture: screen readers get its caption.
TEST_F(ManagedWindow, EveryToolbarButtonIsNamedByItsCaption) {
    auto* toolbar = static_cast<LCocoaToolbarImpl*>(dialog->LToolBar::GetPeer());
    ASSERT_NE(toolbar, nullptr);
    int named = 0;
    for (LCocoaToolbarItemImpl* item : toolbar->ShownItems()) {
        if (!item->Button()) continue;  // a flexible space
        const char* name = atk_object_get_name(gtk_widget_get_accessible(item->Button()));
        EXPECT_FALSE(item->GetItemString().empty()) << item->GetCommandID();
        EXPECT_EQ(std::string(name ? name : ""), item->GetItemString()) << item->GetCommandID();
        ++named;
    }
    EXPECT_GE(named, 6);
}

// The main window's frame and its status bar at the bottom of it stand on the screen.
TEST_F(ManagedWindow, TheMainWindowStandsWhollyInTheWorkArea) {
    EXPECT_TRUE(wmtest::StandsWhollyInWorkArea(GtkWindowOf(dialog.get())));
}

TEST_F(ManagedWindow, TheOptionsDialogFitsALaptopScreenWithItsWholeTexts) {
    std::string okTitle;
    int statusHeight = 0, statusNeeds = 0;
    int buttonsBottom = 0, pageVisibleBottom = 0;
    int dialogW = 0, dialogH = 0;
    bool sideways = true;
    std::string sidewaysText;
    int checkColumn = 0;
    AnswerModalWhenShown([&](LWindow* window) {
        auto* options = static_cast<LPreferencesDialog*>(window);
        char text[260] = "";
        options->GetButtonText(kCommandOK, text);
        okTitle = text;
        options->GetWindowSizePixels(&dialogW, &dialogH);
        // "環境設定..." opens on the company page; the web access page is the long one.
        if (LPreferencesPage* web = options->GetPage(19)) {
            options->SelectTreeViewItem(LPreferencesDialog::kPageList, web->listItem);
            options->OnCommand(LPreferencesDialog::kListSelectionChanged, 0);
            PumpUntil([&] { return options->GetCurrentPage() == 19; }, 30000);
        }
        LPreferencesPage* page = options->GetPage(options->GetCurrentPage());
        // The manager maps and sizes the dialog before it is drawn at its final size.
        GtkWidget* top = GTK_WIDGET(GtkWindowOf(options));
        PumpUntil([&] {
            PumpUntilIdle();
            int w = 0, h = 0;
            gtk_window_get_size(GTK_WINDOW(top), &w, &h);
            return gtk_widget_get_mapped(top) && gtk_widget_get_allocated_height(top) == h &&
                   gdk_window_is_viewable(gtk_widget_get_window(top));
        }, 30000);
        if (page) {
            int x, y, w, h;
            page->GetControlRect(10019, &x, &y, &w, &h);
            statusHeight = h;
            statusNeeds = page->MeasureControlTextHeight(10019, w);
            page->GetControlRect(10030, &x, &y, &w, &h);
            buttonsBottom = y + h;
            // What the page's scroll view shows of it, and whether it scrolls sideways.
            GtkWidget* scroller = gtk_widget_get_ancestor(ContentViewOf(page)->Widget(), GTK_TYPE_SCROLLED_WINDOW);
            if (scroller) {
                GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
                GtkAdjustment* hz = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scroller));
                pageVisibleBottom = int(gtk_adjustment_get_page_size(v) * page->GetBackingScale());
                sideways = gtk_adjustment_get_upper(hz) > gtk_adjustment_get_page_size(hz) + 0.5;
                sidewaysText = std::to_string(gtk_adjustment_get_upper(hz)) + " in " +
                               std::to_string(gtk_adjustment_get_page_size(hz));
            } else {
                page->GetClientSizePixels(&w, &pageVisibleBottom);
            }
            checkColumn = page->GetListViewColumnWidth(10028, 0);
        }
        EXPECT_TRUE(MatchesGolden(options, "OptionsWebAccessLaptop"));
        EXPECT_TRUE(wmtest::StandsWhollyInWorkArea(GtkWindowOf(options)));
        window->EndDialog(kCommandCancel);
    });
    dialog->SendCommandToSelf(1015);
    EXPECT_EQ(okTitle, "保存");
    EXPECT_GE(statusHeight, statusNeeds) << "the status text is cut";
    EXPECT_LE(buttonsBottom, pageVisibleBottom) << "the account buttons are cut";
    EXPECT_FALSE(sideways) << "the page scrolls sideways: " << sidewaysText;
    EXPECT_GT(checkColumn, 60) << "the check column is narrower than its caption";
    int left = 0, top = 0, right = 0, bottom = 0;
    LWindowBackend::Get()->GetMainScreenWorkArea(&left, &top, &right, &bottom);
    EXPECT_LE(dialogH, 768) << "work area " << left << "," << top << " " << right << "x" << bottom;
    EXPECT_LE(dialogW, 1366);
}

namespace {
// Where the first popup menu shown appears on the screen; closes it.
struct MenuPlace {
    int x = -1, y = -1;
    static gboolean Inspect(gpointer data) {
        auto* self = static_cast<MenuPlace*>(data);
        GtkWidget* menu = ShownPopupMenu();
        if (!menu) return G_SOURCE_CONTINUE;
        PumpUntilIdle();
        gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(menu)), &self->x, &self->y);
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return G_SOURCE_REMOVE;
    }
};
}  // namespace

TEST_F(ManagedWindow, TheShareMenuDropsFromTheItemsBottomLeftCorner) {
    LRectangle item;
    ASSERT_TRUE(dialog->GetDropDownItemRect(kCommandShare, item));
    // The item's corner on the screen: the band's top is where the content's top inset
    // starts.
    GtkWidget* top = GTK_WIDGET(GtkWindowOf(dialog.get()));
    int contentX = 0, contentY = 0, originX = 0, originY = 0;
    gtk_widget_translate_coordinates(ContentViewOf(dialog.get())->Widget(), top, 0, 0, &contentX, &contentY);
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    originX += contentX;
    originY += contentY;
    float scale = dialog->GetBackingScale();
    int inset = LWindowGetContentTopInset(dialog->GetViewHandle());
    int cornerX = originX + int(item.left / scale), cornerY = originY + int((item.bottom - inset) / scale);
    MenuPlace place;
    guint source = g_timeout_add(20, MenuPlace::Inspect, &place);
    dialog->ShowShareMenu();
    if (place.x < 0) g_source_remove(source);
    // Within the menu's own frame (a few points of shadow and border).
    EXPECT_NEAR(place.x, cornerX, 12);
    EXPECT_NEAR(place.y, cornerY, 12);
}
