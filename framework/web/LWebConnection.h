#pragma once
// One accepted browser connection: reads its requests one after the other
// (keep-alive), answers malformed requests and attack probes itself, and hands every
// other request to its registered handler or serves it as a file of the web folder.
// Started as a detached thread of the listener's connection list; deletes itself when
// its Run ends. It is the task monitor of every send of its requests.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/net/LSocket.h"
#include "framework/web/LWebPeer.h"

struct LWebRequest;

constexpr unsigned kWebRequestLineTimeoutMs = 30000;
constexpr unsigned kWebHeaderLineTimeoutMs = 20000;
constexpr unsigned kWebFixedReplyTimeoutMs = 20000;
constexpr unsigned kWebBodyTimeoutExtraMs = 40000;
// A body must keep arriving at this rate on average (after the extra time above): a
// client that trickles bytes is cut off in proportion to what it sends, not to what it
// announces.
constexpr unsigned kWebBodyMinBytesPerSecond = 16384;
// After a reply that closes, what the client still sends is read and dropped for this
// long (or this much), so the close does not reset the connection under the reply.
constexpr unsigned kWebLingerMs = 2000;
constexpr uint64_t kWebLingerBytes = 262144;
constexpr int64_t kWebMaxContentLength = 3000000;
constexpr unsigned kWebRefusedSessionPauseMs = 550;
// The whole head of a request on a connection over its address's rate limit, which is
// served only when it names a session that loads: a browser sends its head at once, and
// a connection of a flood that sends nothing holds its slot no longer.
constexpr unsigned kWebSessionOnlyHeadMs = 1000;
// Bounds on what one request's head may hold (each line has its own 16 KiB cap).
constexpr int kWebMaxHeaderLines = 100;
constexpr uint64_t kWebMaxHeaderBytes = 65536;

// What the connection's waits take; tests shorten them.
struct LWebConnectionTimeouts {
    // The wait for the first byte of a request (the idle time of a kept-alive connection).
    unsigned requestLineMs = kWebRequestLineTimeoutMs;
    // The whole head (request line and header lines) from its first byte on.
    unsigned headerLineMs = kWebHeaderLineTimeoutMs;
    unsigned refusedSessionPauseMs = kWebRefusedSessionPauseMs;
    unsigned sessionOnlyHeadMs = kWebSessionOnlyHeadMs;
    unsigned bodyExtraMs = kWebBodyTimeoutExtraMs;
    unsigned bodyMinBytesPerSecond = kWebBodyMinBytesPerSecond;
    unsigned lingerMs = kWebLingerMs;
    // The clock a thread waiting for its next connection reads its deadline by (null:
    // LSocketNowMs); tests step it past the deadline.
    uint64_t (*parkedNowMs)() = nullptr;
};

class LWebConnectionCaps;

// Where a connection is in its request, as the listener sees it when it must make room.
enum LWebConnectionPhase : int {
    kWebPhaseIdle,     // waiting for the first byte of a request
    kWebPhaseHead,     // reading a request's head
    kWebPhaseServing,  // reading a body or running a handler: never shed
    kWebPhaseShed,     // closed by the listener to make room
    kWebPhaseParked,   // its connection ended; the thread waits for the next one
};

class LWebConnection;

// Connection threads whose connection ended, waiting a while for their next one: a
// thread started for each connection pays for its start, its stack touched afresh and
// given back at its end, and is scheduled as a newcomer, on every page a browser
// loads. One of them at a time waits on the listening socket and accepts the next
// connection itself, so a new connection costs one thread wake-up (the one that
// serves it) instead of two (the listener's, then the hand-over); the listener waits
// on the socket only while none does. Any thread.
class LWebParkedConnections {
public:
    static constexpr size_t kMaxParked = 8;
    static constexpr unsigned kParkedMs = 15000;

    // The listener's checks of a connection a parked thread accepted (rate, caps), then
    // makes it that thread's connection (through Prepare); false when it was refused.
    std::function<bool(LWebConnection* connection, int* holder, const struct sockaddr_in& from)> admit;

    // The listener's: a parked thread made the connection of the accepted descriptor
    // (taken out of holder), with the listener's root and limits; false when none waits.
    // sessionOnly: the connection holds a session-only slot (LWebConnection::sessionOnly).
    bool Take(const LWebPeer& peer, int* holder, const char* root, const LWebConnectionTimeouts& limits,
              bool sessionOnly = false);
    // Makes the accepted descriptor (taken out of holder) the thread's next connection.
    static void Prepare(LWebConnection* connection, const LWebPeer& peer, int* holder, const char* root,
                        const LWebConnectionTimeouts& limits, bool sessionOnly = false);
    // The thread's own: true when it has its next connection within kParkedMs; false at
    // once when enough wait already or the server is stopping.
    bool Wait(LWebConnection* connection);
    // Ends every wait, and refuses new ones until Resume.
    void Stop();
    void Resume();
    size_t Count();

    // The listener's socket that parked threads accept from (-1: none). Withdrawing it
    // returns once no thread waits on it any more, so it can be closed.
    void SetSocket(int fd);
    // Whether the listener is to wait on the socket itself (no parked thread does);
    // WakeFd is readable when that may have changed.
    bool ListenerWatches();
    int WakeFd() const { return m_listenerWake.ReadFd(); }

private:
    // Waits on the listening socket for the parked connection at most leftMs; true when
    // it accepted a connection that was admitted. Called and returns locked.
    // pause: an accept failed for a reason that lasts; the thread leaves the socket a while.
    bool AcceptForItself(LWebConnection* connection, std::unique_lock<std::mutex>& guard, int64_t leftMs,
                         bool* pause);
    static constexpr int64_t kPauseMs = 50;
    // Wakes a parked thread other than the one given, to wait on the socket next.
    void WakeNextAcceptor(const LWebConnection* except);

    std::mutex m_lock;
    // One wake-up per parked thread, so a hand-over wakes the thread it chose rather
    // than every parked one (each would wake, find nothing and sleep again, on every
    // connection a browser opens). They live here, not in the threads: the listener
    // signals after releasing the lock, when the thread may already have served and
    // ended; a slot taken over by another thread meanwhile sees a spurious wake-up.
    std::condition_variable m_wake[kMaxParked];
    bool m_slotUsed[kMaxParked] = {};
    std::vector<LWebConnection*> m_parked;
    bool m_stopping = false;
    int m_socket = -1;
    // The parked thread waiting on the socket, if any.
    LWebConnection* m_acceptor = nullptr;
    std::condition_variable m_acceptorGone;
    LSignalObject m_listenerWake;
};

class LWebConnection : public LDetachedThread {
public:
    LWebConnection(const LWebPeer& from, const char* root, const LWebConnectionTimeouts& limits);
    ~LWebConnection() override;

    // Keeps the last message of work run on this connection's monitor.
    void ShowMessage(const char* text) override;

    LSocket socket;
    LStringLongTemplate<char> lastMessage;
    char webRoot[kShortTextSize];
    // The client: its address (peer.address), and its user when it is on this machine.
    LWebPeer peer;
    char peerText[kWebPeerTextSize];
    LWebConnectionTimeouts timeouts;
    // Counted in at accept; the connection counts itself out when it ends (null: none).
    LWebConnectionCaps* caps = nullptr;
    // True while the connection is counted in caps: whoever takes it (the connection at
    // its end, or the listener shedding it) counts it out, once.
    std::atomic<bool> counted{true};
    // Admitted over its client's rate limit in one of the client's session-only slots:
    // its first request is served only when it names a session that loads, else the
    // connection closes without a reply. A flood from one browser's address (or behind
    // its router) must not refuse the signed-in browser there; a session id of 24 random
    // letters is nothing a flood can present.
    std::atomic<bool> sessionOnly{false};
    std::atomic<int> phase{kWebPhaseIdle};
    // When the connection entered its phase (LSocketNowMs).
    std::atomic<uint64_t> phaseSinceMs{0};

    // Closes the connection to make room when it is still in the given phase (idle or
    // head): true when it was shed. Its thread ends at once. The thread admitting a new
    // connection (the listener, or a parked thread that accepted it).
    bool Shed(int expectedPhase);

    // Where the thread waits for its next connection when this one ends (null: it ends).
    LWebParkedConnections* parking = nullptr;

protected:
    void Run() override;

private:
    friend class LWebParkedConnections;
    // The requests of the connection, then its close.
    void ServeConnection();
    // Parked until the listener hands over another connection: false when none came in
    // time, or the thread is asked to stop.
    bool WaitForNextConnection();
    // Set (under the parking lot's lock) when the listener handed over the next connection.
    bool handed = false;
    // Its wake-up slot in the parking lot while parked.
    size_t parkedSlot = 0;

    // One request; true when the connection stays open for the next.
    bool ServeRequest(LWebRequest& request);
    // Moves from one phase to the next; false when the listener shed the connection.
    bool EnterPhase(int from, int to);
    // 0 read, 1 no request (time-out, close), 2 malformed framing (400 sent).
    int ReadHeaders(LWebRequest& request, uint64_t deadlineMs);
    // The session the cookie names. An id that names none counts as a guess against the
    // address; while the address is over its limit a guess is also paused. A session that
    // loads is never refused for what others at its address sent.
    void LoadSession(LWebRequest& request);
    // The session-only check of the connection's first request (its head read): true
    // when the request named a session that loaded; the slot is given back either way.
    bool PassSessionOnly(LWebRequest& request);
    void ReleaseSessionOnly();
    bool SendFixed(const char* reply);
    // The Host check of a request that reaches a handler; false when 421 was sent.
    bool CheckHost(LWebRequest& request);
    // Ends the sending side, drops what the client still sends (bounded), then closes.
    void CloseGracefully();
};

// Reads the body named by "Content-Length" into the request's parameters; false when
// it sent the 500 reply (body too long), the 503 reply (the server's body budget is
// spent) or could not read the body in time. The buffer grows as bytes arrive.
bool LWebReadContentLength(LWebConnection& connection, LWebRequest& request);
