#include "framework/web/LAutoRouting.h"

#include <cstdio>

#include "framework/core/LPlainTaskMonitor.h"
#include "framework/net/Routing.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebServer.h"

namespace {

constexpr int kRoutingPriority = 4;

LAutoRoutingThread* g_thread = nullptr;

void StorePort(const char* section, const char* key, int port) {
    char text[16];
    snprintf(text, sizeof text, "%d", port);
    LWebSettingsSetText(section, key, text);
}

// The external port of the forwarding this program made; 0 when none.
int MappedPort() {
    if (!LWebSettingsIsOn("Routing", "UpdateuPNP")) return 0;
    return int(LWebSettingsGetInt("Routing", "MappedPort", 0));
}

}  // namespace

void WebServerRunAutoRouting(LTaskMonitor& monitor) {
    int port = WebServerGetPort();
    int publicPort = int(LWebSettingsGetInt("WebServer", "PublicPort", port));
    if (publicPort <= 0 || publicPort > 65535) publicPort = port;
    int mapped = MappedPort();
    // A forwarding of another public port would leave the router open for nothing.
    // The recheck then forwards the new port in its place.
    if (mapped && mapped != publicPort && RoutingRemoveMapping(monitor, mapped) == 0)
        LWebSettingsSetText("Routing", "UpdateuPNP", "1");
    int r;
    if (LWebSettingsIsOn("WebServer", "AutoRouting")) {
        r = RoutingRecheck(monitor, port, &publicPort);
    } else {
        r = RoutingTestWizard(monitor, port, &publicPort);
        if (r != 1) LWebSettingsSetText("WebServer", "AutoRouting", "1");
    }
    if (r == 1) return;
    StorePort("WebServer", "PublicPort", publicPort);
    if (LWebSettingsIsOn("Routing", "UpdateuPNP")) StorePort("Routing", "MappedPort", publicPort);
}

void LAutoRoutingThread::Run() { WebServerRunAutoRouting(*this); }

void WebServerStartAutoRouting() {
    WebServerStopAutoRouting();
    if (!WebServerIsEnabled() || !WebServerIsPublic()) {
        // Local access alone never keeps a forwarding this program made.
        int mapped = MappedPort();
        if (mapped) {
            LPlainTaskMonitor monitor;
            RoutingRemoveMapping(monitor, mapped);
        }
        return;
    }
    g_thread = new LAutoRoutingThread();
    g_thread->Start(kRoutingPriority);
}

void WebServerStopAutoRouting() {
    if (!g_thread) return;
    g_thread->Stop();
    delete g_thread;
    g_thread = nullptr;
}
