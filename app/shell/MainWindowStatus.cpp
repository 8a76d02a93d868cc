/*
 * Works out the main window's status-bar parts and pane rectangles from plain numbers, and turns
 * sync codes and close requests into calls on a target interface. The layout functions keep no
 * state and return their results for the caller to apply. The two handlers decide what happens,
 * while the target shows the questions and carries out the actions.
 */
#include "app/shell/MainWindowStatus.h"

#include <cstring>

#include "framework/core/LSharedSettings.h"

const char* const kSyncDoneText = "同期済み";
const char* const kSyncRunningText = "同期中";
const char* const kSyncNotDoneText = "同期されていません";

namespace {
// The product is widened so a large width cannot overflow, and the fraction is dropped: 45 % of
// 1366 gives 614.
int Percent(int width, int percent) { return int(static_cast<long long>(width) * percent / 100); }

MainStatusBarParts TwoParts(int width, int percent) {
    MainStatusBarParts parts;
    parts.count = 2;
    // The second end keeps its default of -1, so that part runs to the edge.
    parts.ends[0] = Percent(width, percent);
    return parts;
}
}  // namespace

MainStatusBarParts MainStatusBarPartsForResize(int width, bool deviceSyncOn) {
    if (!deviceSyncOn) return TwoParts(width, 45);
    MainStatusBarParts parts;
    parts.count = 3;
    parts.ends[0] = Percent(width, 40);
    parts.ends[1] = Percent(width, 90);
    return parts;
}

MainStatusBarParts MainStatusBarPartsAtStart(int width) { return TwoParts(width, 60); }

MainStatusBarParts MainStatusBarPartsWithoutSync(int width) { return TwoParts(width, 55); }

bool MainDeviceSyncEnabled() {
    char value[260];
    LSharedSettingsGetString("Sync", "SyncDeviceEnabled", "", value);
    // Any text other than empty or "0" counts as on, even "false".
    return value[0] && strcmp(value, "0") != 0;
}

// At width 1200 and 7.5 pixels a character, 285 is under the third of 400 and is used; at width
// 600 the third, 200, wins.
int MainExplorerBarWidth(int width, double averageCharWidth) {
    int wanted = int(38 * averageCharWidth + 0.5);
    int third = width / 3;
    return wanted < third ? wanted : third;
}

MainContentLayout MainComputeContentLayout(int width, int height, int topInset, int infoBarHeight, int statusBarHeight,
                                           double averageCharWidth) {
    MainContentLayout layout;
    int top = topInset + infoBarHeight;
    int left = height - top - statusBarHeight;
    // A window too short for its bars gives panes of height 0, not a negative one.
    if (left < 0) left = 0;
    int explorer = MainExplorerBarWidth(width, averageCharWidth);
    layout.explorerBar = {0, top, explorer, left};
    layout.homeDiagram = {explorer, top, width - explorer > 0 ? width - explorer : 0, left};
    return layout;
}

void HandleSyncNotify(int code, const char* data, SyncNotifyTarget& target) {
    switch (code) {
        case 400: target.SendUserNotification("同期エラー", data ? data : "", 10); break;
        case 500:
            target.SetSyncDoneSignal();
            target.SetStatusText(2, kSyncDoneText);
            target.RefreshAfterSync();
            break;
        case 501: target.SetStatusText(2, kSyncRunningText); break;
        case 502: target.SetStatusText(2, kSyncNotDoneText); break;
        case 503:
            // The engine is stopped before the question, so it does not run while the user
            // decides. Only answer 1 starts it again; any other leaves sync off and returns the
            // bar to two parts.
            target.StopSyncEngine();
            if (target.Ask("このデバイスをDropboxアカウントに接続するための認証が完了しませんでした。", "ログインに失敗しました",
                           "再試行", "キャンセル") == 1)
                target.RestartSyncEngine();
            else
                target.SetStatusParts(MainStatusBarPartsWithoutSync(target.ClientWidth()));
            break;
        default: break;
    }
}

bool MainWindowMayClose(CloseRequestTarget& target) {
    if (!target.IsHelperAgentRunning()) return true;
    int answer = target.Ask("バックグラウンドでOrvanta 請求書作成ソフトの作業を続けますか？", "終了する",
                            "バックグラウンドで継続", "キャンセル", "プログラムを終了");
    if (answer == 3) return true;
    // Cancel (2) leaves the window as it is; an answer other than 2 or 3 hides it. Both refuse the
    // close.
    if (answer != 2) target.HideToBackground();
    return false;
}
