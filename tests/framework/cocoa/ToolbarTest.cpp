// The window toolbar on GTK: items from a table with the standard trailing items, the
// preferences it keeps, item widths, tooltips, enabling, hiding, clicks (XTest on the
// real buttons, the drop-down button's own tracking included), the drop-down item
// rectangle in pixels, the share menu, and pictures of the drop-down buttons.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LCocoaDropDownButton.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaToolbarImpl.h"
#include "framework/cocoa/LCocoaToolbarItemImpl.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LToolBar.h"
#include "framework/platform/LRectangle.h"
#include "support/SourceDir.h"
#include "support/window/CommandWindow.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
constexpr int kNew = 7001, kEdit = 7002, kEditMenu = 7003, kFind = 7004, kSend = 7005, kLong = 7006;

const LToolBarItem kListItems[] = {
    {kToolBarItemSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kToolBarItemPlain, kNew, 300, "新規", "新規", "新しい請求書"},
    {kToolBarItemSplitDropDown, kEdit, 303, "編集", "編集", "編集する"},
};

// Each kind of button, the last with a caption wider than its button.
const LToolBarItem kEveryKind[] = {
    {kToolBarItemPlain, kNew, 300, "新規", "新規", "新しい請求書"},
    {kToolBarItemWholeDropDown, kFind, 332, "検索", "検索", "検索する"},
    {kToolBarItemSplitDropDown, kEdit, 303, "編集", "編集", ""},
    {kToolBarItemPlain, kLong, 0, "長い", "とても長いラベルの項目です", "長い"},
};

struct ToolbarWindow : CommandWindow {
    LToolBar toolbar;
    bool Open(int widthPt = 640, int heightPt = 200) {
        snprintf(toolbar.settingsName, sizeof toolbar.settingsName, "TestList");
        snprintf(toolbar.toolbarIdentifier, sizeof toolbar.toolbarIdentifier, "TestListToolbar");
        return CommandWindow::Open(widthPt, heightPt);
    }
    LCocoaToolbarImpl* Impl() { return static_cast<LCocoaToolbarImpl*>(toolbar.GetPeer()); }
    LCocoaToolbarItemImpl* Item(int command) { return Impl() ? Impl()->FindItem(command) : nullptr; }
    GtkWidget* Button(int command) { return Item(command) ? Item(command)->Button() : nullptr; }
    std::vector<int> ShownCommands() {
        std::vector<int> out;
        for (LCocoaToolbarItemImpl* item : Impl()->ShownItems()) out.push_back(item->GetCommandID());
        return out;
    }
};

std::string Preference(const char* section, const char* name) {
    char out[260];
    LSettingsGetString(kSettingsCurrentUser, section, name, "<none>", out);
    return out;
}

struct ToolbarTest : testing::Test {
    void SetUp() override { LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str()); }
    void TearDown() override { LBundleSetResourcesPathOverride(nullptr); }
};
struct Toolbar : ToolbarTest {};
struct ToolbarGeometry : ToolbarTest {};
struct ToolbarPicture : ToolbarTest {};

// Presses the left button at (x, y) of widget, runs whilePressed, releases.
void PressAt(GtkWidget* widget, int x, int y, const std::function<void()>& whilePressed = {}) {
    PressAndRelease(widget, x, y, widget, x, y, whilePressed);
    PumpUntilIdle();
}
}  // namespace

TEST_F(Toolbar, TheSignatureAndTheShownStateAreKeptUnderTheSettingsName) {
    ToolbarWindow window;
    ASSERT_TRUE(window.Open());
    window.toolbar.CreateStandard(&window, kListItems, 3, nullptr, 0);
    // The separator is kept in the table but neither shown nor named; nor is the space.
    EXPECT_EQ(Preference("ToolBar", "TestList"), "新規 編集 ヘルプ");
    EXPECT_EQ(window.toolbar.GetItems().size(), 5u);
    EXPECT_EQ(window.ShownCommands(), (std::vector<int>{kNew, kEdit, 0, kCommandHelp}));
    EXPECT_TRUE(window.toolbar.IsShown());

    window.toolbar.Show(false);
    EXPECT_EQ(Preference("ToolBarState", "TestList"), "0");
    EXPECT_FALSE(window.toolbar.IsShown());
    window.toolbar.Show(true);
    EXPECT_EQ(Preference("ToolBarState", "TestList"), "1");
    EXPECT_TRUE(window.toolbar.IsShown());

    // Without a window nothing is stored.
    LToolBar lone;
    snprintf(lone.settingsName, sizeof lone.settingsName, "Lone");
    lone.Show(false);
    EXPECT_EQ(Preference("ToolBarState", "Lone"), "<none>");
    // An empty table makes nothing.
    lone.Create(&window, kListItems, 0, nullptr, 0);
    EXPECT_EQ(lone.GetPeer(), nullptr);
    EXPECT_EQ(Preference("ToolBar", "Lone"), "<none>");
    window.Destroy();
}

TEST_F(Toolbar, ItemsWidenForLongLabelsAndTooltipsCarryTheirShortcut) {
    ToolbarWindow window;
    ASSERT_TRUE(window.Open(900));
    const LKeyToCommandMap keys[] = {{LKey('N' | kKeyCommand, 0), kNew}, {LKey('E' | kKeyCommand, 0), kEdit}};
    window.toolbar.CreateStandard(&window, kEveryKind, 4, keys, 2);
    PumpUntilIdle();
    EXPECT_EQ(window.Item(kNew)->GetWidth(), 48);
    EXPECT_EQ(window.Item(kFind)->GetWidth(), 58);
    EXPECT_EQ(window.Item(kEdit)->GetWidth(), 65);
    PangoLayout* layout = gtk_widget_create_pango_layout(window.Item(kLong)->Label(), "とても長いラベルの項目です");
    pango_layout_set_attributes(layout, gtk_label_get_attributes(GTK_LABEL(window.Item(kLong)->Label())));
    int textWidth, textHeight;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    g_object_unref(layout);
    EXPECT_GT(textWidth + 8, 48);
    // Measured before the item is on screen, the text may come out a pixel apart.
    EXPECT_NEAR(window.Item(kLong)->GetWidth(), textWidth + 8, 1);
    EXPECT_NEAR(gtk_widget_get_allocated_width(window.Item(kLong)->ItemView()), textWidth + 8, 1);
    EXPECT_EQ(gtk_widget_get_allocated_height(window.Button(kNew)), 42);
    EXPECT_EQ(gtk_widget_get_allocated_width(window.Button(kEdit)), 65);

    // Tooltips: "%s (%s)" with the table's shortcut; an empty one stays empty; the
    // help item's own table gives Command+Shift+"/".
    LStringLongTemplate<char> helpKey, newKey;
    LKey('/' | kKeyCommand | kKeyShift, 0).GetShortcutText(helpKey);
    LKey('N' | kKeyCommand, 0).GetShortcutText(newKey);
    auto tip = [&](int command) {
        gchar* text = gtk_widget_get_tooltip_text(GTK_WIDGET(window.Item(command)->ToolItem()));
        std::string out = text ? text : "";
        g_free(text);
        return out;
    };
    EXPECT_EQ(tip(kCommandHelp), std::string("ヘルプを表示 (") + helpKey.GetText() + ")");
    EXPECT_EQ(tip(kNew), std::string("新しい請求書 (") + newKey.GetText() + ")");
    EXPECT_EQ(tip(kEdit), "");
    EXPECT_EQ(tip(kFind), "検索する");

    // A long tooltip is cut to 259 bytes on a character boundary.
    char cut[260];
    std::string longText(300, 'a');
    longText.replace(257, 3, "語");  // bytes 257..259: the last would be the 260th
    LToolBar::FormatToolTip(longText.c_str(), "Ctrl+N", cut);
    EXPECT_EQ(strlen(cut), 257u);
    window.Destroy();
}

TEST_F(Toolbar, ClicksEnablingAndHidingWorkByCommand) {
    ToolbarWindow window;
    ASSERT_TRUE(window.Open());
    window.toolbar.CreateStandard(&window, kListItems, 3, nullptr, 0);
    PumpUntilIdle();
    ASSERT_TRUE(ClickWidget(window.Button(kNew)));
    EXPECT_EQ(window.commands, std::vector<int>{kNew});

    // Command 0 and missing commands change nothing; a disabled item sends nothing.
    window.toolbar.EnableItem(0, false);
    window.toolbar.EnableItem(4242, false);
    EXPECT_TRUE(window.toolbar.IsItemEnabled(kNew));
    EXPECT_FALSE(window.toolbar.IsItemEnabled(0));
    EXPECT_FALSE(window.toolbar.IsItemEnabled(4242));
    window.toolbar.EnableItem(kNew, false);
    EXPECT_FALSE(window.toolbar.IsItemEnabled(kNew));
    window.commands.clear();
    ClickWidget(window.Button(kNew));
    EXPECT_TRUE(window.commands.empty());
    window.toolbar.EnableItem(kNew, true);

    // Hidden, then shown again at its table position (after the separator, first).
    window.toolbar.HideItem(kNew, true);
    EXPECT_EQ(window.ShownCommands(), (std::vector<int>{kEdit, 0, kCommandHelp}));
    EXPECT_FALSE(window.toolbar.IsItemVisible(kNew));
    window.toolbar.HideItem(kNew, true);  // not shown: nothing
    window.toolbar.HideItem(kNew, false);
    window.toolbar.HideItem(kNew, false);  // already shown: nothing
    EXPECT_EQ(window.ShownCommands(), (std::vector<int>{kNew, kEdit, 0, kCommandHelp}));
    window.toolbar.HideItem(kCommandHelp, true);
    window.toolbar.HideItem(kCommandHelp, false);
    EXPECT_EQ(window.ShownCommands(), (std::vector<int>{kNew, kEdit, 0, kCommandHelp}));
    window.commands.clear();
    ASSERT_TRUE(ClickWidget(window.Button(kNew)));
    EXPECT_EQ(window.commands, std::vector<int>{kNew});
    window.Destroy();
}

TEST_F(Toolbar, TheSplitButtonsArrowPartSendsTheDropDownCommandAndReleasesCountOnlyInside) {
    ToolbarWindow window;
    ASSERT_TRUE(window.Open());
    window.toolbar.CreateStandard(&window, kListItems, 3, nullptr, 0);
    window.toolbar.SetDropDownCommand(kEdit, kEditMenu);
    PumpUntilIdle();
    GtkWidget* split = window.Button(kEdit);
    LCocoaDropDownButton* button = window.Item(kEdit)->DropDown();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(gtk_widget_get_allocated_width(split), 65);
    EXPECT_EQ(button->ArrowPartLeft(), 44);  // int(16 x 0.5) + 36

    PressAt(split, 44, 20);
    PressAt(split, 43, 20);
    EXPECT_EQ(window.commands, (std::vector<int>{kEditMenu, kEdit}));

    // Press, out, back in, release inside: once; the pressed look follows the pointer.
    window.commands.clear();
    int sx, sy;
    gtk_widget_translate_coordinates(split, GTK_WIDGET(GtkWindowOf(&window)), 0, 0, &sx, &sy);
    bool pressedInside = false, pressedOutside = true, pressedBack = false;
    PressAndRelease(split, 20, 20, split, 20, 20, [&] {
        pressedInside = button->IsClicked();
        MovePointer(&window, sx + 20, sy + 120);
        PumpUntilIdle();
        pressedOutside = button->IsClicked();
        MovePointer(&window, sx + 21, sy + 20);
        PumpUntilIdle();
        pressedBack = button->IsClicked();
    });
    PumpUntilIdle();
    EXPECT_TRUE(pressedInside);
    EXPECT_FALSE(pressedOutside);
    EXPECT_TRUE(pressedBack);
    EXPECT_EQ(window.commands, std::vector<int>{kEdit});
    EXPECT_FALSE(button->IsClicked());

    // Released outside: nothing.
    window.commands.clear();
    PressAndRelease(split, 50, 20, window.Item(kEdit)->Label(), 10, 5);
    PumpUntilIdle();
    EXPECT_TRUE(window.commands.empty());

    // Disabled: no pressed look, nothing sent.
    window.toolbar.EnableItem(kEdit, false);
    bool pressedDisabled = true;
    PressAt(split, 50, 20, [&] { pressedDisabled = button->IsClicked(); });
    EXPECT_FALSE(pressedDisabled);
    EXPECT_TRUE(window.commands.empty());
    window.Destroy();
}

TEST_F(Toolbar, TheShareDropDownSendsItsCommandAndTheShareMenuHoldsTheFourShares) {
    ToolbarWindow window;
    ASSERT_TRUE(window.Open(760));
    window.toolbar.CreateWithShareMenu(&window, kListItems, 3, nullptr, 0);
    PumpUntilIdle();
    EXPECT_EQ(Preference("ToolBar", "TestList"), "新規 編集 シェア Solquenカタログ ヘルプ");
    ASSERT_NE(window.Button(kCommandShare), nullptr);
    EXPECT_TRUE(window.Item(kCommandShare)->IsDropDownWhole());
    ASSERT_TRUE(ClickWidget(window.Button(kCommandShare)));
    EXPECT_EQ(window.commands, std::vector<int>{kCommandShare});
    ASSERT_TRUE(ClickWidget(window.Button(kCommandCatalogue)));
    EXPECT_EQ(window.commands, (std::vector<int>{kCommandShare, kCommandCatalogue}));

    LPopupMenu& share = window.toolbar.GetShareMenu();
    EXPECT_TRUE(share.flag);
    ASSERT_EQ(share.GetItemCount(), 4);
    GtkWidget* menu = reinterpret_cast<GtkWidget*>(share.GetMenu());
    for (int command : {9320, 9310, 9311, 9316}) EXPECT_NE(LCocoaMenuImpl::FindFirstItem(menu, command), nullptr);
    char title[260];
    ASSERT_TRUE(share.GetItemTitle(0, title));
    EXPECT_STREQ(title, "FacebookでSolquenに「いいね！」する");
    window.Destroy();
}

TEST_F(ToolbarGeometry, ContentStartsUnderTheBandAndDropDownRectanglesArePixels) {
    ToolbarWindow window;
    ASSERT_TRUE(window.Open());
    ASSERT_TRUE(window.CreateStaticTextAtRect(60, "内容", LStaticTextStyle(), 0, 0, 100, 20));
    int clientW0, clientH0;
    window.GetClientSizePixels(&clientW0, &clientH0);
    window.toolbar.CreateStandard(&window, kListItems, 3, nullptr, 0);
    PumpUntilIdle();
    const float s = window.GetBackingScale();
    GtkWidget* band = window.Impl()->Toolbar();
    const int bandHeight = gtk_widget_get_allocated_height(band);
    EXPECT_GE(bandHeight, 56);
    EXPECT_EQ(LWindowGetContentTopInset(window.GetViewHandle()), int(bandHeight * s));

    // The control at content y 0 sits right under the band; the window grew by it.
    int cx = 0, cy = 0;
    int x, y, w, h;
    ASSERT_TRUE(window.GetControlRect(60, &x, &y, &w, &h));
    EXPECT_EQ(y, int(bandHeight * s));
    gtk_widget_translate_coordinates(band, GTK_WIDGET(GtkWindowOf(&window)), 0, 0, &cx, &cy);
    EXPECT_EQ(cy, 0);
    int clientW, clientH;
    window.GetClientSizePixels(&clientW, &clientH);
    EXPECT_EQ(clientH, clientH0 + int(bandHeight * s));

    // The drop-down item's rectangle: its item view's x and width, top 0, the band's
    // height, in pixels rounded.
    LRectangle rect;
    ASSERT_TRUE(window.toolbar.GetDropDownItemRect(kEdit, rect));
    int ix = 0, iy = 0;
    gtk_widget_translate_coordinates(window.Item(kEdit)->ItemView(), GTK_WIDGET(GtkWindowOf(&window)), 0, 0, &ix,
                                     &iy);
    EXPECT_EQ(rect.left, int(ix * s + 0.5f));
    EXPECT_EQ(rect.right, int((ix + 65) * s + 0.5f));
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, int(bandHeight * s + 0.5f));
    EXPECT_FALSE(window.toolbar.GetDropDownItemRect(4242, rect));
    EXPECT_EQ(rect.right, 0);

    // A control's width is set in pixels, its height kept.
    int h0 = h;
    window.SetControlWidth(60, int(150 * s));
    ASSERT_TRUE(window.GetControlRect(60, &x, &y, &w, &h));
    EXPECT_EQ(w, int(150 * s));
    EXPECT_EQ(h, h0);

    // Hiding the band gives the content its place back.
    window.toolbar.Show(false);
    PumpUntilIdle();
    EXPECT_EQ(LWindowGetContentTopInset(window.GetViewHandle()), 0);
    ASSERT_TRUE(window.GetControlRect(60, &x, &y, &w, &h));
    EXPECT_EQ(y, 0);
    window.Destroy();
    LToolBar lone;
    EXPECT_FALSE(lone.GetDropDownItemRect(kEdit, rect));
}

TEST_F(ToolbarPicture, DropDownButtonsNormalPressedAndDisabled) {
    ToolbarWindow window;
    ASSERT_TRUE(window.Open(420, 80));
    const LToolBarItem items[] = {
        {kToolBarItemSplitDropDown, kEdit, 303, "編集", "編集", ""},
        {kToolBarItemWholeDropDown, kFind, 332, "シェア", "シェア", ""},
        {kToolBarItemSplitDropDown, kSend, 303, "送信", "送信", ""},
        {kToolBarItemWholeDropDown, kNew, 332, "新規", "新規", ""},
    };
    window.toolbar.Create(&window, items, 4, nullptr, 0);
    window.toolbar.EnableItem(kSend, false);
    window.toolbar.EnableItem(kNew, false);
    PumpUntilIdle();
    const std::string suffix = window.GetBackingScale() > 1 ? "@2x" : "";
    EXPECT_TRUE(MatchesGolden(&window, "toolbar-buttons" + suffix));
    PressAt(window.Button(kEdit), 50, 20, [&] {
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(&window, "toolbar-split-arrow-pressed" + suffix));
    });
    PressAt(window.Button(kEdit), 20, 20, [&] {
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(&window, "toolbar-split-icon-pressed" + suffix));
    });
    PressAt(window.Button(kFind), 20, 20, [&] {
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(&window, "toolbar-whole-pressed" + suffix));
    });
    window.Destroy();
}

// The whole item is the target, caption included: a click on the caption sends the
// item's own command (also after the arrow part of a split button was used), a press
// that leaves the caption before its release sends nothing, and a disabled item none.
// Each button, a picture only, is named by its caption for screen readers.
TEST_F(Toolbar, TheCaptionTakesTheClickAndNamesTheButton) {
    ToolbarWindow window;
    ASSERT_TRUE(window.Open(900));
    window.toolbar.CreateWithShareMenu(&window, kEveryKind, 3, nullptr, 0);
    window.toolbar.SetDropDownCommand(kEdit, kEditMenu);
    PumpUntilIdle();
    PressAt(window.Button(kEdit), 60, 20);
    ASSERT_EQ(window.commands, std::vector<int>{kEditMenu});
    for (int command : {kNew, kFind, kEdit}) {
        window.commands.clear();
        ASSERT_TRUE(ClickWidget(window.Item(command)->Label())) << command;
        EXPECT_EQ(window.commands, std::vector<int>{command});
    }
    window.commands.clear();
    PressAndRelease(window.Item(kNew)->Label(), 10, 5, window.Item(kNew)->Label(), 10, 60);
    window.toolbar.EnableItem(kNew, false);
    ClickWidget(window.Item(kNew)->Label());
    PumpUntilIdle();
    EXPECT_TRUE(window.commands.empty());

    for (LCocoaToolbarItemImpl* item : window.Impl()->ShownItems()) {
        if (!item->Button()) continue;  // the flexible space
        const char* name = atk_object_get_name(gtk_widget_get_accessible(item->Button()));
        EXPECT_EQ(std::string(name ? name : ""), item->GetItemString()) << item->GetCommandID();
        EXPECT_FALSE(item->GetItemString().empty());
    }
    window.Destroy();
}
