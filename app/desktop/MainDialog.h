#pragma once
// The application object: the main window of the windowed program. It receives the
// launch arguments and second instances' command lines, answers the application events
// and runs the start-up and the orderly quit around the framework main window. The
// windows and the business data that fill it are added by later steps through the
// start-up hook. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/LAboutBox.h"
#include "app/install/LPushNotificationClient.h"
#include "app/install/LPushNotificationHost.h"
#include "app/shell/LaunchHandoff.h"
#include "app/shell/WebLinks.h"
#include "framework/cocoa/LCocoaStatusItem.h"
#include "framework/gui/LBlockDiagramPanel.h"
#include "framework/gui/LExplorerBar.h"
#include "framework/gui/LMainWindow.h"

class SingleInstanceListener;
class MainDialog;
class LProfile;
class LTemplatePreviewThread;

// What the main window leaves to the rest of the program, each through a seam a test
// may replace: the defaults are the program's own start-up, command line, Options
// dialog, installation and update checks, question box and engine agent steps.
struct MainDialogSeams {
    // The start-up initialisation of the window (menus, toolbar, business data).
    void (*startUpInitialisation)(MainDialog& dialog);
    // A command line (program path first) of the launch or of a second instance.
    void (*commandLine)(MainDialog& dialog, const char* const* args, int count);
    // The Options dialog ('pref').
    void (*showPreferences)(MainDialog& dialog);
    // The installation pre-start; false stops the launch.
    bool (*preStart)();
    // The update check at start; false ends the start.
    bool (*updateCheckAtStart)(bool osCheckRequired);
    // A question with three buttons over owner; 1, 2 or 3.
    int (*askThreeButtons)(LViewHandle owner, const char* text, const char* caption, const char* first,
                           const char* second, const char* third);
    // Whether this installation's background agent runs (the close question).
    bool (*agentRunning)();
    // The background engine's agent steps of the start (first run: the service marker
    // made and a running agent removed; another version's agent removed; the agent
    // installed; the stored web-server switch applied).
    void (*agentStartUpSteps)(bool firstRun);
    // Whether the accounting sibling is installed (its desktop entry is found).
    bool (*accountingSiblingInstalled)();
};
MainDialogSeams& MainDialogSeamsCurrent();
// Test seam: the tests put the main window's defaults back.
void MainDialogSeamsReset();

// The first step of a start, before any window: a folder of the businesses' records
// that another user could change (or moved away) is said, with the offer to make it
// private. False when the business cannot be opened: the user was told where its
// records lie, and the program ends.
bool MainDialogAskAboutFoldersAtStart();

// A preference flag: set when present, not empty and not "0".
bool MainDialogPreferenceIsSet(const char* section, const char* key);

// Brings the main window (restored when iconified) and the program to the front.
void BringApplicationToFront();

// Posted to the main window: stock changes were queued (the item sync wakes), and the
// inventory link's settings changed (it restarts).
constexpr int kCommandItemSyncWake = 5044;
constexpr int kCommandItemSyncRestart = 5045;

// The main window's own print preview of an invoice (the invoice list's command and key).
constexpr int kCommandPreviewInvoice = 1014;

// The status item's picture (the program's icon) and what going on in the background
// says where no status area shows it.
constexpr int kStatusItemImage = 300;
inline constexpr const char* kBackgroundWayBackCaption = "バックグラウンドで継続";
inline constexpr const char* kBackgroundWayBackText =
    "Orvanta 請求書作成ソフトはバックグラウンドで動作を続けます。この画面に戻るには、もう一度 Orvanta "
    "を起動してください（アプリケーションメニューの Orvanta、またはコマンド orvanta）。";

class MainDialog : public LMainWindow, public LCommandLineTarget {
public:
    MainDialog();
    ~MainDialog() override;

    // The start-up steps before the window: false when the program must end. The
    // single-instance hand-over has already run (before the toolkit started).
    bool StartUp();
    // Makes the window on the main screen and prepares it; the delegate shows it.
    bool CreateAndShow();
    // The listener of the first instance; stopped when the window closes (not owned).
    void SetSingleInstanceListener(SingleInstanceListener* listener) { m_listener = listener; }
    // Runs once the window has gone and the exit bookkeeping is done.
    void SetClosedCallback(void (*fn)(void* context), void* context) {
        m_closed = fn;
        m_closedContext = context;
    }

    // --- LCommandLineTarget and the application events
    void HandleCommandLine(const char* const* args, int count) override;
    bool MainWindowExists() override { return IsAlive(); }
    bool MainWindowIsMiniaturized() override;
    void ShowAndRaiseMainWindow() override { BringApplicationToFront(); }
    void SetPendingLaunchText(const char* text) override { pendingLaunchText = text ? text : ""; }
    void SetSystemExit(bool value) override { systemExit = value; }
    void SetSessionEnd(bool value) override { sessionEnd = value; }
    bool RequestQuit() override { return LMainWindow::RequestQuit(); }

    // --- the framework main window's hooks
    void OnInit() override;
    // The window's own ready step, then, the first time only, the first-use check.
    void OnWindowReady() override;
    void OnCommand(int id, int extraDetail) override;
    void ShowPreferences() override;
    void RunAboutBox() override;
    void EndAboutBox() override;
    bool HandleShareCommand(int command) override;
    void ProcessLaunchArguments() override;
    void BeforeTeardown() override;
    void AfterTeardown() override;
    // The usage prompts, then the window hides (the program stays in the background);
    // where the desktop has no status area to show the program's item, the user is told
    // first how to bring the window back.
    void HideToBackground();
    // Whether the desktop's status area shows the program's item.
    bool IsInStatusArea() const { return m_statusItem.IsInStatusArea(); }
    // Pops the toolbar's share menu up under its drop-down item 9303.
    void ShowShareMenu();

    // --- the business, its commands and the window's parts (MainDialogWiring.cpp)
    // The start-up initialisation: the active business, menus, toolbar, status bar,
    // timers and the engine link. False when the user may not run the program.
    bool RunStartUpInitialisation();
    // A business without a company name gets the quick start; otherwise the to-do
    // states are refreshed at once (timer 501).
    void CheckFirstReady();
    // The quick start for the active business, then the title and states refreshed.
    void RunFirstRunWizard();
    // "会社概要：<company> (<currency>) " in status-bar part 1.
    void UpdateCompanyTitle();
    // --- the home screen (MainDialogHome.cpp)
    // The record-list links of the explorer bar, then the diagram's greyed blocks.
    void UpdateListItemStates();
    void UpdateDiagramStates();
    // The to-do links (topic 0 goes when none is left); checked again a day later.
    void UpdateExplorerBarStates();
    // The info-bar notices after a new invoice, a quick entry and the invoice and item
    // lists: the last one that applies shows.
    void ShowStartupNotices();
    // Timer 11: the accounting sibling offered in the info bar every seventh run.
    void OfferAccountingSibling();
    // The explorer bar (control 101) and the home diagram (control 1602).
    void CreateExplorerBar();
    void SetExplorerItemVisible(int command, bool visible);
    void BuildHomeDiagram();
    // 1210: every report link shows, "その他..." goes.
    void AddReportsToExplorerBar();
    // The returns-and-refunds window (1009).
    void ShowRefundsReturns();
    // Explorer links and diagram blocks whose windows are not there are disabled or greyed.
    void UpdateHomeCommandStates();
    // A shown window with a free info bar takes the maker's next notice.
    void UpdateReadyForNotice();
    // The explorer bar at the left, the diagram over the rest, below the info bar.
    void ArrangeControls(int x, int y, int width, int height) override;
    void OnDestroy() override;
    // Menu items and toolbar buttons enabled for the actions whose windows exist.
    void UpdateCommandStates();
    // The command line of a second start or of the command-line service; 0 or -1.
    int RunCommandLineOptions(int count, const char* const* args, char* reply260);
    // Sync engine codes 400–503.
    void OnSyncNotify(int code, const char* data);
    bool OnCancel() override;
    void OnResize(int clientWidth, int clientHeight) override;
    // The web access page was saved: the web server restarts (timer 9) shortly.
    void OnWebSettingsChanged();
    // A right click on the status bar: the status menu.
    void ShowStatusMenu();
    void OnRightClick(int x) override;
    // Shift+Command+P: the print preview of an invoice the user names.
    bool OnUnhandledKey(const LKey& key) override;
    void PreviewInvoice();
    LProfile* GetProfile() { return m_profile.get(); }
    // 1407: the backup dialog for the Shared folder; a backup made is recorded in
    // "Setting"/"LastBackup" and said.
    void OnBackupCommand();
    // 1408: a backup put in place of the Shared folder, then the business reopened and
    // its settings brought into line, whether or not anything was restored.
    void OnRestoreCommand();
    // The Options dialog on that page; after "保存" the settings count as seen and the
    // company caption follows. True when saved.
    bool ShowOptions(int page);
    // --- device sync and the inventory link (MainDialogSync.cpp)
    // The Options dialog, then the inventory link restarted when its settings changed
    // and the device-sync state applied (the engine started with a full pass and waited
    // for, or stopped). True when saved.
    bool ShowSyncSettings(int page);
    // 5033: the device-sync state applied after another window's Options dialog.
    void SyncNow();
    // The engine as at start-up (no full pass, no wait) when device sync is on.
    void StartDeviceSync();
    void RestartDeviceSync();
    void SignalSyncDone();
    // The engine and the item sync stop before the window goes.
    void StopDeviceSync();
    // The item sync thread stopped, then started again when the business links.
    void RestartInventorySync();
    // Ends the inventory link's thread (a restore swaps the tree it reads); whether it ran.
    bool StopInventorySync();
    bool IsItemSyncRunning();
    void WakeItemSync();
    // The template chooser's pictures drawn in the background: started unless a run is
    // on; stopped (waited for) before a restore swaps the folder it reads.
    void StartTemplatePreviews();
    bool StopTemplatePreviews();
    // Test seam: the thread drawing the template pictures, whose done signal the tests
    // wait for around a restore.
    LTemplatePreviewThread* GetTemplatePreviews() const { return m_templatePreviews.get(); }
    // 5044 (stock changes queued) and 5045 (the link's settings changed elsewhere).
    bool HandleSyncCommand(int id);

    LAboutBox aboutBox;
    LHelpLinks helpLinks;
    LExplorerBar explorerBar;
    LBlockDiagramPanel homeDiagram;
    // Every block of both layouts (the panel owns them), to change their greyed state.
    std::vector<LBlockDiagramBlock*> diagramBlocks;
    // The maker's notices: shown in the info bar, their buttons routed back (810–813).
    struct PushHost : LPushNotificationHost {
        explicit PushHost(MainDialog& d) : d(d) {}
        MainDialog& d;
        void PostCommand(int command) override { d.PostCommand(command); }
        void ShowNotice(const char* body, const char* label1, int command1, const char* label2, int command2,
                        int closeCommand) override;
        // Installs the program when missing, then starts it.
        bool RunProgram(const char* key, const char*) override;
    };
    PushHost pushHost{*this};
    LPushNotificationClient pushClient;
    std::string pendingLaunchText;
    // Until the first window-ready has run its first-use check.
    bool firstReadyPending = true;
    // The quit comes with the session's end (log-out, restart, shut-down).
    bool sessionEnd = false;

    // Whether the command's window or routine exists (MainDialogWiring.cpp).
    bool IsHomeCommandAvailable(int command);

private:
    // Folders refused at the start were made private (the start's question, the web
    // access page's offer, or another program): what the start read from the business is
    // read again and the window shows it, as after a restart.
    static void FoldersLookedAt(void* self);
    void OnFoldersMadePrivate();
    void SetHomeTimer(int id, unsigned ms);
    // The commands of the window itself (not of the business tables).
    void RunOwnCommand(int id, int extraDetail);
    void ReleaseLinks();
    SingleInstanceListener* m_listener = nullptr;
    void (*m_closed)(void* context) = nullptr;
    void* m_closedContext = nullptr;
    bool m_agentRanAtClose = false;
    // The program's item in the status area: a click on it brings the status menu.
    void ShowStatusItem();
    // The quit of "終了（切にする）": the close asks nothing.
    bool m_quitWithoutQuestion = false;
    LCocoaStatusItem m_statusItem;
    struct Links;
    struct SyncParts;
    struct SyncPartsDelete {
        void operator()(SyncParts* parts) const;
    };
    SyncParts& Sync();
    std::unique_ptr<SyncParts, SyncPartsDelete> m_sync;
    std::unique_ptr<LProfile> m_profile;
    std::unique_ptr<Links> m_links;
    // After the business: it goes first, while the business it read from still stands.
    std::unique_ptr<LTemplatePreviewThread> m_templatePreviews;
};
