// The info bar on a real window: its strip at the top of the content, where message
// and buttons are painted, what a click does (XTest presses on the bar's view), the
// relayout it asks for, and its picture.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LInfoBar.h"
#include "framework/gui/LResizable.h"
#include "framework/gui/LWindow.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// A resizable window holds the bar above one static text, and the tests show, press or move it and
// then read back rectangles, commands and a count of layouts. Showing or hiding the bar leads to
// OnResize, where the bar takes its strip first and the text gets what is left, so the text's top
// tells whether the strip is taken. Open has to succeed first and ends by clearing the counters.
// Measurements that depend on painting or on handled events come after PumpUntilIdle.
constexpr int kContentId = 50;

// A window whose layout puts the bar at the top and one static text right under it.
struct BarWindow : LWindow, LResizable {
    LInfoBar<BarWindow> bar{this};
    std::vector<int> commands;
    int layouts = 0;

    LResizable* GetResizablePart() override { return this; }
    void OnResize(int width, int height) override {
        layouts++;
        int x = 0, y = 0;
        // Changes the rectangle in place: with the bar shown y goes from 0 to 40, and the text
        // placed next moves down with it; with the bar hidden y stays 0.
        bar.ReserveSpace(x, y, width, height);
        MoveControl(kContentId, x, y, width, int(20 * GetBackingScale()));
    }
    void OnCommand(int id, int extra) override {
        // Noted first and then still passed to the base class, so the window's ordinary command
        // handling stays in effect.
        commands.push_back(id);
        LWindow::OnCommand(id, extra);
    }
    // Takes points and turns them into pixels for the window. False means that the window, the
    // text or the bar could not be created, and the tests stop there.
    bool Open(int widthPt = 560, int heightPt = 160, bool fixCell = true) {
        float s = GetBackingScale();
        if (!CreateCocoaWindow(int(widthPt * s), int(heightPt * s),
                               kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false, 0))
            return false;
        // A fixed cell of 8 x 17 makes the bar's measures independent of the installed font; the
        // 120-pixel button minimum, for one, is 15 characters x 8. The picture test turns this off
        // and draws with the real cell.
        if (fixCell) SetCharacterCell(8, 17, 8, 17);
        SetResizableWindow(this);
        SetResizableHandler(this);
        CompleteCreation(kPlacementCentreOnScreen, true);
        if (!CreateStaticTextAtRect(kContentId, "内容", LStaticTextStyle(), 0, 0, 100, 20) || !bar.Create())
            return false;
        FitWindowToScreen();
        PumpUntilIdle();
        // Opening causes layouts of its own. Clearing after the pump drops the late ones too, so a
        // test counts from zero.
        commands.clear();
        layouts = 0;
        return true;
    }
    // Needs the bar's control, so call it only after Open has succeeded.
    GtkWidget* BarWidget() { return LCocoaFindControlView(ContentViewOf(this), LInfoBarBase::kControlId)->Widget(); }
    int ContentTop() {
        int x, y, w, h;
        GetControlRect(kContentId, &x, &y, &w, &h);
        return y;
    }
    // Presses on one point of the bar and releases on another (bar pixels at scale 1).
    void PressAndReleaseOnBar(const LRectangle& press, const LRectangle& release) {
        // Uses the middle of each rectangle: a button from 100 to 220 is pressed at 160. Both
        // points are relative to the bar's widget.
        PressAndRelease(BarWidget(), (press.left + press.right) / 2, (press.top + press.bottom) / 2, BarWidget(),
                        (release.left + release.right) / 2, (release.top + release.bottom) / 2);
        // Lets the release be handled before the caller looks at commands or layouts.
        PumpUntilIdle();
    }
};

// Too long for one line beside two buttons in a 760-point window, so the message has to wrap.
const char kLongMessage[] =
    "この請求書はまだ送信されていません。送信する前に宛先と金額を確かめてください。送信済みの請求書は"
    "変更できませんので、取引先の住所、支払期日、税率も合わせて確認してから送信してください。";
}  // namespace

TEST(InfoBar, TheStripTakesFortyPixelsAtTheTopAndGivesThemBackWhenAButtonIsReleasedOn) {
    BarWindow window;
    ASSERT_TRUE(window.Open());
    EXPECT_EQ(window.bar.BarHeight(), 40);
    EXPECT_EQ(window.bar.ButtonHeight(), 21);
    EXPECT_EQ(window.ContentTop(), 0);
    // The bar's control exists from Open on but stays hidden until Show.
    EXPECT_FALSE(window.IsControlShown(LInfoBarBase::kControlId));

    // A null caption with -1 leaves the third button out; the last -1 is the command of the close
    // cross.
    window.bar.Show("新しい版があります。", "更新", 7001, "後で", 7002, nullptr, -1, -1);
    window.bar.Show("新しい版があります。", "更新", 7001, "後で", 7002, nullptr, -1, -1);
    // Read before any pumping, so the first Show must have laid the window out within the call
    // itself.
    EXPECT_EQ(window.layouts, 1);  // the second Show only repaints
    PumpUntilIdle();
    int x, y, w, h;
    ASSERT_TRUE(window.GetControlRect(LInfoBarBase::kControlId, &x, &y, &w, &h));
    int clientW, clientH;
    window.GetClientSizePixels(&clientW, &clientH);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, clientW);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(window.ContentTop(), 40);
    EXPECT_TRUE(window.IsControlShown(LInfoBarBase::kControlId));

    // Painted: the cross spans 8 x [1.5 x 8] / 6 = 16 pixels inside its click area; the
    // buttons are at least 15 characters wide.
    const LInfoBarCloseButton& close = window.bar.GetCloseButton();
    EXPECT_EQ(close.rect.Width() - 2 * window.bar.Gap(), 16);
    EXPECT_EQ(close.rect.right, clientW);
    const LRectangle b1 = window.bar.GetButton(0).rect, b2 = window.bar.GetButton(1).rect;
    EXPECT_GE(b1.Width(), 120);
    EXPECT_EQ(b1.Width(), 120);  // short captions keep the minimum
    EXPECT_EQ(b2.left - b1.right, window.bar.ButtonGap());
    EXPECT_LT(b2.right, close.rect.left);

    // Pressed on button 1, released on button 2: nothing sent, the bar stays.
    window.PressAndReleaseOnBar(b1, b2);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_TRUE(window.bar.IsShown());
    EXPECT_EQ(window.layouts, 1);

    // Released on the pressed button: hidden, laid out once more, the command sent once.
    window.PressAndReleaseOnBar(b2, b2);
    EXPECT_EQ(window.commands, std::vector<int>{7002});
    EXPECT_FALSE(window.bar.IsShown());
    EXPECT_FALSE(window.IsControlShown(LInfoBarBase::kControlId));
    // One layout made room for the strip and one gave it back, which puts the text at the top
    // again.
    EXPECT_EQ(window.layouts, 2);
    EXPECT_EQ(window.ContentTop(), 0);
    window.Destroy();
}

TEST(InfoBar, TheCloseCrossHidesTheBarAndSendsOnlyAPositiveCommand) {
    BarWindow window;
    ASSERT_TRUE(window.Open());
    // One window serves all three rounds, so the commands are cleared and the bar is shown anew in
    // each. With -1 and 0 the cross only hides the bar; 7100 is also sent.
    for (int closeCommand : {-1, 0, 7100}) {
        window.commands.clear();
        window.bar.Show("お知らせ", nullptr, -1, nullptr, -1, nullptr, -1, closeCommand);
        PumpUntilIdle();
        ASSERT_TRUE(window.bar.IsShown());
        LRectangle cross = window.bar.GetCloseButton().rect;
        window.PressAndReleaseOnBar(cross, cross);
        EXPECT_FALSE(window.bar.IsShown()) << closeCommand;
        if (closeCommand > 0) EXPECT_EQ(window.commands, std::vector<int>{closeCommand});
        else EXPECT_TRUE(window.commands.empty()) << closeCommand;
    }
    window.Destroy();
}

TEST(InfoBar, TheMessageIsCentredWithTheButtonsAndALongOneWrapsWithinTheBar) {
    BarWindow window;
    ASSERT_TRUE(window.Open(760));
    const int gap = window.bar.Gap();

    window.bar.Show("保存しました。");
    PumpUntilIdle();
    // Read once and used for the next message too: the window keeps its width, so the cross keeps
    // its place.
    int closeLeft = window.bar.GetCloseButton().rect.left;
    LRectangle message = window.bar.GetMessageRect();
    EXPECT_GT(message.Width(), 0);
    // The space to the left of the message must equal the space between it and the cross. One
    // pixel is allowed because an odd remainder cannot be halved: 101 splits into 50 and 51.
    EXPECT_LE(std::abs(message.left - (closeLeft - message.right)), 1);  // centred left of the cross
    EXPECT_GT(message.top, 0);
    EXPECT_LE(message.bottom, 40);

    window.bar.Show("保存しました。", "開く", 7003);
    PumpUntilIdle();
    message = window.bar.GetMessageRect();
    LRectangle button = window.bar.GetButton(0).rect;
    EXPECT_EQ(button.left, message.right + gap + window.bar.ButtonGap());
    EXPECT_LE(std::abs(message.left - (closeLeft - button.right)), 1);  // together centred

    window.bar.Show(kLongMessage, "開く", 7003, "閉じる", 7004);
    PumpUntilIdle();
    message = window.bar.GetMessageRect();
    EXPECT_LE(message.Height(), 39);
    // The character cell is 17 pixels high, so a single line would not pass 20; the limit of 39
    // keeps the wrapped text inside the 40-pixel bar.
    EXPECT_GT(message.Height(), 20);  // more than one line
    EXPECT_GE(message.left, 0);
    EXPECT_LT(message.right, window.bar.GetButton(0).rect.left);
    window.Destroy();
}

TEST(InfoBar, FittingToTheScreenMovesTheWindowInsideTheWorkArea) {
    BarWindow window;
    ASSERT_FALSE(window.FitWindowToScreen());  // not created
    ASSERT_TRUE(window.Open());
    int left, top, right, bottom;
    window.GetScreenWorkArea(&left, &top, &right, &bottom);
    int w, h;
    window.GetWindowSizePixels(&w, &h);
    // Pushes half the width and two thirds of the height out of the work area. With a right edge
    // of 1920 and a width of 600 the window starts at 1620, and fitting must bring it back to
    // 1320.
    window.SetWindowRect(right - w / 2, bottom - h / 3, w, h);
    PumpUntilIdle();
    // Cleared after the move has settled, so the single layout expected below belongs to the fit
    // alone.
    window.layouts = 0;
    EXPECT_TRUE(window.FitWindowToScreen());
    PumpUntilIdle();
    int x, y;
    window.GetWindowPosPixels(&x, &y);
    EXPECT_EQ(x, right - w);
    EXPECT_EQ(y, bottom - h);
    EXPECT_EQ(window.layouts, 1);
    // Fitting must leave resize notification switched on.
    EXPECT_TRUE(window.GetResizeNotify());
    window.Destroy();
    EXPECT_FALSE(window.FitWindowToScreen());  // gone
}

TEST(InfoBarPicture, MessageAndTwoButtons) {
    BarWindow window;
    // Keeps the real character cell, so the picture shows the bar as the font in use lays it out.
    ASSERT_TRUE(window.Open(560, 120, false));
    window.bar.Show("新しい版があります。今すぐ更新しますか？", "更新する", 7001, "後で", 7002);
    PumpUntilIdle();
    float s = window.GetBackingScale();
    // Pictures at scale 2 have other pixel sizes, so they are compared with a golden of their own.
    EXPECT_TRUE(MatchesGolden(&window, s > 1 ? "info-bar@2x" : "info-bar"));
    window.Destroy();
}
