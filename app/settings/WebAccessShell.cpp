/*
 * Decides for the main window when the engine's agent is installed, removed or left alone, and
 * what must be in place before the start page opens. OpenWebAccess asks its questions through the
 * host and ends by setting a timer; when that fires, WebAccessOnOpenStartPageTimer checks the
 * engine and opens the page. Engine notifications are sorted here and passed on to the server
 * control or the routing message. The status menu is built from one fixed table.
 */
#include "app/settings/WebAccessShell.h"

#include <cstdio>
#include <cstring>

#include "app/settings/WebRouting.h"
#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LEngineProxy.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebServerControl.h"

namespace {

// The enumerator binds the first record if there is one, so a single look answers the question
// without a walk through the table.
bool HasAccount() {
    LRecordTable table;
    WebAccountsOpenTable(table);
    LRecord record;
    LRecordEnumerator records(table, record);
    return record.IsBound();
}

void MarkSetUp() { LSettingsSetUserString("WebAccess", "SetUp", "1"); }

}  // namespace

// Order matters: an unsuitable agent is removed before the installation check, and the switch is
// applied last. Either callback may be null; without markerExists the marker counts as absent.
void WebAccessStartUpAgentSteps(bool firstRun, bool (*createMarker)(), bool (*markerExists)()) {
    if (firstRun) {
        if (createMarker) createMarker();
        if (AgentIsRunning()) AgentRemove();
    }
    if (AgentIsRunning()) {
        char version[260];
        // Another version's engine, or one that does not answer, is not ours to talk to.
        if (!EngineQueryVersion(version) || strcmp(version, kEngineVersionText) != 0) AgentRemove();
    }
    if (!AgentIsInstalled()) AgentInstall();
    // A marker made above on the first run also ends the steps here, once markerExists sees it.
    if ((markerExists && markerExists()) || AgentIsRunning()) return;
    WebServerApplyEnabledState();
}

void WebAccessOnApplyStateTimer() {
    bool on = WebServerIsEnabled();
    // An engine that already runs as the switch says is left alone: telling it that the
    // settings changed would stop and start its web server for nothing.
    if (on == AgentIsRunning()) return;
    WebServerSetEnabled(on);
}

// Without a link to the engine the request is dropped, not kept for later.
void WebAccessRestartWebServer(LEngineProxy* proxy) {
    if (proxy) proxy->SendRequest(kEngineCodeRestartWebServer, nullptr, 0);
}

bool WebAccessOnEngineNotify(LEngineProxy* proxy, int code, LViewHandle owner) {
    if (code == int(kEngineCodeSettingsChanged) || code == int(kEngineCodeListening)) {
        WebServerOnEngineNotify(proxy, code);
        return true;
    }
    if (code == int(kEngineCodeRoutingDone)) {
        ShowMessageWithKbLink(owner);
        return true;
    }
    return false;
}

void ShowMessageWithKbLink(LViewHandle owner) { ShowRoutingProblem(owner, false); }

// Each step is a condition for the next: the server on, at least one account, then the page.
// Declining a question stops here but does not undo what was accepted before it.
void OpenWebAccess(WebAccessCommandHost& host) {
    if (!WebServerIsEnabled()) {
        if (!host.Ask("Webアクセス機能が無効になっています。インターネットやネットワーク上で Orvanta "
                      "請求書作成ソフトにアクセスできるよう今すぐ変更しますか？",
                      "Webアクセス", "オンにする", "いいえ"))
            return;
        MarkSetUp();
        host.UpdateExplorerBarStates();
        WebServerSetEnabled(true);
        // The restart is due after 500 ms and the page after 1500 ms, so with an account already
        // there the server has about a second in between.
        host.SetTimer(kWebAccessTimerRestartServer, kWebAccessRestartDelayMs);
    }
    if (!HasAccount()) {
        if (!host.Ask("一つ以上のWebアカウントが必要です。今すぐ作成しますか？", "Webアクセス", "作成", "いいえ"))
            return;
        MarkSetUp();
        host.UpdateExplorerBarStates();
        // Ending the dialog with OK does not prove that an account was made, so the table is asked
        // again.
        if (!host.OpenOptionsDialog(kWebAccessOptionsPageIndex) || !HasAccount()) return;
    }
    host.CountUse("webused");
    host.SetTimer(kWebAccessTimerOpenStartPage, kWebAccessOpenDelayMs);
}

// The buffer must hold 260 characters. The loopback address reaches this machine's server whatever
// its local or public address is.
void WebAccessStartPageUrl(char* out260) { snprintf(out260, 260, "http://127.0.0.1:%d/%s", int(WebServerGetPort()), ""); }

bool WebAccessOnOpenStartPageTimer(bool (*open)(const char* url), void (*showFailure)(const char* text)) {
    // A page that cannot load is no help: say why instead of opening it.
    if (!AgentIsHealthy()) {
        const char* why = AgentLastFailure();
        // The same text goes to the log and to the callback; a reason too long for the buffer is
        // cut.
        char text[600];
        snprintf(text, sizeof text, "Webサーバーが応答しません。%s", why);
        LLogFormatError("%s", text);
        if (showFailure) showFailure(text);
        return false;
    }
    char url[260];
    WebAccessStartPageUrl(url);
    return open && open(url);
}

// The table is static, so the pointer stays valid after the return. Its order is the order of the
// menu, and kTrayMenuItemCount must match its rows.
const WebAccessMenuItem* TrayMenuItems() {
    static const WebAccessMenuItem items[kTrayMenuItemCount] = {
        {1601, "Orvanta 請求書作成ソフトを起動 (&O)", true},
        {0, "", false},
        {kCommandTrayHide, "終了 (トレイにしまう)", false},
        {kCommandTrayQuit, "終了（切にする）", false},
    };
    return items;
}

bool BuildTrayMenu(LPopupMenu& menu, LWindow* owner) {
    if (!menu.Create(owner, "")) return false;
    const WebAccessMenuItem* items = TrayMenuItems();
    for (int i = 0; i < kTrayMenuItemCount; i++) {
        if (items[i].command == 0) {
            menu.AddSeparator();
            continue;
        }
        menu.AddItem(items[i].command, items[i].title);
        if (items[i].checked) menu.CheckItem(items[i].command, true);
    }
    return true;
}

// The menu is a local object, which works because the call returns only once the menu has closed.
void ShowTrayMenu(LWindow* owner) {
    LPopupMenu menu;
    if (!owner || !BuildTrayMenu(menu, owner)) return;
    owner->Show(true);
    LPopupMenu::PopupAtMouse(owner, &menu, false);
}
