#pragma once
// What the main window calls for web access: its start-up steps for the engine's
// agent, its timers and engine notifications, the web access command and the status
// menu. The main window owns the timers, the engine link and the windows; these
// functions hold the decisions. Main thread.
#include "framework/gui/LWindow.h"

class LEngineProxy;

// Timer ids and waits of the main window used here.
constexpr int kWebAccessTimerApplyState = 2;
constexpr int kWebAccessTimerRestartServer = 9;
constexpr int kWebAccessTimerOpenStartPage = 12;
constexpr int kWebAccessRestartDelayMs = 500;
constexpr int kWebAccessOpenDelayMs = 1500;
// The inter-window message: web access settings changed elsewhere.
constexpr int kWebAccessSettingsChangedMessage = 30;
constexpr int kWebAccessCommand = 1413;
constexpr int kWebAccessOptionsPageIndex = 19;

// The start-up's agent steps, after the update check. firstRun: the service-disabled
// marker is made (createMarker) and a running agent removed. An agent of another
// version, or one that does not answer, is removed; the agent is installed when it is
// not this program. Unless the marker exists (markerExists) or an agent runs, the stored
// switch is applied (WebServerApplyEnabledState).
void WebAccessStartUpAgentSteps(bool firstRun, bool (*createMarker)(), bool (*markerExists)());

// Timer 2: the stored switch applied again.
void WebAccessOnApplyStateTimer();
// Timer 9 (and 0x1000005): the engine's web server restarted (request 1 on the link).
void WebAccessRestartWebServer(LEngineProxy* proxy);
// The main window's engine notifications of web access: 0x1000005 restarts the web
// server, 0x100000C shows a pending routing error over owner. True when handled.
bool WebAccessOnEngineNotify(LEngineProxy* proxy, int code, LViewHandle owner);
// A pending routing error, once: its text with "詳細情報" (the article) and "続行".
void ShowMessageWithKbLink(LViewHandle owner);

// What the web access command needs of the main window.
struct WebAccessCommandHost {
    virtual ~WebAccessCommandHost() = default;
    // A question over the main window; true for the first button.
    virtual bool Ask(const char* text, const char* caption, const char* yes, const char* no) = 0;
    virtual void SetTimer(int id, int ms) = 0;
    virtual void UpdateExplorerBarStates() = 0;
    // The Options dialog on the given page; true when it ended with OK.
    virtual bool OpenOptionsDialog(int page) = 0;
    // Counts a use ("webused").
    virtual void CountUse(const char* name) = 0;
};
// Command 1413.
void OpenWebAccess(WebAccessCommandHost& host);
// "http://127.0.0.1:%d/" with the stored port.
void WebAccessStartPageUrl(char* out260);
// Timer 12: opens the start page when the engine is healthy; otherwise shows why not
// (showFailure) and opens nothing.
bool WebAccessOnOpenStartPageTimer(bool (*open)(const char* url), void (*showFailure)(const char* text));

// The status menu (no status item on GTK 3: the main window's status bar opens it on a
// right click): 1601 checked, a separator, 802, 801.
// The status menu's two ends: into the background, and the program's quit.
constexpr int kCommandTrayHide = 802;
constexpr int kCommandTrayQuit = 801;
struct WebAccessMenuItem {
    int command;  // 0: a separator
    const char* title;
    bool checked;
};
constexpr int kTrayMenuItemCount = 4;
const WebAccessMenuItem* TrayMenuItems();
// Brings owner forward and shows the status menu at the mouse (its commands go to
// owner); returns once it has closed.
void ShowTrayMenu(LWindow* owner);
// The same menu, built only (tests read it back).
class LPopupMenu;
bool BuildTrayMenu(LPopupMenu& menu, LWindow* owner);
