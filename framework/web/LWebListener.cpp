#include "framework/web/LWebListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/web/LWebHost.h"
#include "framework/web/LWebRateTable.h"

LWebListener::LWebListener() { webRoot[0] = 0; }

LWebListener::~LWebListener() {
    // Threads that did not stop still use this object: it must outlive them.
    if (!Shutdown()) connections.StopAll();
}

bool LWebListener::Shutdown() {
    connections.SignalStopAll();
    Stop();
    for (unsigned waited = 0; connections.Count() > 0 && waited < shutdownWaitMs; waited += 10) usleep(10000);
    if (connections.Count() > 0) {
        stuck = true;
        LWebLogFormat(kWebLogError, "Web サーバーの接続%d件が停止しませんでした。", int(connections.Count()));
        return false;
    }
    connections.StopAll();
    return true;
}

void LWebListener::OnAccept(int* holder) {
    uint32_t address = peerAddress.sin_addr.s_addr;
    LWebFormatAddress(address, peerText);
    if (LWebRateLimitCheck(LWebConnectionTable(), address, kWebConnectionShortLimit, kWebConnectionLongLimit)) {
        LWebTraceThrottled(kWebTraceRateLimit, "IPRateLimit: connection",
                           "IPRateLimit: HTTP接続が制限を超えました。IPをブロック %s", peerText);
        close(*holder);
        *holder = -1;
        return;
    }
    // Closed before it costs a thread: a client holding many slow connections must not
    // take the descriptors every other client needs.
    if (!caps.TryAdd(address)) {
        LWebTraceThrottled(kWebTraceRateLimit, "IPRateLimit: open connections",
                           "IPRateLimit: 同時接続数が制限を超えました。接続を拒否 %s", peerText);
        close(*holder);
        *holder = -1;
        return;
    }
    // Replies are written in several pieces; none should wait for the client's
    // delayed acknowledgement of the one before.
    int on = 1;
    setsockopt(*holder, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    LWebConnection* connection = new LWebConnection(address, webRoot, timeouts);
    connection->caps = &caps;
    connection->socket.Adopt(holder);
    connections.Add(connection);
    // On failure the thread is off the list again and is ours to delete.
    if (connection->Start(&connections, kWebConnectionPriority) != 0) delete connection;
}

void LWebListener::OnBindFailed() {
    LWebLogFormat(kWebLogError, "Web サーバーはTCP/IPポートにバインドできませんでした。");
    bindFailed = true;
    LWebLogFormat(kWebLogError, "ポート%dは他のプログラムが使っている可能性があります。", (int)port);
}

void LWebListener::OnListening() {
    caps.SetLimits(maxConnections, maxConnectionsPerAddress);
    bindFailed = false;
    LWebSendToEngine(kWebEngineMessageListening);
}
