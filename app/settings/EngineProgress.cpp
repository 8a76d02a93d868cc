#include "app/settings/EngineProgress.h"

#include <cstdio>
#include <cstring>

#include "app/install/AgentChecks.h"
#include "app/settings/BusinessFoldersOffer.h"
#include "app/settings/WebAccessOptionsPage.h"
#include "framework/core/LLog.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/web/LEngineProxy.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebServerControl.h"

namespace {

constexpr char kStartFailedHeading[] = "Webサーバーを開始できませんでした";
constexpr char kStopFailedHeading[] = "Webサーバーを停止できませんでした";

LViewHandle g_owner = 0;
EngineFailureShower g_shower = nullptr;
LTaskMonitor* g_monitor = nullptr;
int g_listenTimeoutMs = 20000;
char g_startFailure[512];

// Without a window the waits still let posted work and timers of the main loop run.
class MainLoopMonitor : public LPlainTaskMonitor {
public:
    bool Sleep(unsigned ms) override {
        unsigned step = ms < 20 ? ms : 20;
        for (unsigned slept = 0; slept < ms; slept += step) {
            while (LMainLoopIsMainThread() && LMainLoopIterate(false)) {
            }
            LSleepMs(step);
        }
        return false;
    }
};

class WorkProgress : public LProgressTask {
public:
    WorkProgress(const char* title, EngineProgressWork work) : LProgressTask(title), m_work(work) {}
    int Run() override {
        BeginIndeterminateProgress();
        return m_work(*this);
    }

private:
    EngineProgressWork m_work;
};

void ShowFailure(const char* heading, const char* detail) {
    if (g_shower) {
        g_shower(heading, detail);
        return;
    }
    LLogFormatError("%s: %s", heading, detail);
    if (g_owner) LMessageBoxOK(g_owner, detail, heading);
}

// The agent's start, then, with the web server switched on, its listening notice.
int StartWork(LTaskMonitor& monitor) {
    g_startFailure[0] = 0;
    int result = AgentStart(monitor);
    if (result == 2) snprintf(g_startFailure, sizeof g_startFailure, "%s", AgentLastFailure());
    if (result != 0 || !WebServerIsEnabled()) return result;
    monitor.SetStatusText("Webサーバーを開始中...", 0);
    result = EngineWaitListening(monitor, g_listenTimeoutMs);
    if (result == 2)
        snprintf(g_startFailure, sizeof g_startFailure, "ポート%dは他のプログラムが使っている可能性があります。",
                 int(WebServerGetPort()));
    return result;
}

int StopWork(LTaskMonitor& monitor) { return AgentStop(monitor); }

}  // namespace

void EngineProgressSetOwner(LViewHandle owner) { g_owner = owner; }
LViewHandle EngineProgressGetOwner() { return g_owner; }
void EngineProgressSetFailureShower(EngineFailureShower shower) { g_shower = shower; }
void EngineProgressSetListenTimeout(int ms) { g_listenTimeoutMs = ms; }
void EngineProgressSetMonitor(LTaskMonitor* monitor) { g_monitor = monitor; }

int EngineProgressRun(const char* title, EngineProgressWork work) {
    if (g_monitor) return work(*g_monitor);
    if (g_owner && LMainLoopIsMainThread()) {
        WorkProgress progress(title, work);
        if (progress.Begin(g_owner)) {
            int result = progress.Run();
            progress.End();
            return result;
        }
    }
    MainLoopMonitor monitor;
    return work(monitor);
}

int EngineProgressRunOver(LViewHandle owner, const char* title, EngineProgressWork work) {
    LViewHandle previous = g_owner;
    g_owner = owner;
    int result = EngineProgressRun(title, work);
    g_owner = previous;
    return result;
}

bool EngineStartWithProgress() {
    if (AgentIsRunning()) return false;
    bool opened = false;
    // The link exists from here on (D6: the registered one when there is one).
    EngineProxyConnectGlobal(&opened);
    EngineProxyCloseTemporary(opened);
    int result = EngineProgressRun("Webサーバーを開始中。", StartWork);
    // A failed start stays a failure: trying again here would report an engine that
    // never answered, or a server that never listened, as started.
    bool folderRefused = false;
    if (result == 2) {
        // An engine does not start over a folder another user could change: it says so
        // in its log, and the user hears it here, with the folder and the way out.
        LStringLongTemplate<char> refused, folder;
        BusinessFoldersWebLines(refused, folder);
        folderRefused = refused.GetLength() > 0;
        if (folderRefused)
            refused.AppendFormat("\n%s\n\n%s", folder.GetText(), kRecordRefusedFolderRemedy);
        ShowFailure(kStartFailedHeading, refused.GetLength() ? refused.GetText()
                                         : g_startFailure[0]  ? g_startFailure
                                                              : AgentLastFailure());
    }
    // The switch says what runs: a web server that could not start is off, in the
    // settings and on the open web access page, so the next start does not try again.
    // Not so for a folder refused: the user's choice stands, and making the folder
    // private starts the engine again (a later start tries, and says why, again).
    if (result == 2 && !folderRefused && WebServerIsEnabled()) {
        WebServerDisableIfEnabled();
        if (WebAccessOptionsPage* page = WebAccessOptionsPage::Current()) page->ShowWebServerState();
    }
    return result == 0;
}

bool EngineStopWithProgress() {
    if (!AgentIsRunning()) return false;
    bool endedItself = false;
    if (EngineProxyGetGlobal()) {
        bool opened = false;
        if (EngineProxyConnectGlobal(&opened))
            endedItself = EngineProxyGetGlobal()->SendRequestWithReply(kEngineCodeStop, nullptr, 0) == 1;
        EngineProxyCloseTemporary(opened);
    }
    // Also an engine that ends itself is waited for, so that its port and pipe are free
    // when this returns.
    int result = EngineProgressRun("Webサーバーを停止中。", StopWork);
    if (endedItself) return true;
    if (result == 2) ShowFailure(kStopFailedHeading, AgentLastFailure());
    if (result != 0) return false;
    WebServerDisableIfEnabled();
    return true;
}

bool WebServerStopWithProgress() {
    if (!AgentIsRunning()) return WebServerDisableIfEnabled();
    int result = EngineProgressRun("Webサーバーを停止中。", StopWork);
    if (result == 2) ShowFailure(kStopFailedHeading, AgentLastFailure());
    if (result != 0) return false;
    WebServerDisableIfEnabled();
    return true;
}

void EngineProgressInstall() {
    EngineProxySetStartStop(EngineStartWithProgress, EngineStopWithProgress);
    AgentChecksSetWebServerDisabler(WebServerDisableIfEnabled);
}
