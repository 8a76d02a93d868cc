#pragma once
// The web server's listening thread: accepts browser connections on the configured
// port, refuses an address that connects too often, and starts one LWebConnection
// thread per accepted connection. It owns those threads. The hooks run on its thread;
// Shutdown from any thread.
#include <atomic>
#include <cstdint>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/net/LTCPListener.h"
#include "framework/web/LWebConnection.h"
#include "framework/web/LWebConnectionCaps.h"

constexpr uint16_t kWebDefaultPort = 1096;
constexpr int kWebConnectionPriority = 20;
// The engine message that tells the applications the web server listens.
constexpr int kWebEngineMessageListening = 0x1000013;

class LWebListener : public LTCPListener {
public:
    LWebListener();
    ~LWebListener() override;

    // Signals every connection, stops the listener and waits for it, then stops, waits
    // for and deletes every connection thread.
    void Shutdown();
    size_t ConnectionCount() { return connections.Count(); }

    char webRoot[kShortTextSize];
    char peerText[16] = {};
    std::atomic<bool> bindFailed{false};
    LDetachedThreadList connections;
    LWebConnectionTimeouts timeouts;
    // The caps on open connections; tests set them, otherwise each start derives them
    // from the open-file limit.
    LWebConnectionCaps caps;
    size_t maxConnections = 0;
    size_t maxConnectionsPerAddress = 0;

protected:
    void OnAccept(int* holder) override;
    void OnBindFailed() override;
    void OnListening() override;
};
