#include "framework/web/LWebListener.h"

#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/web/LWebHeapKeep.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebPeer.h"
#include "framework/web/LWebRateTable.h"

namespace {

// How many of the clients holding most connections are asked to give one up.
constexpr size_t kShedCandidates = 4;

// Whether the client may still send on the accepted connection: a flood that resets or
// closes its connections at once leaves nothing to read a session from.
bool StillOpen(int fd) {
    char byte;
    ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
}

}  // namespace

LWebListener::LWebListener() {
    webRoot[0] = 0;
    LWebHeapSetUp();
    parked.admit = [this](LWebConnection* connection, int* holder, const struct sockaddr_in& from) {
        bool sessionOnly = false;
        LWebPeer peer = LWebPeerOf(*holder, from);
        if (!Admit(holder, peer, &sessionOnly)) return false;
        LWebParkedConnections::Prepare(connection, peer, holder, webRoot, timeouts, sessionOnly);
        return true;
    };
}

LWebListener::~LWebListener() {
    // Threads that did not stop still use this object: it must outlive them.
    if (!Shutdown()) connections.StopAll();
}

bool LWebListener::Shutdown() {
    parked.Stop();
    // The listener first: a connection it accepted while the others were being told to
    // stop would not be told, and would hold the wait below until its client left.
    Stop();
    connections.SignalStopAll();
    for (unsigned waited = 0; connections.Count() > 0 && waited < shutdownWaitMs; waited += 10) usleep(10000);
    if (connections.Count() > 0) {
        stuck = true;
        LWebLogFormat(kWebLogError, "Web サーバーの接続%d件が停止しませんでした。", int(connections.Count()));
        return false;
    }
    connections.StopAll();
    parked.Resume();
    return true;
}

void LWebListener::OnAccept(int* holder) {
    LWebPeer peer = LWebPeerOf(*holder, peerAddress);
    LWebFormatPeer(peer, peerText);
    bool sessionOnly = false;
    if (!Admit(holder, peer, &sessionOnly)) return;
    if (parked.Take(peer, holder, webRoot, timeouts, sessionOnly)) return;
    LWebConnection* connection = new LWebConnection(peer, webRoot, timeouts);
    connection->caps = &caps;
    connection->sessionOnly = sessionOnly;
    connection->parking = &parked;
    connection->socket.Adopt(holder);
    connections.Add(connection);
    // On failure the thread is off the list again and is ours to delete.
    if (connection->Start(&connections, kWebConnectionPriority) != 0) delete connection;
}

bool LWebListener::Admit(int* holder, const LWebPeer& peer, bool* sessionOnly) {
    char text[kWebPeerTextSize];
    LWebFormatPeer(peer, text);
    *sessionOnly = false;
    LWebRateTable& rates = LWebConnectionTable();
    if (LWebRateLimitCheck(rates, peer, kWebConnectionShortLimit, kWebConnectionLongLimit)) {
        LWebTraceThrottled(kWebTraceRateLimit, "IPRateLimit: connection",
                           "IPRateLimit: HTTP接続が制限を超えました。IPをブロック %s", text);
        // The client is refused, but not a signed-in browser of it: while one of its
        // slots is free its request head is read, and only a session that loads is served.
        if (!StillOpen(*holder) || !caps.TryTakeSessionOnly(peer)) {
            close(*holder);
            *holder = -1;
            return false;
        }
        *sessionOnly = true;
    }
    // Closed before it costs a thread: a client holding many slow connections must not
    // take the descriptors every other client needs. A client at its own cap makes room
    // from its own idle connections only: several browsers behind one router keep many
    // connections alive between pages, and the next page of any of them must not be
    // refused for it, while slow heads from one client stay capped. When only the total
    // is spent, a client holding more connections than this one gives one up, idle
    // first: a browser reopens a kept-alive connection at no cost, while a new client
    // refused would see the server as down until idle ones time out; but one client's
    // many connections never push out another's few (the owner's kept-alive browser is
    // not shed for another local user's slow heads).
    bool added = caps.TryAdd(peer);
    // One let in only to show a session makes no room: it may well be the flood's.
    if (!added && !*sessionOnly) {
        if (caps.OpenFrom(peer) >= caps.PerAddressCap()) {
            added = ShedOldest(&peer, false) && caps.TryAdd(peer);
        } else {
            // The few holding most are asked: each look walks every connection.
            std::vector<LWebPeer> heavier = caps.HeavierThan(peer);
            bool shed = false;
            for (size_t i = 0; i < heavier.size() && i < kShedCandidates && !shed; i++)
                shed = ShedOldest(&heavier[i], true);
            // Else its own idle connection, which costs no one else anything.
            added = (shed || ShedOldest(&peer, false)) && caps.TryAdd(peer);
        }
    }
    if (!added) {
        // Closed unserved, it counts for nothing (a slot-only one was never counted).
        if (*sessionOnly)
            caps.ReleaseSessionOnly(peer);
        else
            LWebRateGiveBack(rates, peer);
        *sessionOnly = false;
        LWebTraceThrottled(kWebTraceRateLimit, "IPRateLimit: open connections",
                           "IPRateLimit: 同時接続数が制限を超えました。接続を拒否 %s", text);
        close(*holder);
        *holder = -1;
        return false;
    }
    // Replies are written in several pieces; none should wait for the client's
    // delayed acknowledgement of the one before.
    int on = 1;
    setsockopt(*holder, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

bool LWebListener::ShedOldest(const LWebPeer* from, bool heads) {
    for (int wanted : {kWebPhaseIdle, kWebPhaseHead}) {
        if (wanted == kWebPhaseHead && !heads) break;
        for (int attempt = 0; attempt < 4; attempt++) {
            LWebConnection* oldest = nullptr;
            bool shed = false;
            connections.ForEach([&](LDetachedThread* thread) {
                // The listener lists nothing but its connections.
                LWebConnection* connection = static_cast<LWebConnection*>(thread);
                if (connection->phase != wanted || (from && connection->peer != *from)) return;
                if (!oldest || connection->phaseSinceMs < oldest->phaseSinceMs) oldest = connection;
            });
            if (!oldest) break;
            // Shed under the list's lock, so the connection cannot end and be deleted
            // between the choice and the shedding.
            connections.ForEach([&](LDetachedThread* thread) {
                if (thread == oldest) shed = oldest->Shed(wanted);
            });
            if (shed) return true;
        }
    }
    return false;
}

void LWebListener::OnBindFailed() {
    LWebLogFormat(kWebLogError, "Web サーバーはTCP/IPポートにバインドできませんでした。");
    bindFailed = true;
    LWebLogFormat(kWebLogError, "ポート%dは他のプログラムが使っている可能性があります。", (int)port);
}

// The caps are set before the port is published, so a caller that waited for the port
// and then changes them is never overridden.
void LWebListener::OnBound() { caps.SetLimits(maxConnections, maxConnectionsPerAddress); }

void LWebListener::OnListening() {
    bindFailed = false;
    LWebSendToEngine(kWebEngineMessageListening);
}
