#pragma once
// The application object: the main window of the windowed program. It receives the
// launch arguments and second instances' command lines, answers the application events
// and runs the start-up and the orderly quit around the framework main window. The
// windows and the business data that fill it are added by later steps through the
// start-up hook. Main thread.
#include <memory>
#include <string>

#include "app/desktop/LAboutBox.h"
#include "app/shell/LaunchHandoff.h"
#include "app/shell/WebLinks.h"
#include "framework/gui/LMainWindow.h"

class SingleInstanceListener;
class MainDialog;
class LProfile;

// What the main window hands to parts of the program that are not built yet, and what
// tests watch. Every default says what is missing and does nothing.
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
};
MainDialogSeams& MainDialogSeamsCurrent();
void MainDialogSeamsReset();

// A preference flag: set when present, not empty and not "0".
bool MainDialogPreferenceIsSet(const char* section, const char* key);

// Brings the main window (restored when iconified) and the program to the front.
void BringApplicationToFront();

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
    // The usage prompts, then the window hides (the program stays in the background).
    void HideToBackground();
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
    // The record-list entries of the explorer bar (none until it exists).
    void UpdateListItemStates();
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
    LProfile* GetProfile() { return m_profile.get(); }
    // The Options dialog on that page; after "保存" the settings count as seen and the
    // company caption follows. True when saved.
    bool ShowOptions(int page);

    LAboutBox aboutBox;
    LHelpLinks helpLinks;
    std::string pendingLaunchText;
    // Until the first window-ready has run its first-use check.
    bool firstReadyPending = true;
    // The quit comes with the session's end (log-out, restart, shut-down).
    bool sessionEnd = false;

private:
    // The commands of the window itself (not of the business tables).
    void RunOwnCommand(int id, int extraDetail);
    void ReleaseLinks();
    SingleInstanceListener* m_listener = nullptr;
    void (*m_closed)(void* context) = nullptr;
    void* m_closedContext = nullptr;
    bool m_agentRanAtClose = false;
    struct Links;
    std::unique_ptr<LProfile> m_profile;
    std::unique_ptr<Links> m_links;
};
