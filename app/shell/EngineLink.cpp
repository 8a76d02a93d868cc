/*
 * Takes the proxy's startEngine callback away for one Connect, so that no engine is launched, and
 * then puts it back.
 */
#include "app/shell/EngineLink.h"

#include "framework/web/LEngineProxy.h"

bool ConnectEngineLink(LEngineProxy& proxy) {
    if (proxy.IsConnected()) return true;
    bool (*startEngine)() = proxy.startEngine;
    proxy.startEngine = nullptr;
    bool connected = proxy.Connect();
    proxy.startEngine = startEngine;
    return connected;
}
