// The maker's notice fetched by the running main window (second run on) and shown in its
// info bar; its buttons answered as a user answers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/install/LPushNotificationClient.h"
#include "app/install/OpenURL.h"
#include "fakes/FakeHttpServer.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/core/LSettings.h"

using namespace windowtest;

namespace {

std::vector<std::string> g_opened;
bool RecordOpen(const char* url) {
    g_opened.push_back(url);
    return true;
}

std::string NoticeSetting(const char* id, const char* key) {
    char value[260] = "";
    LUserSettingsGetString((std::string("PushNotifications/") + id + "/").c_str(), key, "", value);
    return value;
}

// "新しいバージョンのお知らせ" with "後で" (later) and "詳しく見る" (a web page).
constexpr char kNotices[] =
    "id=n7&body=%E6%96%B0%E3%81%97%E3%81%84%E3%83%90%E3%83%BC%E3%82%B8%E3%83%A7%E3%83%B3%E3%81%AE%E3%81%8A%E7%9F%A5"
    "%E3%82%89%E3%81%9B&btn1act=later&btn1label=%E5%BE%8C%E3%81%A7&btn2act=webpage"
    "&btn2label=%E8%A9%B3%E3%81%97%E3%81%8F%E8%A6%8B%E3%82%8B&btn2data=https%3A%2F%2Fexample.invalid%2Fnews\n";

struct PushNoticeWindow : WiredWindowFixture {
    PushNoticeWindow() {
        // Served before the window starts its client: the fetch comes at once.
        server.SetReply(kPushNoticePath, testfakes::HttpReply(200, kNotices));
        LSettingsSetString(kSettingsCurrentUser, "Settings", "Runs", "2");
        LPushNotificationSetBaseUrl(server.BaseUrl().c_str());
        OpenURLSetHandler(RecordOpen);
        g_opened.clear();
        makeDialog = [] {
            auto d = std::make_unique<MainDialog>();
            d->pushClient.firstDelayMs = 0;
            d->pushClient.retryDelayMs = 20;
            return d;
        };
    }
    ~PushNoticeWindow() override {
        LPushNotificationSetBaseUrl(nullptr);
        OpenURLSetHandler(nullptr);
    }
    // A click in the middle of a part of the bar, through the X server.
    bool ClickInBar(const LRectangle& rect) {
        LCocoaView* view = LCocoaFindControlView(ContentViewOf(dialog.get()), LInfoBarBase::kControlId);
        if (!view) return false;
        float s = dialog->GetBackingScale();
        int x = int((rect.left + rect.Width() / 2.0f) / s), y = int((rect.top + rect.Height() / 2.0f) / s);
        return PressAndRelease(view->Widget(), x, y, view->Widget(), x, y);
    }
    testfakes::FakeHttpServer server;
};

TEST_F(PushNoticeWindow, TheNoticeShowsInTheInfoBarAndItsWebpageButtonIsRemembered) {
    ASSERT_TRUE(PumpUntil([&] { return dialog->infoBar.IsShown(); }, 10000));
    EXPECT_STREQ(dialog->infoBar.GetMessage(), "新しいバージョンのお知らせ");
    EXPECT_STREQ(dialog->infoBar.GetButton(0).caption, "後で");
    EXPECT_STREQ(dialog->infoBar.GetButton(1).caption, "詳しく見る");
    PumpUntilIdle();
    EXPECT_TRUE(MatchesGolden(dialog.get(), "main-pushnotice", 24, 0.02));
    // The user clicks "詳しく見る" in the bar.
    ASSERT_TRUE(ClickInBar(dialog->infoBar.GetButton(1).rect));
    ASSERT_TRUE(PumpUntil([&] { return !g_opened.empty(); }, 10000));
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://example.invalid/news"});
    EXPECT_NE(NoticeSetting("n7", "Viewed"), "");
    EXPECT_FALSE(dialog->infoBar.IsShown());
}

TEST_F(PushNoticeWindow, ClosingTheNoticeRemembersItAsViewed) {
    ASSERT_TRUE(PumpUntil([&] { return dialog->infoBar.IsShown(); }, 10000));
    PumpUntilIdle();
    EXPECT_EQ(NoticeSetting("n7", "Viewed"), "");
    ASSERT_TRUE(ClickInBar(dialog->infoBar.GetCloseButton().rect));
    ASSERT_TRUE(PumpUntil([&] { return !dialog->infoBar.IsShown(); }, 10000));
    EXPECT_NE(NoticeSetting("n7", "Viewed"), "");
    EXPECT_EQ(NoticeSetting("n7", "RemindLater"), "");
    EXPECT_TRUE(g_opened.empty());
}

}  // namespace
