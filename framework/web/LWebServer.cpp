/*
 * Runs the engine's web server: settings decide whether and on which port it listens, and one
 * process-wide LWebServer carries out start, stop and restart. The free functions at the end
 * forward to that instance, whose Restart shuts the listener down and then goes through Start
 * again. Work outside the server is reached through hooks, and each one is tested for null before
 * the call, so an engine may install only some of them.
 */
#include "framework/web/LWebServer.h"

#include <cstring>

#include "framework/core/LStandardFolders.h"
#include "framework/web/LWebConnectionCaps.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebStaticFile.h"

namespace {

constexpr int kListenerPriority = 20;
const char kStartText[] = "Web サーバーを開始 (セキュリティで保護されていない)";
const char kStopText[] = "Web サーバーを停止 (セキュリティで保護されていない)";

}  // namespace

bool WebServerIsEnabled() { return LWebSettingsIsOn("WebServer", "Enabled"); }
bool WebServerIsPublic() { return LWebSettingsIsOn("WebServer", "PublicEnabled"); }

uint16_t WebServerGetPort() {
    int64_t port = LWebSettingsGetInt("WebServer", "Port", 0);
    // The range is checked on the 64-bit value before narrowing: 65537 cast directly would become
    // port 1, but here it gives the default.
    return port <= 0 || port > 65535 ? kWebDefaultPort : (uint16_t)port;
}

LWebServer::LWebServer() {}

LWebServer::~LWebServer() { listener.Shutdown(); }

void LWebServer::Start() {
    if (hooks.registerUrlTable) hooks.registerUrlTable();
    // The hook gates itself: with Internet access off it only removes a forwarding left.
    if (hooks.startAutoRouting) hooks.startAutoRouting();
    if (!WebServerIsEnabled()) return;
    // Stopped before the folders are checked, so a refusal cannot leave an earlier listener
    // serving them.
    listener.Stop();
    foldersRefused = hooks.refuseFolders && hooks.refuseFolders();
    if (foldersRefused) return;
    LWebLogFormat(kWebLogNormal, "%s", kStartText);
    // An override of 0 counts as set; only a negative one falls back to the setting.
    listener.port = portOverride >= 0 ? (uint16_t)portOverride : WebServerGetPort();
    listener.Start(kListenerPriority);
}

void LWebServer::StartEngine() {
    LWebLogFormat(kWebLogNormal, "サーバーエンジンを起動しています...");
    // Every connection costs descriptors: the cap on them follows this limit.
    LWebRaiseFileLimit();
    // Returning here also skips the URL table and auto-routing hooks, which Start would run before
    // its own check.
    if (!WebServerIsEnabled()) {
        LWebLogFormat(kWebLogNormal, "Webサーバーは無効に設定されているため、ページを配信しません（WebServer/Enabled）。");
        return;
    }
    LWebLogFormat(kWebLogNormal, "Webサーバーを起動しています...");
    Start();
}

void LWebServer::StopListenerAndConnections() { listener.Shutdown(); }

void LWebServer::StopEngine() {
    LWebLogFormat(kWebLogNormal, "サーバーエンジンを停止しています...");
    if (hooks.emailBoost) hooks.emailBoost();
    if (listener.IsRunning()) LWebLogFormat(kWebLogNormal, "%s", kStopText);
    StopListenerAndConnections();
    if (hooks.syncEngineStop) hooks.syncEngineStop();
    // Comes after the connections are shut down, so mail queued by the last requests can still be
    // sent.
    if (hooks.emailFlushAndStop) hooks.emailFlushAndStop();
}

void LWebServer::Restart() {
    if (listener.IsRunning()) LWebLogFormat(kWebLogNormal, "%s", kStopText);
    StopListenerAndConnections();
    if (hooks.syncEngineStop) hooks.syncEngineStop();
    // Read after the shutdown, so a restart with the setting off amounts to a stop.
    if (!WebServerIsEnabled()) return;
    LWebLogFormat(kWebLogNormal, "Web サーバーを再スタート");
    Start();
}

void LWebServer::OnRequest(int code, const void* data, size_t length) {
    if (code == kWebEngineRequestRestart) {
        Restart();
        return;
    }
    if (hooks.notify) hooks.notify(code, data, length);
}

LWebServer& LWebServerInstance() {
    // Initialised once even if threads race here; the object is never deleted, so its destructor
    // does not stop the listener at exit and StopEngine has to.
    static LWebServer* server = [] {
        LWebServer* made = new LWebServer();
        LStringShortTemplate<char> root;
        LSharedSubfolderPath("Web", root);
        memcpy(made->listener.webRoot, root.GetText(), strlen(root.GetText()) + 1);
        return made;
    }();
    return *server;
}

void StartServerEngine() { LWebServerInstance().StartEngine(); }
void StopServerEngine() { LWebServerInstance().StopEngine(); }
void ServerEngineOnRequest(int code, const void* data, size_t length) {
    LWebServerInstance().OnRequest(code, data, length);
}

void LWebRegisterFrameworkHandlers() { LWebRegisterHandler("_webscriptlxamapdownload", LWebSendLangFile, true); }
