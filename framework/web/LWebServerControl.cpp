#include "framework/web/LWebServerControl.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "framework/core/LLog.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/web/LEngineProxy.h"
#include "framework/web/LWebListener.h"
#include "framework/web/LWebServer.h"

namespace {

class ControlNotifyHandler : public LEngineNotifyHandler {
public:
    void OnEngineNotify(int code, const void*, size_t) override { WebServerOnEngineNotify(EngineProxyGetGlobal(), code); }
};

ControlNotifyHandler g_handler;
LEngineProxy* g_proxy = nullptr;
bool g_madeHere = false;
bool (*g_start)() = nullptr;
bool (*g_stop)() = nullptr;
int g_resultTimeoutMs = 20000;
int g_dataTimeoutMs = 10000;

LEngineProxy* EnsureProxy() {
    if (!g_proxy) {
        g_proxy = new LEngineProxy(&g_handler);
        g_proxy->resultTimeoutMs = g_resultTimeoutMs;
        g_proxy->dataTimeoutMs = g_dataTimeoutMs;
        g_madeHere = true;
    }
    if (!g_proxy->startEngine) g_proxy->startEngine = g_start;
    if (!g_proxy->stopEngine) g_proxy->stopEngine = g_stop;
    return g_proxy;
}

// Connects without the proxy's own start of the engine.
bool ConnectOnly(LEngineProxy* proxy) {
    bool (*start)() = proxy->startEngine;
    proxy->startEngine = nullptr;
    bool connected = proxy->Connect();
    proxy->startEngine = start;
    return connected;
}

void StoreEnabled(bool on) { LSettingsSetUserString("WebServer", "Enabled", on ? "1" : "0"); }

}  // namespace

void EngineProxySetGlobal(LEngineProxy* proxy) {
    if (g_madeHere && g_proxy && g_proxy != proxy) delete g_proxy;
    g_proxy = proxy;
    g_madeHere = false;
}

LEngineProxy* EngineProxyGetGlobal() { return g_proxy; }

void EngineProxySetStartStop(bool (*startEngine)(), bool (*stopEngine)()) {
    g_start = startEngine;
    g_stop = stopEngine;
    if (g_proxy) {
        g_proxy->startEngine = startEngine;
        g_proxy->stopEngine = stopEngine;
    }
}

void EngineProxySetReplyTimeouts(int resultMs, int dataMs) {
    g_resultTimeoutMs = resultMs;
    g_dataTimeoutMs = dataMs;
}

bool EngineProxyConnectGlobal(bool* opened) {
    LEngineProxy* proxy = EnsureProxy();
    *opened = false;
    if (proxy->IsConnected()) return true;
    if (!ConnectOnly(proxy)) return false;
    *opened = true;
    return true;
}

void EngineProxyCloseTemporary(bool opened) {
    if (!opened || !g_proxy) return;
    bool (*stop)() = g_proxy->stopEngine;
    g_proxy->stopEngine = nullptr;
    g_proxy->Disconnect();
    g_proxy->stopEngine = stop;
}

bool EngineQueryVersion(char* out) {
    out[0] = 0;
    if (!AgentIsRunning()) return false;
    bool opened = false;
    if (!EngineProxyConnectGlobal(&opened)) return false;
    char reply[260] = {};
    size_t length = 0;
    int result = g_proxy->SendRequestAndWait(kEngineCodeVersion, nullptr, 0, reply, sizeof reply - 1, &length);
    EngineProxyCloseTemporary(opened);
    if (result == 0) return false;
    reply[length < sizeof reply - 1 ? length : sizeof reply - 1] = 0;
    snprintf(out, 260, "%s", reply);
    return true;
}

bool AgentIsHealthy() {
    char version[260];
    if (!EngineQueryVersion(version) || strcmp(version, kEngineVersionText) != 0) return false;
    bool opened = false;
    if (!EngineProxyConnectGlobal(&opened)) return false;
    bool alive = g_proxy->SendRequestWithReply(kEngineCodeAlive, nullptr, 0) == 1;
    EngineProxyCloseTemporary(opened);
    return alive;
}

void WebServerSetEnabled(bool on) {
    StoreEnabled(on);
    LEngineProxy* proxy = g_proxy;
    if (!proxy) return;
    // On the main thread the link connects, starting the engine when it is not there.
    if (on) proxy->PostNotifyData(int(kEngineCodeConnect), nullptr, 0);
    if (!proxy->IsConnected()) ConnectOnly(proxy);
    // The engine relays this to every application, whose answer restarts the web
    // server: listening when on, stopped when off.
    if (proxy->IsConnected()) proxy->SendRequest(kEngineCodeSettingsChanged, nullptr, 0);
    // On the main thread the link disconnects and stops the engine.
    if (!on) proxy->PostNotifyData(int(kEngineCodeStop), nullptr, 0);
}

bool WebServerDisableIfEnabled() {
    if (WebServerIsEnabled()) WebServerSetEnabled(false);
    return true;
}

void WebServerApplyEnabledState() {
    if (AgentIsRunning()) {
        if (AgentIsHealthy()) return;
        // An engine of another version, or one that does not answer, cannot be told to
        // stop: it is switched off here and its agent removed.
        if (AgentIsRunning()) {
            WebServerDisableIfEnabled();
            AgentRemove();
        }
    }
    WebServerSetEnabled(WebServerIsEnabled());
}

bool WebServerStorePort(int port) {
    if (port <= 0 || port > 65535) return false;
    if (port == int(WebServerGetPort())) return false;
    char text[16];
    snprintf(text, sizeof text, "%d", port);
    LSettingsSetUserString("WebServer", "Port", text);
    if (!AgentIsRunning()) return true;
    bool opened = false;
    if (EngineProxyConnectGlobal(&opened)) g_proxy->SendRequest(kEngineCodeSettingsChanged, nullptr, 0);
    EngineProxyCloseTemporary(opened);
    return true;
}

void WebServerOnEngineNotify(LEngineProxy* proxy, int code) {
    if (code == int(kEngineCodeSettingsChanged) && proxy && proxy->IsConnected())
        proxy->SendRequest(kWebEngineRequestRestart, nullptr, 0);
}

namespace {

// A link of its own to the engine, for a request whose answer or notice is awaited
// without the main loop: it sees the listening notice on its receive thread and posts
// nothing to the main thread.
class ListeningProbe : public LEngineProxy {
public:
    ListeningProbe() : LEngineProxy(nullptr) {}
    void PostNotifyData(int code, const void*, size_t) override {
        if (code == kWebEngineMessageListening) listening.store(true);
    }
    std::atomic<bool> listening{false};
};

}  // namespace

int EngineWaitListening(LTaskMonitor& monitor, int timeoutMs) {
    ListeningProbe probe;
    if (!probe.Connect()) return 2;
    // A restart listens again, so the notice cannot have gone out before this link was there.
    probe.SendRequest(kWebEngineRequestRestart, nullptr, 0);
    int result = 2;
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        if (probe.listening.load()) {
            result = 0;
            break;
        }
        if (monitor.Sleep(50) || monitor.IsStopRequested()) {
            result = 1;
            break;
        }
    }
    probe.Disconnect();
    return result;
}

bool EngineAskToEnd(int timeoutMs) {
    ListeningProbe probe;
    probe.resultTimeoutMs = timeoutMs;
    if (!probe.Connect()) return false;
    bool ends = probe.SendRequestWithReply(kEngineCodeStop, nullptr, 0) == 1;
    probe.Disconnect();
    return ends;
}
