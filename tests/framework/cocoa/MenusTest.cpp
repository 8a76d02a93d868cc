// Menus on GTK: the command-id operations, shortcuts as accelerators, the routing of a
// chosen item, and the main menu bar greyed while modal runs are open.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/cocoa/LMainMenuDelegate.h"
#include "framework/core/LMainLoop.h"
#include "framework/gui/LKeyHandler.h"
#include "framework/gui/LMainMenu.h"
#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindowBackend.h"
#include "support/window/CommandWindow.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// The mnemonic key of a menu item's label (GDK_KEY_VoidSymbol when it has none).
guint MnemonicOf(GtkWidget* item) {
    // An item's child is either the label itself or a container holding it beside other widgets.
    // In a container the last label wins; with none, child becomes null and the result is
    // GDK_KEY_VoidSymbol.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
    if (child && GTK_IS_CONTAINER(child) && !GTK_IS_LABEL(child)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(child));
        GtkWidget* label = nullptr;
        for (GList* l = children; l; l = l->next)
            if (GTK_IS_LABEL(l->data)) label = GTK_WIDGET(l->data);
        // Frees only the list cells; the widgets still belong to the container, so label stays
        // usable.
        g_list_free(children);
        child = label;
    }
    return child && GTK_IS_LABEL(child) ? gtk_label_get_mnemonic_keyval(GTK_LABEL(child)) : guint(GDK_KEY_VoidSymbol);
}

std::string Title(GtkWidget* menu, int command) {
    char out[260];
    return LCocoaMenuImpl::GetItemTitle(menu, command, out) ? out : "<none>";
}

std::string ControlText(const LWindow& window, int id) {
    char text[260];
    window.GetControlText(id, text);
    return text;
}

// The input reports its own id through the same commands list as the menu items, so the three ids
// must differ.
constexpr int kInvoiceCommand = 9020;
constexpr int kHelpCommand = 9021;
constexpr int kInputId = 300;

// "ファイル" and "編集" with a few items, as the test window's main menu.
struct MenuBarFixture : testing::Test {
    CommandWindow window;
    GtkWidget* bar = nullptr;
    GtkWidget* file = nullptr;
    GtkWidget* edit = nullptr;

    // If the window fails to open, the ASSERT ends SetUp and gtest does not run the test body.
    void SetUp() override {
        ASSERT_TRUE(window.Open());
        window.CreateTextInputAtRect(kInputId, LEditFlags(), 16, 16, 200);
        bar = LCocoaMenuImpl::CreateMenuBar("MainMenu");
        file = LCocoaMenuImpl::CreateMenu("ファイル(&F)", nullptr);
        edit = LCocoaMenuImpl::CreateMenu("編集(&E)", nullptr);
        LCocoaMenuImpl::AddItem(file, kInvoiceCommand, "請求書(&I)", LKey('N' | kKeyCommand, 0));
        // Shift and '/' give '?' on the US layout, so this shortcut also covers a key whose symbol
        // changes with shift.
        LCocoaMenuImpl::AddItem(edit, kHelpCommand, "ヘルプ", LKey('/' | kKeyCommand | kKeyShift, 0));
        LCocoaMenuImpl::AddSubmenu(bar, "ファイル(&F)", file);
        LCocoaMenuImpl::AddSubmenu(bar, "編集(&E)", edit);
        LSetCurrentMainWindow(&window);
        LMainMenuSet(reinterpret_cast<LMenuRef>(bar));
        PumpUntilIdle();
    }
    // Undoes SetUp from the outside in: the bar is uninstalled while its window still exists, and
    // the menus are released only after the window is gone.
    void TearDown() override {
        LMainMenuSet(nullptr);
        LSetCurrentMainWindow(nullptr);
        window.Destroy();
        LCocoaMenuImpl::ReleaseMenu(file);
        LCocoaMenuImpl::ReleaseMenu(edit);
        LCocoaMenuImpl::ReleaseMenu(bar);
        PumpUntilIdle();
    }
    // Tells whether the bar's titles are sensitive and fails if they are mixed. Two grey titles
    // give all = any = false; one grey and one live give all = false, any = true. An empty bar
    // fails too, as all stays true and any false.
    bool BarEnabled() {
        GList* children = gtk_container_get_children(GTK_CONTAINER(bar));
        bool all = true, any = false;
        for (GList* l = children; l; l = l->next) {
            bool sensitive = gtk_widget_get_sensitive(GTK_WIDGET(l->data));
            all = all && sensitive;
            any = any || sensitive;
        }
        g_list_free(children);
        EXPECT_EQ(all, any) << "the bar's titles disagree";
        return all;
    }
};
}  // namespace

TEST(Menus, SearchAndChangeByCommandId) {
    GtkWidget* menu = LCocoaMenuImpl::CreateMenu("表示", nullptr);
    GtkWidget* sub = LCocoaMenuImpl::CreateMenu("その他", nullptr);
    // Command 100 is used twice on purpose, here and inside the submenu, to show which operations
    // act on the first match and which on both.
    GtkWidget* parentItem = LCocoaMenuImpl::AddItem(menu, 100, "親");
    LCocoaMenuImpl::AddItem(sub, 100, "子");
    LCocoaMenuImpl::AddItem(sub, 101, "別");
    LCocoaMenuImpl::AddSubmenu(menu, "その他", sub);

    std::vector<GtkWidget*> found;
    // The search goes down into submenus and lists matches in menu order, so found[0] is the
    // parent's item and found[1] the one in sub.
    LCocoaMenuImpl::FindItems(menu, 100, &found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], parentItem);
    EXPECT_EQ(LCocoaMenuImpl::FindFirstItem(menu, 100), parentItem);

    // A new title reaches both items with the id, which is why it is read back from sub as well.
    // The '&' marks the mnemonic and is dropped, as are the tab and the text after it: "新規(N)"
    // remains.
    LCocoaMenuImpl::SetItemTitle(menu, 100, "新規(&N)\tCtrl+N");
    char title[260];
    ASSERT_TRUE(LCocoaMenuImpl::GetItemTitleAtIndex(sub, 0, title));
    EXPECT_STREQ(title, "新規(N)");
    EXPECT_EQ(Title(menu, 100), "新規(N)");
    // The letter is the item's mnemonic, drawn underlined, as GTK shows mnemonics.
    for (GtkWidget* item : found) EXPECT_EQ(MnemonicOf(item), guint(GDK_KEY_n));

    // Unlike the title, the check mark goes to the first match only; the item in sub stays
    // unchecked.
    LCocoaMenuImpl::CheckItem(menu, 100, true);
    EXPECT_TRUE(LCocoaMenuImpl::IsItemChecked(found[0]));
    EXPECT_FALSE(LCocoaMenuImpl::IsItemChecked(found[1]));

    // -1 never matches, although submenu holders carry it.
    found.clear();
    LCocoaMenuImpl::FindItems(menu, -1, &found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(LCocoaMenuImpl::FindFirstItem(menu, -1), nullptr);
    // An unknown id is no error: it has no title and counts as disabled.
    EXPECT_EQ(Title(menu, 555), "<none>");
    EXPECT_FALSE(LCocoaMenuImpl::IsItemEnabled(menu, 555));

    // 101 exists only in sub, so the change made through menu has to reach down a level.
    LCocoaMenuImpl::EnableItem(menu, 101, false);
    EXPECT_FALSE(LCocoaMenuImpl::IsItemEnabled(menu, 101));
    EXPECT_EQ(LCocoaMenuImpl::GetSubmenu(menu, "その他"), sub);
    EXPECT_EQ(LCocoaMenuImpl::GetSubmenuIndex(menu, 100), 0);
    EXPECT_EQ(LCocoaMenuImpl::GetSubmenuIndex(menu, 101), -1);  // direct items only

    // One call removes the id at both levels, so the second finds nothing. Each menu drops from
    // two items to one: the submenu's holder stays in menu, and 101 in sub.
    EXPECT_TRUE(LCocoaMenuImpl::RemoveItem(menu, 100));
    EXPECT_FALSE(LCocoaMenuImpl::RemoveItem(menu, 100));
    EXPECT_EQ(LCocoaMenuImpl::GetItemCount(menu), 1);
    EXPECT_EQ(LCocoaMenuImpl::GetItemCount(sub), 1);
    LCocoaMenuImpl::ReleaseMenu(sub);
    LCocoaMenuImpl::ReleaseMenu(menu);
}

TEST(Menus, InsertingBesideAReferenceWorksAtEveryLevel) {
    GtkWidget* menu = LCocoaMenuImpl::CreateMenu("m", nullptr);
    GtkWidget* sub = LCocoaMenuImpl::CreateMenu("s", nullptr);
    LCocoaMenuImpl::AddItem(menu, 1, "a");
    LCocoaMenuImpl::AddItem(menu, 2, "b");
    LCocoaMenuImpl::AddItem(sub, 3, "c");
    LCocoaMenuImpl::AddSubmenu(menu, "s", sub);
    // After a reference directly in the menu passed, and inside a submenu.
    ASSERT_NE(LCocoaMenuImpl::InsertItemAfter(menu, 10, 1, "after a"), nullptr);
    // Item 3 is in sub, although the search starts at menu. The new item goes beside its
    // reference, in the reference's own menu.
    ASSERT_NE(LCocoaMenuImpl::InsertItemAfter(menu, 11, 3, "after c"), nullptr);
    ASSERT_NE(LCocoaMenuImpl::InsertItemBefore(menu, 12, 3, "before c"), nullptr);
    // With no item 99 to stand beside, nothing is inserted; the lists compared below hold no "x".
    EXPECT_EQ(LCocoaMenuImpl::InsertItemBefore(menu, 13, 99, "x"), nullptr);
    EXPECT_EQ(LCocoaMenuImpl::InsertItemAfter(menu, 13, 99, "x"), nullptr);
    LCocoaMenuImpl::InsertSeparatorBefore(menu, 2);
    char t[260];
    std::vector<std::string> top, inner;
    // The separator and the submenu's holder count as items. The separator reads as an empty
    // title, so top has five entries.
    for (int i = 0; i < LCocoaMenuImpl::GetItemCount(menu); i++)
        top.push_back(LCocoaMenuImpl::GetItemTitleAtIndex(menu, i, t) ? t : "?");
    for (int i = 0; i < LCocoaMenuImpl::GetItemCount(sub); i++)
        inner.push_back(LCocoaMenuImpl::GetItemTitleAtIndex(sub, i, t) ? t : "?");
    EXPECT_EQ(top, (std::vector<std::string>{"a", "after a", "", "b", "s"}));
    EXPECT_EQ(inner, (std::vector<std::string>{"before c", "c", "after c"}));
    LCocoaMenuImpl::ReleaseMenu(sub);
    LCocoaMenuImpl::ReleaseMenu(menu);
}

TEST(Menus, ASubmenuShownElsewhereIsAttachedAsACopy) {
    GtkWidget* first = LCocoaMenuImpl::CreateMenu("1", nullptr);
    GtkWidget* second = LCocoaMenuImpl::CreateMenu("2", nullptr);
    GtkWidget* sub = LCocoaMenuImpl::CreateMenu("共有", nullptr);
    LCocoaMenuImpl::AddItem(sub, 7, "七");
    // Checked before it is attached, so that the copy has a state to carry over.
    LCocoaMenuImpl::CheckItem(sub, 7, true);
    LCocoaMenuImpl::AddSubmenu(first, "共有", sub);
    // A GTK menu can hang from one item at a time, and sub already hangs in first. The second
    // holder therefore gets a menu of its own with the same ids, titles and check marks.
    GtkWidget* holder = LCocoaMenuImpl::AddSubmenu(second, "共有", sub);
    GtkWidget* copy = gtk_menu_item_get_submenu(GTK_MENU_ITEM(holder));
    EXPECT_NE(copy, sub);
    EXPECT_EQ(LCocoaMenuImpl::GetSubmenu(first, "共有"), sub);
    EXPECT_EQ(Title(copy, 7), "七");
    EXPECT_TRUE(LCocoaMenuImpl::IsItemChecked(LCocoaMenuImpl::FindFirstItem(copy, 7)));
    // Takes out the holder, not just the menu below it, so first ends up empty. The test still
    // holds sub and releases it itself.
    LCocoaMenuImpl::RemoveSubmenu(first, "共有");
    EXPECT_EQ(LCocoaMenuImpl::GetItemCount(first), 0);
    LCocoaMenuImpl::ReleaseMenu(sub);
    LCocoaMenuImpl::ReleaseMenu(first);
    LCocoaMenuImpl::ReleaseMenu(second);
}

TEST(Menus, ShortcutKeysBecomeAcceleratorsOnTheUsLayout) {
    // Command maps to Ctrl, option to Alt (Mod1) and control to Super. With '/' the shift is used
    // up in making '?', so no shift mask is left; a letter keeps its lower-case keyval and the
    // mask. A zero key gives no accelerator.
    struct Case {
        uint32_t key;
        unsigned keyval;
        unsigned modifiers;
    } cases[] = {
        {',' | kKeyCommand, GDK_KEY_comma, GDK_CONTROL_MASK},
        {'/' | kKeyCommand | kKeyShift, GDK_KEY_question, GDK_CONTROL_MASK},
        {'S' | kKeyCommand | kKeyShift, GDK_KEY_s, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
        {LVirtualKey(0x7A), GDK_KEY_F1, 0},
        {'a' | kKeyOption | kKeyControl, GDK_KEY_a, GDK_MOD1_MASK | GDK_SUPER_MASK},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        LMenuAccelerator a = LMenuAcceleratorForKey(LKey(c.key, 0));
        // The key is printed in hex on failure to tell which row of the table it was.
        EXPECT_EQ(a.keyval, c.keyval) << std::hex << c.key;
        EXPECT_EQ(a.modifiers, c.modifiers) << std::hex << c.key;
    }
}

TEST(Menus, AChosenItemReachesItsOwnerOnlyWhileTheOwnerLives) {
    GtkWidget* menu = LCocoaMenuImpl::CreateMenu("m", nullptr);
    GtkWidget* item = LCocoaMenuImpl::AddItem(menu, 42, "項目");
    // Starts from a known unchecked state. A GTK check item toggles when activated, so a mark seen
    // later would mean the choice had changed it.
    LCocoaMenuImpl::CheckItem(menu, 42, false);
    {
        // The menu outlives this block, so the item is chosen in three states of its owner: open,
        // destroyed but still an object, and gone.
        CommandWindow window;
        ASSERT_TRUE(window.Open());
        LCocoaMenuImpl::SetOwner(menu, &window);
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        EXPECT_EQ(window.commands, std::vector<int>{42});
        // Choosing does not check the item: the program sets the state.
        EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
        // The object survives its window here, so its list can still be read: it must hold the one
        // 42 from before.
        window.Destroy();
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        EXPECT_EQ(window.commands, std::vector<int>{42});
    }
    gtk_menu_item_activate(GTK_MENU_ITEM(item));  // the window object is gone too: nothing
    LCocoaMenuImpl::ReleaseMenu(menu);
}

TEST(Menus, AMenuDelegateSendsItsOpeningCommandToALiveWindow) {
    GtkWidget* menu = LCocoaMenuImpl::CreateMenu("m", nullptr);
    LCocoaMenuImpl::AddItem(menu, 1, "a");
    CommandWindow window;
    ASSERT_TRUE(window.Open());
    LMainMenuDelegate delegate;
    delegate.Attach(menu);
    delegate.SetWindow(&window);
    gtk_widget_show(menu);  // the menu opens
    gtk_widget_hide(menu);
    // The first showing came before this call and must send nothing, so the single 77 below
    // belongs to the second. The menu was hidden in between because showing a visible widget does
    // nothing.
    delegate.SetMenuOpeningCommand(77);
    gtk_widget_show(menu);
    gtk_widget_hide(menu);
    EXPECT_EQ(window.commands, std::vector<int>{77});
    window.Destroy();
    // Called directly, since the delegate still points at the window object: a destroyed window
    // must get no second 77.
    delegate.MenuWillOpen();
    EXPECT_EQ(window.commands, std::vector<int>{77});
    // Detached while the menu still exists, before it is released below.
    delegate.Detach();
    LCocoaMenuImpl::ReleaseMenu(menu);
}

TEST_F(MenuBarFixture, TheBarSitsAboveTheClientAreaWhichKeepsItsSize) {
    LMacWindowManager* manager = static_cast<LMacWindowManager*>(window.GetWindowManager());
    EXPECT_EQ(manager->GetMenuBar(), bar);
    int cw, ch, ww, wh;
    // The window system settles the sizes in its own time, so wait until the bar has made the
    // window taller than its client area. A timeout shows up in the checks below, which use the
    // last sizes read.
    PumpUntil([&] {
        window.GetClientSizePixels(&cw, &ch);
        window.GetWindowSizePixels(&ww, &wh);
        return wh > ch;
    }, 2000);
    // Sizes are in pixels: a client area of 360 by 120 is 720 by 240 at a scale of 2.
    float s = window.GetBackingScale();
    EXPECT_EQ(cw, int(360 * s));
    EXPECT_EQ(ch, int(120 * s));
    EXPECT_GT(wh, ch);
    char title[260];
    ASSERT_TRUE(LCocoaMenuImpl::GetItemTitleAtIndex(bar, 0, title));
    EXPECT_STREQ(title, "ファイル(F)");
    // The main-menu functions act on the installed bar.
    LMainMenuEnableItem(kInvoiceCommand, false);
    EXPECT_FALSE(LCocoaMenuImpl::IsItemEnabled(file, kInvoiceCommand));
    // The new id comes first, then the one it follows. No menu is named; the item lands in file
    // because 9020 is there.
    EXPECT_TRUE(LMainMenuInsertItemAfter(9030, kInvoiceCommand, "見積書"));
    EXPECT_EQ(Title(file, 9030), "見積書");
    // The range is one of ids, not of one menu: 9021 lies between 9020 and 9030 and gets the mark
    // although it is in edit and the ends are in file.
    LMainMenuCheckRadioRange(kInvoiceCommand, 9030, kHelpCommand);
    EXPECT_TRUE(LCocoaMenuImpl::IsItemChecked(LCocoaMenuImpl::FindFirstItem(edit, kHelpCommand)));
}

TEST_F(MenuBarFixture, AShortcutCommitsTheEditAndSendsTheCommandUnlessAKeyHandlerTakesIt) {
    // The input needs the focus first, or there would be no edit for the shortcut to commit.
    window.SetDefaultControl(kInputId);
    PumpUntilIdle();
    ASSERT_TRUE(window.IsViewFocused(kInputId));
    ASSERT_TRUE(SendKey(&window, GDK_KEY_slash, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    PumpUntil([&] { return window.commands.size() >= 2; }, kUserWaitMs);
    // Committing the edit ends it: the input sends its id before the shortcut's command.
    EXPECT_EQ(window.commands, (std::vector<int>{kInputId, kHelpCommand}));
    EXPECT_FALSE(window.IsViewFocused(kInputId));

    // Returning true takes the key, so it goes no further and the menu's shortcut must not fire.
    // The key is kept to check how it was translated.
    struct TakingHandler : LKeyHandler {
        LKey seen;
        bool OnKeyDown(const LKey& key) override {
            seen = key;
            return true;
        }
    } handler;
    ASSERT_TRUE(handler.Attach(&window));
    window.commands.clear();
    ASSERT_TRUE(SendKey(&window, GDK_KEY_slash, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    // There is no event to wait for when nothing should happen, so events are handled for a fixed
    // time before the list is checked.
    PumpFor(100);
    EXPECT_TRUE(window.commands.empty());
    // The Ctrl of the key event arrives as kKeyCommand, the same flag the shortcuts are written
    // with.
    EXPECT_TRUE(handler.seen.code & kKeyCommand);
    // A greyed item answers no shortcut.
    handler.Detach();
    // The handler is off by now, so only the grey item can keep the command back. The input lost
    // its focus earlier and adds no id of its own.
    LMainMenuEnableItem(kHelpCommand, false);
    ASSERT_TRUE(SendKey(&window, GDK_KEY_slash, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    PumpFor(100);
    EXPECT_TRUE(window.commands.empty());
}

// A value typed and not left (no Tab) is committed when the user then picks a command
// from the menu bar with the mouse: the field ends its edit, keeping what was typed,
// before the command acts on it.
TEST_F(MenuBarFixture, AMenuClickCommitsTheTypedValueBeforeItsCommand) {
    ASSERT_TRUE(ClickControl(&window, kInputId));
    ASSERT_TRUE(PumpUntil([&] { return window.IsViewFocused(kInputId); }, kUserWaitMs));
    LMacWindowManager* manager = static_cast<LMacWindowManager*>(window.GetWindowManager());
    ASSERT_TRUE(TypeText(manager->GetGtkWindow(), "A-1500"));
    ASSERT_TRUE(PumpUntil([&] { return ControlText(window, kInputId) == "A-1500"; }, kUserWaitMs));
    // Clears whatever the click and the typing sent, so the front of the list is the first command
    // caused by the menu.
    window.commands.clear();
    ASSERT_TRUE(ChooseMenuBarCommand(bar, kInvoiceCommand));
    // The input's id comes first, so a list that is merely not empty is too early; wait for the
    // menu's id at the end. The empty test must precede back(), which is undefined on an empty
    // vector.
    ASSERT_TRUE(PumpUntil([&] { return !window.commands.empty() && window.commands.back() == kInvoiceCommand; },
                          kUserWaitMs));
    // The input's own command says its edit ended; it comes before the menu's.
    EXPECT_EQ(window.commands.front(), kInputId);
    EXPECT_FALSE(window.IsViewFocused(kInputId));
    EXPECT_EQ(ControlText(window, kInputId), "A-1500");
}

TEST_F(MenuBarFixture, NestedModalRunsGreyTheBarUntilTheOutermostEnds) {
    ASSERT_TRUE(BarEnabled());
    // An end without a begin must not take the unsigned level below zero, or the counts of later
    // runs would be wrong.
    LMainMenuEndModal();  // at level 0: nothing changes
    EXPECT_EQ(LMainMenuModalLevel(), 0u);
    bool greyInDialog = false, greyInBox = false, greyAfterBox = false;
    uint64_t levelAfterAttach = 0;
    ReadyDialog dialog;
    dialog.inspect = [&](ReadyDialog* d) {
        greyInDialog = !BarEnabled();
        // Set up before the box opens, because LMessageBoxOK does not return until the box is
        // answered.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            // The dialog's run counts as 1 and the box inside it makes 2.
            greyInBox = LMainMenuModalLevel() == 2;
            EXPECT_TRUE(PressResponse(box, 1));
        });
        LMessageBoxOK(d->GetViewHandle(), "内容", "確認");
        greyInBox = greyInBox && !BarEnabled();
        // The box has closed and the level is back to 1; ending the inner run must leave the bar
        // grey for the dialog.
        greyAfterBox = !BarEnabled();
        GtkWidget* recent = LCocoaMenuImpl::CreateMenu("最近", nullptr);
        LCocoaMenuImpl::AddItem(recent, 9040, "一");
        // This form attaches the submenu to an existing item found by its id, here the invoice
        // item in file. Changing the bar during a modal run must neither wake its titles nor move
        // the level from 1.
        EXPECT_NE(LCocoaMenuImpl::AddSubmenu(bar, kInvoiceCommand, recent), nullptr);
        levelAfterAttach = LMainMenuModalLevel();
        greyAfterBox = greyAfterBox && !BarEnabled();
        LCocoaMenuImpl::ReleaseMenu(recent);
    };
    RunReadyDialog(dialog, 300, 100);
    EXPECT_TRUE(greyInDialog);
    EXPECT_TRUE(greyInBox);
    EXPECT_TRUE(greyAfterBox);
    EXPECT_EQ(levelAfterAttach, 1u);
    EXPECT_TRUE(BarEnabled());
    EXPECT_EQ(LMainMenuModalLevel(), 0u);
    // The test gave up its hold on the submenu inside the dialog, yet the item is still found: the
    // attached menu lives on with its holder.
    EXPECT_EQ(Title(file, 9040), "一");
}

TEST_F(MenuBarFixture, MatchesItsPicture) {
    int scale = int(window.GetBackingScale());
    window.SetTitle("メニュー");
    // Hidden so that the picture shows the bar above an empty client area, with no caret or focus
    // mark in it.
    window.ShowControl(kInputId, false);
    PumpUntilIdle();
    EXPECT_TRUE(MatchesGolden(&window, scale == 1 ? "menu-bar-window" : "menu-bar-window@2x"));
}

TEST(Menus, KeysFormatAsTheirLowerCaseEquivalent) {
    // The text holds the key alone, in lower case: command and shift leave no trace, so 'S' with
    // shift and 's' without both give "s".
    struct Case {
        uint32_t key;
        const char* text;
    } cases[] = {{'S' | kKeyCommand | kKeyShift, "s"}, {'s' | kKeyCommand, "s"}, {',' | kKeyCommand, ","}};
    for (const Case& c : cases) {
        char text[8];
        LKey(c.key, 0).FormatAsText(text);
        EXPECT_STREQ(text, c.text) << std::hex << c.key;
    }
}
