// The status bar's parts and the command-link button's size and click on a real window.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LCommandLinkButton.h"
#include "framework/gui/LStatusBar.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// Checks the status bar and the command-link button at two levels: their arithmetic and state
// through direct calls, and their behaviour in a live window through pointer moves and clicks. A
// recording dialog collects the commands they send, and the tests clear that list before each
// group of clicks. Bar edges and control rectangles are in pixels while pointer positions are in
// points, so the tests convert by the backing scale. The button posts its command, so those checks
// pump the event loop before they read the list.
enum { kLinkButton = 30, kPartCommand = 600 };

// Notes each command, then passes it on so the dialog still works. Window-ready and OK are left
// out, as they belong to the run and not to the controls.
struct Recorder : ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        if (id != kCommandWindowReady && id != kCommandOK) commands.push_back(id);
        ReadyDialog::OnCommand(id, extra);
    }
};

// The first half needs no window, since SetPartWidthsWithin is given the total width; the second
// half repeats the work on a bar that has one.
TEST(StatusBarAndCommandLink, PartWidthsTakeWhatIsLeftAndTextsGrowThePartCount) {
    struct Case { std::vector<int> edges; std::vector<uint32_t> widths; };
    // Edges are right edges within 1000, and -1 means all that is left: 400, 900, -1 gives 400,
    // 900 - 400 = 500 and 1000 - 900 = 100. An edge left of the one before gives width 0, as does
    // any edge after a -1 that took everything. Nine edges are cut to eight parts.
    const Case cases[] = {
        {{400, 900, -1}, {400, 500, 100}},
        {{300, 200}, {300, 0}},
        {{300, -1}, {300, 700}},
        {{-1, 500}, {1000, 0}},
        {{100, 200, 300, 400, 500, 600, 700, 800, 900}, {100, 100, 100, 100, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        LStatusBar bar;
        bar.SetPartWidthsWithin(1000, int(c.edges.size()), c.edges.data());
        ASSERT_EQ(bar.GetPartCount(), int(c.widths.size()));
        for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(bar.GetPart(int(i)).width, c.widths[i]) << i;
    }

    Recorder dialog;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        LStatusBar bar;
        bar.SetPartText("同期済み", 0);  // nothing before the bar has its window
        EXPECT_STREQ(bar.GetPart(0).text, "");
        bar.Create(d);
        int width, height;
        d->GetClientSizePixels(&width, &height);
        // A new bar has a single part across the whole client width.
        EXPECT_EQ(bar.GetPart(0).width, uint32_t(width));
        const int edges[] = {300, -1};
        bar.SetPartWidths(2, edges);
        // Index 3 on a bar of two parts grows it to four; the parts in between exist with empty
        // text.
        bar.SetPartText("同期済み", 3);
        EXPECT_EQ(bar.GetPartCount(), 4);
        EXPECT_STREQ(bar.GetPart(3).text, "同期済み");
        EXPECT_STREQ(bar.GetPart(1).text, "");
        // Eight parts are the limit, so index 8 is one too far and adds nothing. Null text does
        // not change the count either.
        bar.SetPartText("x", 8);
        bar.SetPartText(nullptr, 1);
        EXPECT_EQ(bar.GetPartCount(), 4);
        // A long Japanese text keeps whole characters.
        std::string longText;
        for (int i = 0; i < 100; ++i) longText += "語";
        bar.SetPartText(longText.c_str(), 0);
        // The character takes 3 bytes in UTF-8, so the text has 300. What is kept is 86 whole
        // characters, 86 * 3 = 258.
        EXPECT_EQ(strlen(bar.GetPart(0).text), 258u);

        // Clicks: a part with command -1 and the space past the parts send nothing.
        self->commands.clear();
        bar.OnClick(10);
        bar.SetPartCommand(1, kPartCommand);
        // 299 is the last pixel of part 0 and 300 the first of part 1: a right edge belongs to the
        // next part. The command is set before this click so that an off-by-one would show.
        bar.OnClick(299);
        EXPECT_TRUE(self->commands.empty());
        bar.OnClick(300);
        EXPECT_EQ(self->commands, std::vector<int>{kPartCommand});
        // The tip is copied straight into the part's own buffer, so the text must fit there.
        strcpy(bar.Part(0).tip, "ヒント");
        EXPECT_STREQ(bar.TipAt(5), "ヒント");
        EXPECT_EQ(bar.PartAt(width * 10), -1);
    };
    RunReadyDialog(dialog, 500, 100);
    EXPECT_TRUE(inspected);
}

TEST(StatusBarAndCommandLink, TheBarSitsAtTheBottomShowsPartTipsAndRunsPartCommandsFromClicks) {
    enum { kIndicator = LStatusBar::kIndicatorControlId };
    Recorder dialog;
    // The bar only positions the indicator; the view itself has to exist in the dialog already.
    dialog.init = [](ReadyDialog* d) { d->CreateHiddenView(kIndicator); };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        LStatusBar bar;
        ASSERT_TRUE(bar.Create(d));
        const float scale = d->GetBackingScale();
        int cw = 0, ch = 0;
        d->GetClientSizePixels(&cw, &ch);
        int x, y, w, h;
        ASSERT_TRUE(d->GetControlRect(LStatusBar::kControlId, &x, &y, &w, &h));
        // The bar is 30 points high, so 60 pixels at scale 2, and its bottom edge meets the client
        // area's.
        EXPECT_EQ(h, int(30 * scale));
        EXPECT_EQ(y + h, ch);
        EXPECT_EQ(bar.GetPainter().GetControlId(), LStatusBar::kControlId);

        const int edges[] = {int(100 * scale), int(200 * scale), -1};
        bar.SetPartWidths(3, edges);
        bar.SetPartCommand(1, kPartCommand);
        strcpy(bar.Part(0).tip, "製品名");
        // The indicator goes after the first part, 12 points below the bar's top.
        bar.SetIndicatorIndex(1);
        int ix, iy, iw, ih;
        ASSERT_TRUE(d->GetControlRect(kIndicator, &ix, &iy, &iw, &ih));
        // The gap of 10 is in pixels and does not scale, unlike the edge: at scale 2 the indicator
        // starts at 200 + 10 = 210.
        EXPECT_EQ(ix, int(100 * scale) + 10);
        EXPECT_EQ(iy, y + int(12 * scale));
        EXPECT_EQ(ih, int(12 * scale));
        PumpUntilIdle();

        // Tips follow the pointer: part 0's tip shows, part 1 (no tip) keeps it, and
        // leaving the bar removes it.
        GtkWidget* view = LCocoaFindControlView(ContentViewOf(d), LStatusBar::kControlId)->Widget();
        // Pointer positions are in points, so the pixel top is divided by the scale. Adding 15
        // then hits the middle of the 30-point bar.
        const int barTopPt = int(y / scale);
        // The first move only enters the bar; the second moves over it.
        ASSERT_TRUE(MovePointer(d, 40, barTopPt + 15));
        PumpUntilIdle();
        ASSERT_TRUE(MovePointer(d, 50, barTopPt + 15));
        PumpUntil([&] { return bar.IsTipShown(); }, 30000);
        gchar* tip = gtk_widget_get_tooltip_text(view);
        EXPECT_STREQ(tip, "製品名");
        g_free(tip);
        ASSERT_TRUE(MovePointer(d, 150, barTopPt + 15));
        // No change is expected, so there is no condition to wait for; a short fixed wait gives a
        // wrong hide the time to happen.
        PumpFor(50);
        EXPECT_TRUE(bar.IsTipShown());
        ASSERT_TRUE(MovePointer(d, 150, barTopPt - 20));
        PumpUntil([&] { return !bar.IsTipShown(); }, 30000);
        EXPECT_FALSE(bar.IsTipShown());

        // Only the part with a command answers a click, at once.
        self->commands.clear();
        ASSERT_TRUE(ClickAt(d, 50, barTopPt + 15, 1));
        PumpFor(50);
        EXPECT_TRUE(self->commands.empty());
        ASSERT_TRUE(ClickAt(d, 150, barTopPt + 15, 1));
        PumpUntil([&] { return !self->commands.empty(); }, 30000);
        EXPECT_EQ(self->commands, std::vector<int>{kPartCommand});
    };
    RunReadyDialog(dialog, 400, 120);
    EXPECT_TRUE(inspected);
}

// Title: 10 px a byte on one line, 20 px high; note: 5 px a byte, 15 px a line.
struct FakeMeasure : LCommandLinkTextMeasure {
    float LineWidth(bool title, const char* text) const override { return float(strlen(text)) * (title ? 10 : 5); }
    float WrappedHeight(bool title, const char* text, float width) const override {
        if (title) return 20;
        float w = LineWidth(false, text);
        // Rounds up to whole lines: 1000 px in 496 gives 1495 / 496, so 3. A width of 0 or less
        // counts as one line and avoids the division.
        int lines = width > 0 ? int((w + width - 1) / width) : 1;
        // Empty text comes out as 0 lines above but still takes one line's height.
        return 15.0f * std::max(1, lines);
    }
};

TEST(StatusBarAndCommandLink, ACommandLinkButtonSizesToItsTextsAndPostsOneCommandPerClick) {
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) { d->CreateHiddenView(kLinkButton); };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        LCommandLinkButton missing;
        // No view has the id 999, so creation fails. Measure must then overwrite the -1 values
        // with 0 instead of leaving them.
        EXPECT_FALSE(missing.Create(d, 999, "a", "b"));
        int w = -1, h = -1;
        missing.Measure(FakeMeasure(), 8, 17, &w, &h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);

        LCommandLinkButton button;
        // A doubled & stands for one real &, while the key mark "(&S)" is dropped with its
        // brackets.
        ASSERT_TRUE(button.Create(d, kLinkButton, "保存&&終了(&S)", "A&&B"));
        EXPECT_STREQ(button.GetTitle(), "保存&終了");
        EXPECT_STREQ(button.GetNote(), "A&B");
        // A short note: the title decides the width.
        ASSERT_TRUE(button.Create(d, kLinkButton, "0123456789", "ab"));
        button.Measure(FakeMeasure(), 8, 17, &w, &h);
        // The title's 10 * 10 = 100 px beat the note's 2 * 5 = 10. The 44 is the space at the
        // sides for a character width of 8: 2 * (2 + 10 + 10).
        EXPECT_EQ(w, 100 + 44);
        // The 34 is the vertical space for character sizes 8 and 17: 2 * 2 + 3 * 10.
        EXPECT_EQ(h, 20 + 15 + 34);
        // A long note wraps at 62 characters (496 px) and widens the button to it.
        std::string note(200, 'n');  // 1000 px on one line
        ASSERT_TRUE(button.Create(d, kLinkButton, "0123456789", note.c_str()));
        EXPECT_EQ(LCommandLinkButton::NoteWrapWidth(2000, 8), 496);
        button.Measure(FakeMeasure(), 8, 17, &w, &h);
        EXPECT_EQ(w, 496 + 44);
        // The 1000 px note needs three lines at 496, so the height is 20 + 45 + 34 = 99.
        EXPECT_EQ(h, 20 + 15 * 3 + 34);

        // Press, leave, release: nothing. Press and release: one posted command.
        self->commands.clear();
        button.OnMouseEntered();
        button.OnLeftMouseDown();
        // Leaving before the release cancels the press.
        button.OnMouseExited();
        button.OnLeftMouseUp();
        PumpFor(50);
        EXPECT_TRUE(self->commands.empty());
        button.OnMouseEntered();
        button.OnLeftMouseDown();
        button.OnLeftMouseUp();
        EXPECT_TRUE(self->commands.empty());  // posted, not sent
        PumpUntil([&] { return !self->commands.empty(); }, 30000);
        // Pumps on after the first command, so that a second one for the same click would be
        // caught.
        PumpFor(50);
        EXPECT_EQ(self->commands, std::vector<int>{kLinkButton});
        EXPECT_FALSE(button.IsPressed());
    };
    RunReadyDialog(dialog, 300, 100);
    EXPECT_TRUE(inspected);
}

// Screen readers get the button as a button with its title (no key mark) and its note.
TEST(StatusBarAndCommandLink, AButtonOnScreenPostsItsIdForAClickInsideOnly) {
    enum { kOnScreen = 40, kElsewhere = 41 };
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateCommandLinkButton(kOnScreen, "新しい請求書(&N)", "取引先を選んで請求書を作ります。");
        d->CreateStaticTextAtRect(kElsewhere, "外", LStaticTextStyle(), 10, 150, 60, 20);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        int w = 0, h = 0;
        d->GetCommandLinkButtonSize(kOnScreen, &w, &h);
        const float cw = d->GetCharWidthPx(), ch = d->GetCharHeightPx();
        // Real fonts decide the text's size, so only a lower bound is checked: the button must be
        // larger than the space around its texts.
        EXPECT_GT(w, int(2 * (int(0.25f * cw + 0.5f) + int(1.2f * cw + 0.5f) + int(1.25f * cw + 0.5f))));
        EXPECT_GT(h, int(2 * int(0.25f * cw + 0.5f) + 3 * int(0.59f * ch + 0.5f)));
        d->MoveControl(kOnScreen, 10, 10, w, h);
        // An id that is no command link gives 0. This overwrites w, so the button has to be moved
        // before it.
        d->GetCommandLinkButtonSize(kElsewhere, &w, &h);
        EXPECT_EQ(w, 0);
        PumpUntilIdle();
        LCocoaView* view = LCocoaFindControlView(ContentViewOf(d), kOnScreen);
        LCocoaView* outside = LCocoaFindControlView(ContentViewOf(d), kElsewhere);
        AtkObject* accessible = gtk_widget_get_accessible(view->Widget());
        EXPECT_STREQ(atk_object_get_name(accessible), "新しい請求書");
        EXPECT_STREQ(atk_object_get_description(accessible), "取引先を選んで請求書を作ります。");
        EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_PUSH_BUTTON);
        self->commands.clear();
        // Pressed on the button but released over the other control, so no command follows. The
        // second try releases at another point of the same button, which still counts as a click.
        ASSERT_TRUE(PressAndRelease(view->Widget(), 20, 10, outside->Widget(), 5, 5));
        PumpFor(50);
        EXPECT_TRUE(self->commands.empty());
        ASSERT_TRUE(PressAndRelease(view->Widget(), 20, 10, view->Widget(), 30, 12));
        PumpUntil([&] { return !self->commands.empty(); }, 30000);
        PumpFor(50);
        EXPECT_EQ(self->commands, std::vector<int>{kOnScreen});
    };
    RunReadyDialog(dialog, 400, 180);
    EXPECT_TRUE(inspected);
}
}  // namespace
