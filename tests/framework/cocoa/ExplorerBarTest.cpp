// The explorer bar as a page of a real window: stored topic states, title clicks,
// layout when links hide or the bar is narrow, commands, and its picture.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/core/LSettings.h"
#include "framework/gui/LExplorerBar.h"
#include "support/window/WindowTestSupport.h"

namespace {

const char* const kTitles[] = {"請求書", "取引先", "報告書", nullptr};
const LExplorerBar::Link kLinks[] = {
    {0, 901, "新しい請求書"}, {0, 902, "請求書の一覧"}, {1, 903, "取引先の一覧"},
    {2, 904, "売上の報告"},   {7, 905, "どこにもない"}, {0, 0, nullptr},
};

struct Host : windowtest::ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        if (id >= 900 && id < 1000) commands.push_back(id);
        else windowtest::ReadyDialog::OnCommand(id, extra);
    }
};

void PlaceBar(LWindow* host, LExplorerBar& bar, int widthPt, int heightPt) {
    float s = host->GetBackingScale();
    bar.SetWindowRect(0, 0, int(widthPt * s), int(heightPt * s));
    bar.UpdateSize();
    windowtest::PumpUntilIdle();
}

std::string Stored(int topic) {
    char key[32], value[260];
    snprintf(key, sizeof key, "Topic%d", topic);
    LUserSettingsGetString("ExplorerBar101", key, "?", value);
    return value;
}

TEST(ExplorerBar, TopicsOpenUnlessStoredClosedAndTheirStatesAreStoredAtTheEnd) {
    LSettingsSetString(kSettingsCurrentUser, "ExplorerBar101", "Topic1", "1");
    LSettingsSetString(kSettingsCurrentUser, "ExplorerBar101", "Topic2", "0");
    Host host;
    host.inspect = [&](windowtest::ReadyDialog* d) {
        LExplorerBar bar;
        ASSERT_TRUE(bar.Create(d, 101, kTitles, kLinks));
        PlaceBar(d, bar, 200, 300);
        ASSERT_EQ(bar.GetTopics().size(), 3u);
        EXPECT_EQ(bar.GetTopics()[0].titleId, 550);
        EXPECT_EQ(bar.GetTopics()[2].disclosureId, 555);
        EXPECT_FALSE(bar.HasControl(905));
        EXPECT_TRUE(bar.IsTopicOpen(0));
        EXPECT_FALSE(bar.IsTopicOpen(1));
        EXPECT_TRUE(bar.IsTopicOpen(2));

        // A click on a title flips its topic.
        ASSERT_TRUE(windowtest::ClickControl(&bar, 552));
        windowtest::PumpUntilIdle();
        EXPECT_TRUE(bar.IsTopicOpen(1));
        ASSERT_TRUE(windowtest::ClickControl(&bar, 550));
        windowtest::PumpUntilIdle();
        EXPECT_FALSE(bar.IsTopicOpen(0));
        // The owner opens and closes a topic as the click does; a topic past the last is
        // no topic.
        bar.ExpandTopic(2, true);
        EXPECT_FALSE(bar.IsTopicOpen(2));
        bar.ExpandTopic(2, false);
        EXPECT_TRUE(bar.IsTopicOpen(2));
        bar.ExpandTopic(3, true);

        // A link runs the parent's command; 0 stays with the bar.
        bar.OnCommand(903, 0);
        bar.OnCommand(0, 0);
        EXPECT_EQ(static_cast<Host*>(d)->commands, std::vector<int>{903});
        bar.Destroy();
    };
    windowtest::RunReadyDialog(host, 300, 320);
    EXPECT_EQ(Stored(0), "1");
    EXPECT_EQ(Stored(1), "0");
    EXPECT_EQ(Stored(2), "0");
}

TEST(ExplorerBar, HiddenLinksAndNarrowWidthsStillLayOut) {
    Host host;
    host.inspect = [&](windowtest::ReadyDialog* d) {
        const char* const titles[] = {"品目", nullptr};
        const LExplorerBar::Link links[] = {{0, 906, "品目の一覧"}, {0, 0, nullptr}};
        LExplorerBar bar;
        ASSERT_TRUE(bar.Create(d, 102, titles, links));
        PlaceBar(d, bar, 200, 200);
        int ch = int(bar.GetCharHeightPx() + 0.5f);
        int gap = int(0.59f * bar.GetCharHeightPx() + 0.5f);
        int half = int(0.5f * bar.GetCharHeightPx() + 0.5f);
        int before = bar.GetPendingHeight();
        // While the owner sizes, a hidden link only marks the bar for a later layout.
        bar.SetSizingInProgress(true);
        bar.EnableItem(906, true);
        EXPECT_TRUE(bar.IsSizePending());
        EXPECT_EQ(bar.GetPendingHeight(), before);
        bar.SetSizingInProgress(false);
        bar.UpdateSize();
        EXPECT_FALSE(bar.IsSizePending());
        // Title line, half a line, the panel's end: nothing of the link is left.
        int cx, cy, cw, tch;
        ASSERT_TRUE(bar.GetControlRect(550, &cx, &cy, &cw, &tch));
        EXPECT_EQ(bar.GetPendingHeight(), gap + ch + tch + half + ch);
        EXPECT_LT(bar.GetPendingHeight(), before);

        // Narrower than 3.75 characters: the text width is 0, the layout still runs.
        int narrow = int(3 * bar.GetCharWidthPx());
        bar.ArrangeControls(0, 0, narrow, 100);
        EXPECT_EQ(bar.GetPendingWidth(), narrow);
        EXPECT_GT(bar.GetPendingHeight(), 0);
        bar.Destroy();
    };
    windowtest::RunReadyDialog(host, 300, 240);
}

TEST(ExplorerBar, ABarWithAClosedTopicAndAHotLinkMatchesItsPicture) {
    LSettingsSetString(kSettingsCurrentUser, "ExplorerBar103", "Topic1", "1");
    Host host;
    host.inspect = [&](windowtest::ReadyDialog* d) {
        LExplorerBar bar;
        ASSERT_TRUE(bar.Create(d, 103, kTitles, kLinks));
        PlaceBar(d, bar, 220, 300);
        int x, y, w, h;
        ASSERT_TRUE(bar.GetControlRect(902, &x, &y, &w, &h));
        bar.OnMouseMove(x + 2, y + 2);
        EXPECT_EQ(bar.GetHotItem(), 902);
        gtk_window_set_focus(windowtest::GtkWindowOf(d), nullptr);
        windowtest::PumpFor(300);
        const std::string suffix = d->GetBackingScale() > 1 ? "@2x" : "";
        EXPECT_TRUE(windowtest::MatchesGolden(d, "explorer-bar" + suffix, 24, 0.004));
        bar.Destroy();
    };
    windowtest::RunReadyDialog(host, 220, 300);
}

}  // namespace
