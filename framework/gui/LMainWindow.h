#pragma once
// The application's main window: a keyboard-aware dialog with a toolbar, a status bar,
// edge-resize rules and an info bar, the in-window menu bar with the application menu,
// and the orderly close that ends the program. The application object derives from it
// and fills the hooks. The pasteboard watcher and the banners report here. Main thread.
#include <cstddef>
#include <cstdint>

#include "framework/gui/LInfoBar.h"
#include "framework/gui/LKeyDialog.h"
#include "framework/gui/LKeyEventMonitor.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LResizable.h"
#include "framework/gui/LStatusBar.h"
#include "framework/gui/LToolBar.h"

class LMainWindow;

// Shows the main window's banners; the back-end supplies it. When the window goes, the
// notifier is told (MainWindowGone) and then frees itself once its banner is gone.
class LMainWindowNotifier {
public:
    virtual void Send(const char* text, const char* title, const char* subtitle, int timeoutSeconds) = 0;
    virtual void MainWindowGone() = 0;

protected:
    virtual ~LMainWindowNotifier() = default;
};
using LMainWindowNotifierFactory = LMainWindowNotifier* (*)(LMainWindow* window);

// Commands of the main window besides the standard four-character ones.
constexpr int kCommandProcessLaunchArguments = 3332;
constexpr int kCommandHelpIndex = 9020;
constexpr int kCommandQuitContinues = LFourCharCode("QtNc");
constexpr int kCommandAbout = LFourCharCode("abou");
constexpr int kCommandHideApplication = LFourCharCode("hide");
constexpr int kCommandMaximize = LFourCharCode("maxi");
constexpr int kCommandMinimize = LFourCharCode("mini");
constexpr int kCommandMinimizeAll = LFourCharCode("mina");
constexpr int kCommandPreferences = LFourCharCode("pref");
constexpr int kCommandQuit = LFourCharCode("quit");

// The menu titles of command 9500.
constexpr const char* kToolBarHideTitle = "ツールバー隠す";
constexpr const char* kToolBarShowTitle = "ツールバー表示";

class LMainWindow : public LKeyDialog, public LToolBar, public LStatusBar, public LResizable {
public:
    LMainWindow();
    ~LMainWindow() override;

    using LWindow::Show;
    using LWindow::IsVisible;

    // Called by the pasteboard watcher and the banners; empty here.
    virtual void OnPasteboardChanged() {}
    virtual void OnNotificationClicked() {}
    virtual void OnNotificationDismissed() {}

    // A banner (text, title) that goes after timeoutSeconds; the previous one goes at once.
    void ShowNotification(const char* text, const char* title, int timeoutSeconds);
    void SendUserNotification(const char* text, const char* title, int timeoutSeconds) {
        ShowNotification(text, title, timeoutSeconds);
    }

    // The back-end's notifier; every main window made after this gets one.
    static void SetNotifierFactory(LMainWindowNotifierFactory factory);
    // The one main window of the process (null before it is made and after it has gone).
    static LMainWindow* GetCurrent();

    // --- the window's life
    // Makes the native window (screenWidth x screenHeight pixels, titled, closable,
    // miniaturizable and resizable), titles it, builds the application menu, the status
    // bar and the info bar, posts command 3332, sets the minimum of 85 x 33 character
    // cells, restores the placement under "MainWindow" (100 x 40 cells by default), runs
    // OnInit, stores Settings/FirstRun, attaches the keyboard handler and fits the window
    // to its screen. False when the window could not be made.
    bool CreateMainWindow(int screenWidth, int screenHeight);
    // The quit request: false while another window that the quit may not end is modal
    // (LWindow::EndsWithQuit), or when OnCancel refuses.
    virtual bool RequestQuit();
    // The orderly close: stores the toolbar's state, and with a modal window open ends
    // that window first ('not!') and comes back through 'QtNc'.
    void Close() override;
    // Ends the About box, hides the window, saves its placement under "MainWindow" and
    // tears the native window down; then AfterTeardown.
    void TeardownAtClose();
    // The window that runs modally over the main window (null when none).
    LWindow* GetOtherModalWindow();

    // --- hooks of the application object
    virtual void ShowPreferences() {}
    virtual void RunAboutBox() {}
    // Ends the About box when it is open.
    virtual void EndAboutBox() {}
    // The share commands; false when the command is not one.
    virtual bool HandleShareCommand(int command) { return false; }
    virtual void ProcessLaunchArguments() {}
    // Between the modal check of the close and the teardown (web server, agent).
    virtual void BeforeTeardown() {}
    // After the native window has gone (exit bookkeeping, listener, markers).
    virtual void AfterTeardown() {}

    // --- layout and placement
    LResizable* GetResizablePart() override { return this; }
    // Toolbar inset at the top, status bar at the bottom, the info bar's strip, then the
    // layout in what remains.
    void OnResize(int clientWidth, int clientHeight) override;
    // section/Maximized, X, Y, Width and Height in pixels ("%d").
    void SavePlacement(const char* section) override;
    void OnCommand(int id, int extraDetail) override;

    // --- title and menus
    // "Orvanta", or "Orvanta - <file part>" for a path.
    void UpdateTitle(const char* path);
    // Test seam: the tests read the window's title text through it.
    const char* GetTitleText() const { return m_title; }
    // The in-window menu bar with the application menu "Orvanta" first.
    void CreateApplicationMenu();
    // The application object's menus from a template table (each submenu start consumes
    // its entries), then the Window and Help menus and the close item of the File menu.
    void BuildMenuBar(const LMenuTemplateEntry* table, int count, const LKeyToCommandMap* shortcuts,
                      size_t shortcutCount);
    // Help-menu items from command 9021 on for every non-empty title.
    void AddHelpLinks(const char* const* titles, int count);
    // Test seam: the tests reach the main window's menu bar through it.
    LPopupMenu& GetMenuBar() { return m_menuBar; }
    // Shows or hides the toolbar (ToolBarState follows) and retitles command 9500.
    void ToggleToolBar();
    void UpdateToolBarMenuTitle();
    // 'maxi': a miniaturized window comes back, a hidden one comes to the front, any
    // other is zoomed.
    void MaximizeCommand();
    // De-miniaturizes and raises the window.
    void BringToFront();

    // --- the menu bar's items by command
    void MenuEnableItem(int command, bool enable);
    // Interface: whether a menu bar item is enabled.
    bool MenuIsItemEnabled(int command);
    void MenuSetItemTitle(int command, const char* title);

    LInfoBar<LMainWindow> infoBar;
    // The running quit was caused by the session ending (log-out, restart, shut-down).
    bool systemExit = false;
    // Set at a session's end: the exit bookkeeping then shows nothing.
    bool skipUsagePrompts = false;
    // Seconds since 1970 when the window object was made.
    int64_t startTime = 0;
    // Test seam: the tests read the last key and its modifiers through it.
    // The last key the key monitor saw pressed (only its modifiers once released).
    uint32_t GetLastKey() const { return m_keyMonitor.lastKey; }

private:
    // Shortcuts typed in a text field reach the window's keyboard handling first.
    struct KeyMonitor : LKeyEventMonitor {
        explicit KeyMonitor(LMainWindow* owner) : owner(owner) {}
        bool OnMonitoredKey(const LKey& key, bool down, bool repeat) override;
        LMainWindow* owner;
        uint32_t lastKey = 0;
    };
    KeyMonitor m_keyMonitor{this};
    LMainWindowNotifier* m_notifier = nullptr;
    LPopupMenu m_menuBar;
    char m_title[300] = "";
    bool m_closing = false;
};

// Test seam: the tests list the images the menus name through it.
// Calls visit with every image id of the menus the main window builds itself (the Help
// menu's web links), so that a check can make sure each picture ships.
void LMainWindowVisitMenuImages(void (*visit)(int imageId, void* context), void* context);
