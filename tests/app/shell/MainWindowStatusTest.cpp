// The status bar, the sync state and the close request of the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/MainWindowStatus.h"
#include "framework/core/LSharedSettings.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace {

// Covers the window's measures, its device sync setting and its answers to sync codes and close
// requests. The measures are computed from sizes and checked by number. The two handlers act
// through an interface, so a fake notes what they call and returns a preset answer to their
// question; tables of cases run through them with a new fake per case, so no case sees another's
// notes. The setting is read from the Shared folder of a temporary home, which needs the cached
// path reset first.
TEST(MainStatusBar, PartsFollowTheWidthAndDeviceSync) {
    MainStatusBarParts plain = MainStatusBarPartsForResize(1000, false);
    EXPECT_EQ(2, plain.count);
    EXPECT_EQ(450, plain.ends[0]);
    EXPECT_EQ(-1, plain.ends[1]);
    // Ends are shares of the width cut down to whole pixels: 40 % of 999 is 399.6, so 399, and 90
    // % is 899.1, so 899.
    MainStatusBarParts synced = MainStatusBarPartsForResize(999, true);
    EXPECT_EQ(3, synced.count);
    EXPECT_EQ(399, synced.ends[0]);
    EXPECT_EQ(899, synced.ends[1]);
    EXPECT_EQ(-1, synced.ends[2]);
    // The first end depends on the occasion: 60 % of 999 at the start and 55 % without sync,
    // against 45 % for the resize above.
    EXPECT_EQ(599, MainStatusBarPartsAtStart(999).ends[0]);
    EXPECT_EQ(549, MainStatusBarPartsWithoutSync(999).ends[0]);
    // 38 characters of 7.3 pixels are 277.4, so 277; a narrow window gives a third.
    EXPECT_EQ(277, MainExplorerBarWidth(1200, 7.3));
    // The smaller measure wins: a third of 1200 is 400, more than 277, but a third of 600 is 200.
    EXPECT_EQ(200, MainExplorerBarWidth(600, 7.3));

    // The bars above take 70 + 30 = 100, which is both y values, and 800 - 100 - 22 leaves the
    // height 678. The diagram gets the width beside the explorer bar, 1200 - 277 = 923.
    MainContentLayout layout = MainComputeContentLayout(1200, 800, 70, 30, 22, 7.3);
    EXPECT_EQ(0, layout.explorerBar.x);
    EXPECT_EQ(100, layout.explorerBar.y);
    EXPECT_EQ(277, layout.explorerBar.width);
    EXPECT_EQ(678, layout.explorerBar.height);
    EXPECT_EQ(277, layout.homeDiagram.x);
    EXPECT_EQ(100, layout.homeDiagram.y);
    EXPECT_EQ(923, layout.homeDiagram.width);
    EXPECT_EQ(678, layout.homeDiagram.height);
    // 50 - 70 - 22 would be -42; the height stops at 0.
    EXPECT_EQ(0, MainComputeContentLayout(300, 50, 70, 0, 22, 7.3).homeDiagram.height);

    testsupport::ScopedUserHome home;
    LSharedFolderPathCachedReset();
    EXPECT_FALSE(MainDeviceSyncEnabled());
    ASSERT_TRUE(LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "0"));
    EXPECT_FALSE(MainDeviceSyncEnabled());
    ASSERT_TRUE(LSharedSettingsSetValue("Sync", "SyncDeviceEnabled", "1"));
    EXPECT_TRUE(MainDeviceSyncEnabled());
    // Leaves no path into this temporary home cached for the tests that follow.
    LSharedFolderPathCachedReset();
}

class FakeSyncWindow : public SyncNotifyTarget {
public:
    void SendUserNotification(const char* title, const char* text, int timeout) override {
        log.push_back(std::string("notify ") + title + " " + text + " " + std::to_string(timeout));
    }
    void SetSyncDoneSignal() override { log.push_back("done"); }
    void SetStatusText(int part, const char* text) override {
        log.push_back("status " + std::to_string(part) + " " + text);
    }
    void SetStatusParts(const MainStatusBarParts& parts) override {
        log.push_back("parts " + std::to_string(parts.count) + " " + std::to_string(parts.ends[0]));
    }
    void RefreshAfterSync() override { log.push_back("refresh"); }
    void StopSyncEngine() override { log.push_back("stop"); }
    void RestartSyncEngine() override { log.push_back("restart"); }
    int Ask(const char* text, const char* caption, const char* first, const char* second) override {
        // The question's text stays out of the note, so its wording can change without breaking
        // the cases.
        log.push_back(std::string("ask ") + caption + " " + first + " " + second);
        return answer;
    }
    // 55 % of 800 is the 440 expected when a failed log-on is not retried.
    int ClientWidth() override { return 800; }
    std::vector<std::string> log;
    int answer = 1;
};

TEST(MainSyncNotify, CodesShowTheSyncState) {
    // The order within a log counts: 503 stops the engine before it asks, then answer 1 restarts
    // it and answer 2 goes back to two parts. The neighbours 399 and 504 must do nothing.
    struct {
        int code;
        int answer;
        std::vector<std::string> log;
    } cases[] = {
        {400, 1, {"notify 同期エラー disk full 10"}},
        {500, 1, {"done", "status 2 同期済み", "refresh"}},
        {501, 1, {"status 2 同期中"}},
        {502, 1, {"status 2 同期されていません"}},
        {503, 1, {"stop", "ask ログインに失敗しました 再試行 キャンセル", "restart"}},
        {503, 2, {"stop", "ask ログインに失敗しました 再試行 キャンセル", "parts 2 440"}},
        {504, 1, {}},
        {399, 1, {}},
    };
    for (const auto& c : cases) {
        FakeSyncWindow window;
        window.answer = c.answer;
        // The same text goes in with every code, yet it shows up in the log of 400 alone.
        HandleSyncNotify(c.code, "disk full", window);
        EXPECT_EQ(c.log, window.log) << c.code;
    }
}

TEST(MainClose, AskedOnlyWhileTheBackgroundAgentRuns) {
    struct Target : CloseRequestTarget {
        bool IsHelperAgentRunning() override { return running; }
        int Ask(const char* text, const char* caption, const char* first, const char* second,
                const char* third) override {
            asked = std::string(caption) + "|" + first + "|" + second + "|" + third;
            return answer;
        }
        void HideToBackground() override { hidden = true; }
        bool running = true;
        int answer = 1;
        bool hidden = false;
        std::string asked;
    };
    // Without the agent the window may close at once. With it, 1 hides the window, 2 leaves it
    // open and 3 closes it; 0, which is none of the three buttons, has to end like 1.
    struct {
        bool running;
        int answer;
        bool mayClose;
        bool hidden;
    } cases[] = {{false, 1, true, false}, {true, 1, false, true}, {true, 2, false, false},
                 {true, 3, true, false},  {true, 0, false, true}};
    for (const auto& c : cases) {
        Target target;
        target.running = c.running;
        target.answer = c.answer;
        EXPECT_EQ(c.mayClose, MainWindowMayClose(target)) << c.running << c.answer;
        EXPECT_EQ(c.hidden, target.hidden) << c.running << c.answer;
        // An empty asked shows that Ask was not called while the agent was not running.
        EXPECT_EQ(c.running ? "終了する|バックグラウンドで継続|キャンセル|プログラムを終了" : "", target.asked);
    }
}

}  // namespace
