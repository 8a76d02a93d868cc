// Popup menus: filling from template tables, the main menu's submenus, and real
// context menus shown with GTK: where they open, and that the chosen command has
// reached its window when Popup returns.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaPopupMenu.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/core/LDesktopServices.h"
#include "support/SourceDir.h"
#include "support/window/CommandWindow.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
GtkWidget* G(LMenuRef menu) { return reinterpret_cast<GtkWidget*>(menu); }


// The main window's "表示" table: a submenu start, eleven items, the end entry.
const LMenuTemplateEntry kViewTable[] = {
    {-1, "表示", 0},           {1301, "請求書(&I)", 0}, {1302, "見積書(&Q)", 0}, {1303, "注文書(&O)", 0},
    {1304, "返金伝票(&C)", 0}, {1305, "入金(&P)", 0},   {1306, "定期請求書(&R)", 0}, {1307, "取引先(&U)", 0},
    {1308, "商品(&T)", 0},     {1309, "担当者(&S)", 0}, {1310, "レポート(&E)", 0}, {1313, "記録(&L)", 0},
    {-1, nullptr, 0},
};

// A "表示" menu for window filled from the table as a context menu is.
void FillViewMenu(LPopupMenu& menu, LWindow* window) {
    ASSERT_TRUE(menu.Create(window, "表示"));
    int index = 1;
    menu.AddItemsFromTable(kViewTable, &index, 13, nullptr, 0);
    ASSERT_EQ(index, 13);
}

// The GtkWindow a shown menu lives in.
GtkWindow* MenuWindow(LMenuRef menu) { return GTK_WINDOW(gtk_widget_get_toplevel(G(menu))); }

// Runs action from the loop once menu is on screen (Popup's own loop is running then).
void WhenShown(LMenuRef menu, std::function<void()> action) {
    struct Pending {
        LMenuRef menu;
        std::function<void()> action;
    };
    g_timeout_add(20, [](gpointer data) -> gboolean {
        auto* pending = static_cast<Pending*>(data);
        GtkWidget* top = gtk_widget_get_toplevel(G(pending->menu));
        if (!gtk_widget_get_mapped(G(pending->menu)) || !gtk_widget_get_mapped(top)) return G_SOURCE_CONTINUE;
        pending->action();
        delete pending;
        return G_SOURCE_REMOVE;
    }, new Pending{menu, std::move(action)});
}

// The shown menu's top left on screen, in points.
void MenuOrigin(LMenuRef menu, int* x, int* y) {
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(MenuWindow(menu))), x, y);
}

void WorkArea(LWindow* window, GdkRectangle* area) {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(window)));
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(w), w), area);
}
}  // namespace

TEST(PopupMenus, TablesFillItemsNestSubmenusAndPreferShortcutsOverImages) {
    CommandWindow window;
    ASSERT_TRUE(window.Open());
    LPopupMenu menu;
    ASSERT_TRUE(menu.Create(&window, "表示"));
    int index = 1;
    menu.AddItemsFromTable(kViewTable, &index, 13, nullptr, 0);
    EXPECT_EQ(index, 13);
    EXPECT_EQ(menu.GetItemCount(), 11);
    char title[260];
    ASSERT_TRUE(menu.GetItemTitle(0, title));
    EXPECT_STREQ(title, "請求書(I)");
    ASSERT_TRUE(menu.GetItemTitle(10, title));
    EXPECT_STREQ(title, "記録(L)");
    EXPECT_FALSE(menu.GetItemTitle(11, title));

    // Two nested starts; reading goes on after each end entry, and the last entry after
    // the outer end is not read (the end index stops at it).
    const LMenuTemplateEntry nested[] = {
        {10, "一", 0},  {-1, "外(&O)", 0}, {11, "二", 0},      {-1, "内", 0}, {12, "三", 0},
        {-1, nullptr, 0}, {0, nullptr, 0}, {-13, "四", 302},  {-1, nullptr, 0}, {14, "五", 302},
        {5, nullptr, 0},  {15, "六", 302}, {99, "読まない", 0},
    };
    const LKeyToCommandMap keys[] = {{LKey('S' | kKeyCommand, 0), 14}};
    LPopupMenu outer;
    ASSERT_TRUE(outer.Create(&window, "ファイル"));
    index = 0;
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    outer.AddItemsFromTable(nested, &index, 12, keys, 1);
    LBundleSetResourcesPathOverride(nullptr);
    EXPECT_EQ(index, 12);
    ASSERT_EQ(outer.GetItemCount(), 4);  // 一, 外, 五, 六 (the malformed entry skipped)
    GtkWidget* sub = LCocoaMenuImpl::GetSubmenu(G(outer.GetMenu()), "外(&O)");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(LCocoaMenuImpl::GetItemCount(sub), 4);  // 二, 内, separator, 四
    GtkWidget* inner = LCocoaMenuImpl::GetSubmenu(sub, "内");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(LCocoaMenuImpl::GetItemCount(inner), 1);
    EXPECT_NE(LCocoaMenuImpl::FindFirstItem(sub, 13), nullptr);  // -13 is command 13
    EXPECT_EQ(LCocoaMenuImpl::FindFirstItem(G(outer.GetMenu()), 99), nullptr);
    // The table's key wins over the image: accelerator Ctrl+S, no image shown.
    GtkWidget* five = LCocoaMenuImpl::FindFirstItem(G(outer.GetMenu()), 14);
    ASSERT_NE(five, nullptr);
    LMenuAccelerator accel = LCocoaMenuImpl::GetItemShortcut(five);
    EXPECT_EQ(accel.keyval, unsigned(GDK_KEY_s));
    EXPECT_EQ(accel.modifiers & GDK_CONTROL_MASK, unsigned(GDK_CONTROL_MASK));
    auto hasImage = [](GtkWidget* item) {
        GtkWidget* image = GTK_WIDGET(g_object_get_data(G_OBJECT(item), "orvanta-menu-image"));
        return image && gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_EMPTY;
    };
    EXPECT_FALSE(hasImage(five));
    EXPECT_TRUE(hasImage(LCocoaMenuImpl::FindFirstItem(G(outer.GetMenu()), 15)));  // same image, no key
    EXPECT_EQ(LPopupMenu::NestingDepth(), 0);

    // Enabling reaches every item of a command; checking the first.
    outer.EnableItem(12, false);
    EXPECT_FALSE(LCocoaMenuImpl::IsItemEnabled(inner, 12));
    outer.SetItemChecked(11);
    EXPECT_TRUE(LCocoaMenuImpl::IsItemChecked(LCocoaMenuImpl::FindFirstItem(sub, 11)));
    outer.EnableItem(4242, false);  // no item: nothing
    window.Destroy();
}

TEST(PopupMenus, MainMenuHelpLookupAndTablesReplaceTopLevelMenusOfTheSameTitle) {
    CommandWindow window;
    ASSERT_TRUE(window.Open());
    LSetCurrentMainWindow(&window);
    GtkWidget* bar = LCocoaMenuImpl::CreateMenuBar("MainMenu");
    LMainMenuSet(reinterpret_cast<LMenuRef>(bar));
    LPopupMenu& main = LMainMenuObject();
    ASSERT_EQ(main.GetMenu(), reinterpret_cast<LMenuRef>(bar));
    EXPECT_EQ(main.GetOwner(), &window);

    // The bar is built from tables at depth 0; a second "表示" table replaces the first.
    const LMenuTemplateEntry bars[] = {
        {-1, "表示(&V)", 0}, {1301, "請求書", 0}, {-1, nullptr, 0},
        {-1, "ヘルプ", 0},   {9001, "使い方", 0}, {-1, nullptr, 0},
        {-1, "表示 (&V)", 0}, {1302, "見積書", 0}, {1303, "注文書", 0}, {-1, nullptr, 0},
    };
    LPopupMenu::NestingDepth() = 0;
    for (int i = 0; i < 10;) i = main.AddSubmenuFromTable(bars, i, 10, nullptr, 0);
    EXPECT_EQ(LCocoaMenuImpl::GetItemCount(bar), 2);
    GtkWidget* view = G(main.FindSubmenu("表示(&V)"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(LCocoaMenuImpl::GetItemCount(view), 2);
    EXPECT_EQ(LCocoaMenuImpl::FindFirstItem(bar, 1301), nullptr);

    // "ヘルプ" gives the application's help menu on the installed main menu only.
    LPopupMenu help;
    ASSERT_TRUE(help.Create(&window, "ヘルプ"));
    LMainMenuSetHelpMenu(help.GetMenu());
    EXPECT_EQ(main.FindSubmenu("ヘルプ"), help.GetMenu());
    LPopupMenu other;
    ASSERT_TRUE(other.Create(&window, "その他"));
    EXPECT_EQ(other.FindSubmenu("ヘルプ"), nullptr);
    EXPECT_EQ(other.FindSubmenu("その他"), other.GetMenu());
    // A mnemonic shows as "(X)" on GTK: "その他(X)" is another menu.
    EXPECT_EQ(other.FindSubmenu("その他(&X)"), nullptr);
    LPopupMenu holder;
    ASSERT_TRUE(holder.Create(&window, "外"));
    holder.AddSubmenu(help, "ヘルプ");
    EXPECT_NE(holder.FindSubmenu("ヘルプ"), nullptr);
    EXPECT_EQ(main.FindSubmenu("ない"), nullptr);

    LMainMenuSetHelpMenu(nullptr);
    LMainMenuSet(nullptr);
    LSetCurrentMainWindow(nullptr);
    window.Destroy();
    LCocoaMenuImpl::ReleaseMenu(bar);
    PumpUntilIdle();
}

TEST(PopupMenus, PlacementKeepsTenPointsInsideTheWorkArea) {
    struct Case {
        float x, y, expectX, expectY;
    };
    // Work area 0..1600 x 0..1200; menu 200 x 100.
    const Case cases[] = {
        {2, 300, 10, 300},      {500, 300, 500, 300},    {1390, 300, 1390, 300}, {1391, 300, 1390, 300},
        {1500, 300, 1390, 300}, {500, 1090, 500, 1090},  {500, 1095, 500, 1090}, {500, 5, 500, 10},
        {500, 10, 500, 10},     {-40, 1300, 10, 1090},
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        LCocoaPopupMenuPlace(&x, &y, 200, 100, 0, 0, 1600, 1200);
        EXPECT_EQ(x, c.expectX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.expectY) << c.x << "," << c.y;
    }
}

TEST(PopupMenus, ShownMenusStayInsideTheScreenAndEscapeDeliversNothing) {
    CommandWindow window;
    ASSERT_TRUE(window.Open());
    LPopupMenu menu;
    FillViewMenu(menu, &window);
    GdkRectangle area;
    WorkArea(&window, &area);

    int x = -1, y = -1;
    WhenShown(menu.GetMenu(), [&] {
        MenuOrigin(menu.GetMenu(), &x, &y);
        SendKeyTo(MenuWindow(menu.GetMenu()), GDK_KEY_Escape);
    });
    menu.Popup(&window, 0, true, area.x + 2, area.y + 300);
    EXPECT_EQ(x, area.x + 10);
    EXPECT_EQ(y, area.y + 300);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_EQ(LCocoaMenuImpl::CurrentPopupMenuWindow(), nullptr);

    // Asked for 30 points left of the right edge: moved left by the overlap.
    float width = 0;
    WhenShown(menu.GetMenu(), [&] {
        MenuOrigin(menu.GetMenu(), &x, &y);
        width = float(gtk_widget_get_allocated_width(GTK_WIDGET(MenuWindow(menu.GetMenu()))));
        SendKeyTo(MenuWindow(menu.GetMenu()), GDK_KEY_Escape);
    });
    menu.Popup(&window, 0, true, area.x + area.width - 30, area.y + 300);
    EXPECT_GT(width, 30);
    EXPECT_EQ(x, int(area.x + area.width - 10 - width));
    EXPECT_TRUE(window.commands.empty());
    window.Destroy();
}

TEST(PopupMenus, AChosenItemReachesItsOwnWindowBeforePopupReturns) {
    CommandWindow a, b;
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open());
    gtk_window_present(GtkWindowOf(&b));
    PumpUntilIdle();
    LPopupMenu menu;
    FillViewMenu(menu, &a);
    menu.EnableItem(1302, false);

    GtkWidget* item = LCocoaMenuImpl::FindFirstItem(G(menu.GetMenu()), 1303);
    ASSERT_TRUE(gtk_window_is_active(GtkWindowOf(&b)));
    WhenShown(menu.GetMenu(), [&] { ClickWidget(item); });
    menu.Popup(&a, 0, false, 20, 20);
    // The command has arrived by the time Popup returned, at A only.
    EXPECT_EQ(a.commands, std::vector<int>{1303});
    EXPECT_TRUE(b.commands.empty());

    // A disabled item sends nothing; the menu is then put away with Escape.
    a.commands.clear();
    GtkWidget* disabled = LCocoaMenuImpl::FindFirstItem(G(menu.GetMenu()), 1302);
    WhenShown(menu.GetMenu(), [&] {
        ClickWidget(disabled);
        SendKeyTo(MenuWindow(menu.GetMenu()), GDK_KEY_Escape);
    });
    menu.Popup(&a, 0, false, 20, 20);
    EXPECT_TRUE(a.commands.empty());
    a.Destroy();
    b.Destroy();
}

TEST(PopupMenus, AtAControlTheMenuOpensUnderIt) {
    CommandWindow window;
    ASSERT_TRUE(window.Open());
    ASSERT_TRUE(window.CreatePushButton(40, "表示", 30, 40, 100, 24));
    PumpUntilIdle();
    LPopupMenu menu;
    ASSERT_TRUE(menu.Create(&window, "表示"));
    menu.AddItem(7, "一");
    int x = 0, y = 0;
    WhenShown(menu.GetMenu(), [&] {
        MenuOrigin(menu.GetMenu(), &x, &y);
        SendKeyTo(MenuWindow(menu.GetMenu()), GDK_KEY_Escape);
    });
    window.PopupMenuAtControl(&menu, 40);
    int ox, oy;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(&window))), &ox, &oy);
    EXPECT_EQ(x, ox + 30);
    EXPECT_EQ(y, oy + 40 + 24);
    window.Destroy();
}
