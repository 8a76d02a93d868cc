#pragma once
// The web server's listening thread: accepts browser connections on the configured
// port, refuses an address that connects too often, and starts one LWebConnection
// thread per accepted connection, or hands it to one whose connection ended (parked).
// While a parked thread waits on the socket, that thread accepts for itself and this
// one only waits for its stop. It owns those threads. The hooks run on its thread,
// Admit on whichever accepted; Shutdown from any thread.
#include <atomic>
#include <cstdint>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/net/LTCPListener.h"
#include "framework/web/LWebConnection.h"
#include "framework/web/LWebConnectionCaps.h"
#include "framework/web/LWebPeer.h"

constexpr uint16_t kWebDefaultPort = 1096;
constexpr int kWebConnectionPriority = 20;
// How long stopping the server waits for connection threads: the engine must end well
// within the ten seconds a system stop allows before it kills.
constexpr unsigned kWebShutdownWaitMs = 7000;
// The engine message that tells the applications the web server listens.
constexpr int kWebEngineMessageListening = 0x1000013;

class LWebListener : public LTCPListener {
public:
    LWebListener();
    ~LWebListener() override;

    // Stops the listener and waits for it, signals every connection, then waits for the
    // connection threads at most shutdownWaitMs and deletes them. False when some are
    // still running then (a handler that does not look at its stop request): they stay
    // listed, and the caller ends the process; every record save is a rename, so no
    // record is left torn.
    bool Shutdown();
    // True once a Shutdown gave up waiting.
    std::atomic<bool> stuck{false};
    unsigned shutdownWaitMs = kWebShutdownWaitMs;

    char webRoot[kShortTextSize];
    char peerText[kWebPeerTextSize] = {};
    std::atomic<bool> bindFailed{false};
    LDetachedThreadList connections;
    LWebParkedConnections parked;
    LWebConnectionTimeouts timeouts;
    // The caps on open connections; tests set them, otherwise each start derives them
    // from the open-file limit.
    LWebConnectionCaps caps;
    size_t maxConnections = 0;
    size_t maxConnectionsPerAddress = 0;

    // Sheds the connection idle longest, else (with heads) the one whose head has been
    // arriving longest; never one being served. With from: only connections of that
    // client. False when there is none.
    bool ShedOldest(const LWebPeer* from = nullptr, bool heads = true);

private:
    // The checks every accepted connection passes (rate, caps, making room), whichever
    // thread accepted it; false when it was refused and closed. sessionOnly: admitted
    // over the rate limit, to be served only with a session (LWebConnection::sessionOnly).
    bool Admit(int* holder, const LWebPeer& peer, bool* sessionOnly);

protected:
    void OnAccept(int* holder) override;
    void OnSocketOpen(int fd) override { parked.SetSocket(fd); }
    void OnClosing(int) override { parked.SetSocket(-1); }
    bool WatchesSocket() override { return parked.ListenerWatches(); }
    int WatchWakeFd() override { return parked.WakeFd(); }
    void OnBindFailed() override;
    void OnBound() override;
    void OnListening() override;
};
