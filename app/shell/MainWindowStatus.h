#pragma once
// The main window's status bar and its answers that need no window: the part layout for
// a client width, the sync state from the sync engine's codes, and whether a close
// request may close the window. The main window applies the results. Main thread.

// Right ends of the status-bar parts in pixels; the last part runs to the edge (-1).
struct MainStatusBarParts {
    int count = 0;
    int ends[3] = {-1, -1, -1};
};

// After a resize: three parts ending at 40 % and 90 % of width with device sync on,
// else two with the first ending at 45 %.
MainStatusBarParts MainStatusBarPartsForResize(int width, bool deviceSyncOn);
// At start-up: the first part ends at 60 % of the width.
MainStatusBarParts MainStatusBarPartsAtStart(int width);
// After a sync login the user cancelled: the first part ends at 55 %.
MainStatusBarParts MainStatusBarPartsWithoutSync(int width);
// Whether the shared setting "Sync"/"SyncDeviceEnabled" is set (present, not "0").
bool MainDeviceSyncEnabled();
// The explorer bar's width: 38 average characters (rounded), at most a third of width.
int MainExplorerBarWidth(int width, double averageCharWidth);

// Where the explorer bar and the home diagram go in a client area of width x height:
// below the toolbar (topInset) and the info bar, above the status bar, the explorer bar
// at the left edge and the diagram over the rest of the width.
struct MainPaneRect {
    int x = 0, y = 0, width = 0, height = 0;
};
struct MainContentLayout {
    MainPaneRect explorerBar;
    MainPaneRect homeDiagram;
};
MainContentLayout MainComputeContentLayout(int width, int height, int topInset, int infoBarHeight, int statusBarHeight,
                                           double averageCharWidth);

// The status bar texts of the sync state.
extern const char* const kSyncDoneText;     // "同期済み"
extern const char* const kSyncRunningText;  // "同期中"
extern const char* const kSyncNotDoneText;  // "同期されていません"

// What a sync status code asks of the main window.
class SyncNotifyTarget {
public:
    virtual ~SyncNotifyTarget() = default;
    virtual void SendUserNotification(const char* title, const char* text, int timeout) = 0;
    virtual void SetSyncDoneSignal() = 0;
    virtual void SetStatusText(int part, const char* text) = 0;
    virtual void SetStatusParts(const MainStatusBarParts& parts) = 0;
    // The company caption, the record-list states and the regional options again.
    virtual void RefreshAfterSync() = 0;
    virtual void StopSyncEngine() = 0;
    // The sync engine with a new cloud-storage client, as at start-up.
    virtual void RestartSyncEngine() = 0;
    // A question with two buttons; 1 for the first, 2 for the second.
    virtual int Ask(const char* text, const char* caption, const char* first, const char* second) = 0;
    virtual int ClientWidth() = 0;
};

// Codes 400 to 503; any other code does nothing.
void HandleSyncNotify(int code, const char* data, SyncNotifyTarget& target);

// What a close request of the main window needs.
class CloseRequestTarget {
public:
    virtual ~CloseRequestTarget() = default;
    virtual bool IsHelperAgentRunning() = 0;
    // A question with three buttons; 1, 2 or 3 for the button chosen.
    virtual int Ask(const char* text, const char* caption, const char* first, const char* second,
                    const char* third) = 0;
    // The user goes on in the background: the usage prompts of an exit run, then the
    // window hides and the application keeps running.
    virtual void HideToBackground() = 0;
};

// True when the window may close (the application then quits): always without a running
// background agent, else when the user chose to end the program.
bool MainWindowMayClose(CloseRequestTarget& target);
