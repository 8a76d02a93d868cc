#include "framework/web/LWebConnection.h"

#include "framework/web/LWebAccess.h"

#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LFormat.h"
#include "framework/core/LThreadNames.h"
#include "framework/net/LSocketFd.h"
#include "framework/net/LSocketReadLine.h"
#include "framework/net/LWebParseQueryString.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebBodyBudget.h"
#include "framework/web/LWebConnectionCaps.h"
#include "framework/web/LWebHost.h"
#include "framework/web/LWebHostCheck.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRefusedSessions.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebRequestParse.h"
#include "framework/web/LWebStaticFile.h"

namespace {

const char kNotImplemented[] = "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n";
const char kNotFoundClose[] = "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n";
const char kBadRequest[] = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
const char kMisdirected[] = "HTTP/1.1 421 Misdirected Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
const char kContentTooLongHead[] =
    "HTTP/1.1 500 Content Length Too Long\r\nConnection: close\r\nCache-Control: no-store\r\n"
    "Content-Type: text/html; charset=utf-8\r\nContent-Length: %zu\r\n\r\n%s";
// A person who sent too much sees why, rather than a blank page.
const char kContentTooLongPage[] =
    "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>Orvanta</title></head><body>"
    "<p>送信された内容が大きすぎます。入力を短くするか、添付を小さくしてから、もう一度送信してください。</p>"
    "<p><a href=\"main\">メイン</a></p></body></html>";
const char kBusy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

constexpr size_t kBodyChunk = 65536;

}  // namespace

LWebConnection::LWebConnection(const LWebPeer& from, const char* root, const LWebConnectionTimeouts& limits)
    : peer(from), timeouts(limits) {
    LStringShortTemplate<char> copy(root);
    memcpy(webRoot, copy.GetText(), strlen(copy.GetText()) + 1);
    LWebFormatPeer(peer, peerText);
    phaseSinceMs = LSocketNowMs();
}

LWebConnection::~LWebConnection() {
    socket.Close();
    ReleaseSessionOnly();
    if (caps && counted.exchange(false)) caps->Remove(peer);
}

bool LWebConnection::Shed(int expectedPhase) {
    if (!phase.compare_exchange_strong(expectedPhase, kWebPhaseShed)) return false;
    if (caps && counted.exchange(false)) caps->Remove(peer);
    RequestStop();
    return true;
}

bool LWebConnection::EnterPhase(int from, int to) {
    if (!phase.compare_exchange_strong(from, to)) return false;
    phaseSinceMs = LSocketNowMs();
    return true;
}

void LWebConnection::ShowMessage(const char* text) { lastMessage.SetText(text); }

void LWebConnection::ReleaseSessionOnly() {
    if (sessionOnly.exchange(false) && caps) caps->ReleaseSessionOnly(peer);
}

bool LWebConnection::SendFixed(const char* reply) {
    return LSocketSendAll(*this, &socket, reply, strlen(reply), kWebFixedReplyTimeoutMs) == 0;
}

void LWebConnection::CloseGracefully() {
    if (!socket.IsOpen()) return;
    shutdown(socket.fd, SHUT_WR);
    uint64_t deadline = LSocketNowMs() + timeouts.lingerMs;
    uint64_t dropped = 0;
    char buffer[4096];
    while (dropped < kWebLingerBytes && !IsStopRequested()) {
        uint64_t now = LSocketNowMs();
        if (now >= deadline) break;
        size_t count = 0;
        if (LSocketReceive(*this, &socket, buffer, sizeof buffer, &count, (unsigned)(deadline - now)) != 0 ||
            count == 0)
            break;
        dropped += count;
    }
    socket.Close();
}

void LWebConnection::Run() {
    LThreadSetName("WEBC");
    do {
        ServeConnection();
        ReleaseSessionOnly();
        if (caps && counted.exchange(false)) caps->Remove(peer);
    } while (WaitForNextConnection());
}

void LWebConnection::ServeConnection() {
    for (;;) {
        LWebRequest request;
        request.connection = this;
        request.monitor = this;
        request.socket = &socket;
        request.peer = peer;
        bool keepAlive = ServeRequest(request);
        // A changed session is written back whatever the request came to.
        request.session.Save();
        request.session.Close();
        if (!keepAlive || IsStopRequested()) break;
    }
    // One that never passed its session-only check goes at once, its slot with it.
    if (sessionOnly) {
        ReleaseSessionOnly();
        socket.Close();
    }
    CloseGracefully();
}

bool LWebConnection::WaitForNextConnection() {
    if (!parking || IsStopRequested()) return false;
    phase = kWebPhaseParked;
    return parking->Wait(this);
}

void LWebParkedConnections::Prepare(LWebConnection* connection, const LWebPeer& peer, int* holder, const char* root,
                                    const LWebConnectionTimeouts& limits, bool sessionOnly) {
    connection->peer = peer;
    LWebFormatPeer(peer, connection->peerText);
    LStringShortTemplate<char> copy(root);
    memcpy(connection->webRoot, copy.GetText(), strlen(copy.GetText()) + 1);
    connection->timeouts = limits;
    connection->lastMessage.Empty();
    connection->counted = true;
    connection->sessionOnly = sessionOnly;
    connection->phaseSinceMs = LSocketNowMs();
    // Last: the listener looks at the rest of a connection only once it is in a phase.
    connection->phase = kWebPhaseIdle;
    connection->socket.Adopt(holder);
}

bool LWebParkedConnections::Take(const LWebPeer& peer, int* holder, const char* root,
                                 const LWebConnectionTimeouts& limits, bool sessionOnly) {
    size_t slot = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopping) return false;
        // Not the thread waiting on the socket: it does not look at its wake-up.
        LWebConnection* connection = nullptr;
        for (size_t k = m_parked.size(); k-- > 0;) {
            if (m_parked[k] == m_acceptor) continue;
            connection = m_parked[k];
            m_parked.erase(m_parked.begin() + long(k));
            break;
        }
        if (!connection) return false;
        Prepare(connection, peer, holder, root, limits, sessionOnly);
        connection->handed = true;
        slot = connection->parkedSlot;
    }
    // Outside the lock: the woken thread takes it at once instead of waking to find it held.
    m_wake[slot].notify_one();
    return true;
}

bool LWebParkedConnections::Wait(LWebConnection* connection) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (m_stopping) return false;
    // Counted by slots, not by the list: a thread admitting what it accepted, or handed a
    // connection and not yet awake, is off the list but still holds its slot.
    size_t slot = 0;
    while (slot < kMaxParked && m_slotUsed[slot]) slot++;
    if (slot == kMaxParked) return false;
    connection->handed = false;
    m_slotUsed[slot] = true;
    connection->parkedSlot = slot;
    m_parked.push_back(connection);
    uint64_t (*now)() = connection->timeouts.parkedNowMs ? connection->timeouts.parkedNowMs : LSocketNowMs;
    int64_t deadline = (int64_t)now() + kParkedMs;
    bool served = false, pausing = false;
    while (!connection->handed && !m_stopping && !connection->IsStopRequested()) {
        int64_t left = deadline - (int64_t)now();
        if (left <= 0) break;
        if (!m_acceptor && m_socket >= 0 && !pausing) {
            if ((served = AcceptForItself(connection, guard, left, &pausing))) break;
            continue;
        }
        // After a failed accept the socket is the listener's for a moment: it pauses on a
        // shortage of descriptors, where this thread would spin.
        m_wake[slot].wait_for(guard, std::chrono::milliseconds(pausing && left > kPauseMs ? kPauseMs : left));
        pausing = false;
    }
    m_slotUsed[slot] = false;
    if (connection->handed || served) return true;
    for (size_t k = 0; k < m_parked.size(); k++)
        if (m_parked[k] == connection) m_parked.erase(m_parked.begin() + long(k));
    // It may have been woken to take the socket over (its wait just over, or the thread
    // stopping): the listener, told a parked thread watches, would wait on no one else.
    if (!m_acceptor) WakeNextAcceptor(connection);
    return false;
}

bool LWebParkedConnections::AcceptForItself(LWebConnection* connection, std::unique_lock<std::mutex>& guard,
                                            int64_t leftMs, bool* pause) {
    m_acceptor = connection;
    int fd = m_socket;
    guard.unlock();
    // The listener stops waiting on the socket: two waiters would both wake for each connection.
    m_listenerWake.Signal();
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {connection->stop.ReadFd(), POLLIN, 0}};
    int ready = LPollRetry(fds, 2, int(leftMs));
    guard.lock();
    int accepted = -1, error = 0;
    struct sockaddr_in peer = {};
    // The socket is accepted from only while it is still the listener's: once withdrawn
    // its descriptor may be closed and its number given to another file.
    if (ready > 0 && fds[0].revents == POLLIN && m_socket == fd && !m_stopping) {
        socklen_t size = sizeof peer;
        accepted = accept4(fd, reinterpret_cast<struct sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (accepted < 0) error = errno;
    }
    m_acceptor = nullptr;
    m_acceptorGone.notify_all();
    WakeNextAcceptor(connection);
    if (accepted < 0) {
        // Another thread took it, or the client gave up while queued: nothing to pause for.
        bool transient = error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED || error == EINTR;
        *pause = (error != 0 && !transient) || (fds[0].revents & ~POLLIN && m_socket == fd);
        if (*pause) m_listenerWake.Signal();
        return false;
    }
    for (size_t k = 0; k < m_parked.size(); k++)
        if (m_parked[k] == connection) m_parked.erase(m_parked.begin() + long(k));
    guard.unlock();
    int holder = accepted;
    bool admitted = admit && admit(connection, &holder, peer);
    if (holder >= 0) close(holder);
    guard.lock();
    if (admitted) return true;
    // Refused: the thread waits on as before.
    m_parked.push_back(connection);
    return false;
}

void LWebParkedConnections::WakeNextAcceptor(const LWebConnection* except) {
    for (size_t k = m_parked.size(); k-- > 0;) {
        if (m_parked[k] == except) continue;
        m_wake[m_parked[k]->parkedSlot].notify_one();
        return;
    }
    // None waits: the listener waits on the socket again.
    m_listenerWake.Signal();
}

void LWebParkedConnections::SetSocket(int fd) {
    std::unique_lock<std::mutex> guard(m_lock);
    int old = m_socket;
    m_socket = fd;
    if (fd >= 0) {
        WakeNextAcceptor(nullptr);
        return;
    }
    // A shut socket reads as hung up: the thread waiting on it wakes and lets go.
    if (old >= 0 && m_acceptor) shutdown(old, SHUT_RDWR);
    m_acceptorGone.wait(guard, [&] { return m_acceptor == nullptr; });
}

bool LWebParkedConnections::ListenerWatches() {
    // Drained before looking, so a change after the look signals afresh.
    m_listenerWake.Drain();
    std::lock_guard<std::mutex> guard(m_lock);
    return m_acceptor == nullptr;
}

void LWebParkedConnections::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    for (std::condition_variable& wake : m_wake) wake.notify_all();
}

void LWebParkedConnections::Resume() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = false;
}

size_t LWebParkedConnections::Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_parked.size();
}

int LWebConnection::ReadHeaders(LWebRequest& request, uint64_t deadlineMs) {
    LStringLongTemplate<char> line;
    uint64_t total = 0;
    for (int count = 0;; count++) {
        line.Empty();
        if (LSocketReadLineBy(*this, &socket, &line, deadlineMs) != 0) return 1;
        if (line.IsEmpty()) return 0;
        total += line.GetLength();
        // A head without end is an attack on memory: drop the connection.
        if (count >= kWebMaxHeaderLines || total > kWebMaxHeaderBytes) return 1;
        if (LWebParseHeaderLine(&request.headers, line.GetText(), (size_t)line.GetLength()) != kWebHeaderOk) {
            LWebLogThrottled(kWebLogError, "Weblet: Bad header", "Weblet: Bad header: %s", peerText);
            SendFixed(kBadRequest);
            return 2;
        }
    }
}

void LWebConnection::LoadSession(LWebRequest& request) {
    // Loaded already by the session-only check of this request.
    if (request.HasSession()) return;
    // Only a cookie is an attempt: pages loaded before logging on are not.
    const char* cookie = request.cookies.Get(kWebSessionCookieName, nullptr);
    if (!cookie) return;
    bool unknown = false;
    // A session that loads is served whatever was guessed from its client: browsers
    // behind one router share an address, and no guess names an id of 24 random
    // letters, so refusing real sessions there would lock out their owners and protect
    // nothing.
    if (request.session.Load(cookie, &unknown)) {
        LWebMarkTrusted(LWebConnectionTable(), peer);
        LWebMarkTrusted(LWebSessionTable(), peer);
        return;
    }
    // A session that exists but stayed locked past the wait is busy, not guessed: the
    // browser keeps its cookie and nothing is counted.
    if (!unknown) return;
    request.sessionCookieRefused = true;
    LWebRateTable& sessions = LWebSessionTable();
    if (LWebSessionAttemptLimit(sessions, peer, kWebSessionShortLimit, kWebSessionLongLimit)) {
        // The block is on the guesses: each one still counts and costs its connection a
        // pause, so guessing stays slow for as long as it goes on.
        LWebRateCountAttempt(sessions, peer);
        LWebTraceThrottled(kWebTraceRateLimit, "IPRateLimit: session",
                           "IPRateLimit: セッションログインを試みる回数が制限を超えました。IPをブロック %s", peerText);
        Sleep(timeouts.refusedSessionPauseMs);
        return;
    }
    // Guessing presents new ids; one browser's stale cookie counts once, however often it
    // comes back before the browser drops it.
    if (LWebRefusedSessionIsNew(peer, cookie)) LWebRateCountAttempt(sessions, peer);
}

bool LWebConnection::PassSessionOnly(LWebRequest& request) {
    LWebParseCookies(&request.cookies, request.GetHeader("Cookie"));
    LoadSession(request);
    ReleaseSessionOnly();
    if (request.HasSession()) return true;
    // Refused as at accept, without a word and at once: a reply or a linger would cost
    // the flood what it costs nobody else.
    socket.Close();
    return false;
}

bool LWebReadContentLength(LWebConnection& connection, LWebRequest& request) {
    int64_t length = 0;
    const char* text = request.GetHeader("Content-Length", nullptr);
    if (text && !LWebParseContentLength(text, &length)) return false;
    if (length <= 0) return true;
    if (length > kWebMaxContentLength) {
        LWebLogThrottled(kWebLogError, "Weblet: Content too long", "Weblet: Content too long: %s %s",
                         connection.peerText, request.path);
        char reply[1024];
        int n = snprintf(reply, sizeof reply, kContentTooLongHead, sizeof kContentTooLongPage - 1, kContentTooLongPage);
        LSocketSendAll(connection, &connection.socket, reply, size_t(n), kWebFixedReplyTimeoutMs);
        return false;
    }
    const LWebConnectionTimeouts& limits = connection.timeouts;
    uint64_t rate = limits.bodyMinBytesPerSecond ? limits.bodyMinBytesPerSecond : 1;
    uint64_t deadline = LSocketNowMs() + limits.bodyExtraMs + (uint64_t)length * 1000 / rate;
    LStringLongTemplate<char> body;
    int64_t reserved = 0;
    bool ok = true;
    while ((int64_t)body.GetLength() < length) {
        int64_t want = length - (int64_t)body.GetLength();
        if (want > (int64_t)kBodyChunk) want = kBodyChunk;
        // What the buffer may grow to before these bytes fit, with its terminator.
        int64_t need = (int64_t)body.GetLength() + want + 1;
        if (need > reserved) {
            int64_t more = need - reserved;
            if (body.GetLength() > 0 && more < (int64_t)body.GetLength()) more = (int64_t)body.GetLength();
            if (reserved + more > length + 1) more = length + 1 - reserved;
            if (!LWebBodyBudgetReserve(more)) {
                LWebLogThrottled(kWebLogError, "Weblet: Server busy", "Weblet: Server busy: %s %s",
                                 connection.peerText, request.path);
                LSocketSendAll(connection, &connection.socket, kBusy, sizeof kBusy - 1, kWebFixedReplyTimeoutMs);
                ok = false;
                break;
            }
            reserved += more;
            if (!body.Reserve((uint64_t)reserved)) {
                ok = false;
                break;
            }
        }
        uint64_t now = LSocketNowMs();
        size_t count = 0;
        if (now >= deadline ||
            LSocketReceive(connection, &connection.socket, body.data + body.length, (size_t)want, &count,
                           (unsigned)(deadline - now)) != 0 ||
            count == 0) {
            ok = false;
            break;
        }
        body.length += count;
        body.Terminate();
    }
    if (ok) LWebParseQueryString(&request.parameters, body.GetText());
    body.Free();
    LWebBodyBudgetRelease(reserved);
    return ok;
}

bool LWebConnection::CheckHost(LWebRequest& request) {
    const char* host = request.GetHeader("Host");
    if (LWebHostIsOwn(host)) return true;
    // A page may be asked for under a name this machine also answers to; a change may
    // not, and nothing may under a name that leads elsewhere (DNS rebinding).
    if (request.method == kWebMethodGet && LWebHostResolvesHere(host)) return true;
    LWebLogThrottled(kWebLogWarning, "Weblet: Misdirected request", "Weblet: Misdirected request: %s %s", peerText,
                     host);
    SendFixed(kMisdirected);
    return false;
}

bool LWebConnection::ServeRequest(LWebRequest& request) {
    // The first request starts idle, a kept-alive one after serving the last.
    if (!EnterPhase(kWebPhaseServing, kWebPhaseIdle) && phase != kWebPhaseIdle) return false;
    bool sessionOnlyHead = sessionOnly;
    uint64_t headDeadline = 0;
    if (sessionOnlyHead) {
        // The whole head within its short wait, from the accept on.
        headDeadline = LSocketNowMs() + timeouts.sessionOnlyHeadMs;
        if (LSocketWaitReadable(*this, &socket, timeouts.sessionOnlyHeadMs) != 0) return false;
        if (!EnterPhase(kWebPhaseIdle, kWebPhaseHead)) return false;
    } else {
        if (LSocketWaitReadable(*this, &socket, timeouts.requestLineMs) != 0) return false;
        if (!EnterPhase(kWebPhaseIdle, kWebPhaseHead)) return false;
        headDeadline = LSocketNowMs() + timeouts.headerLineMs;
    }
    LStringLongTemplate<char> line;
    if (LSocketReadLineBy(*this, &socket, &line, headDeadline) != 0) return false;
    // A connection over its address's rate is served only once its session loaded: its
    // head is read before anything is answered.
    if (sessionOnlyHead && (ReadHeaders(request, headDeadline) != 0 || !PassSessionOnly(request))) return false;

    LWebRequestLine requestLine;
    LWebParseRequestLine(line.GetText(), &requestLine);
    int method = LWebParseMethod(requestLine.method);
    if (method != kWebMethodGet && method != kWebMethodPost) {
        SendFixed(kNotImplemented);
        return false;
    }
    request.method = method;
    request.target = requestLine.target;
    char decoded[kShortTextSize];
    LWebDecodeTarget(request.target.GetText(), decoded, &request.parameters);
    if (decoded[0] != '/') {
        LWebLogThrottled(kWebLogError, "Weblet: Invalid Request URI", "Weblet: Invalid Request URI: %s %s", peerText,
                         decoded);
        SendFixed(kNotFoundClose);
        return false;
    }
    if (LWebIsProbePath(decoded)) {
        LWebPenaliseIp(LWebConnectionTable(), peer);
        LWebLogThrottled(kWebLogNormal, "Weblet: Bot access request URI", "Weblet: Bot access request URI: %s %s",
                         peerText, decoded);
        SendFixed(kNotFoundClose);
        return false;
    }
    memcpy(request.path, decoded + 1, strlen(decoded + 1) + 1);

    if (!sessionOnlyHead && ReadHeaders(request, headDeadline) != 0) return false;
    if (!EnterPhase(kWebPhaseHead, kWebPhaseServing)) return false;
    // The server reads no chunked or otherwise encoded body: what it would leave unread
    // would be taken for the next request.
    if (request.headers.Find("transfer-encoding")) {
        SendFixed(kNotImplemented);
        return false;
    }
    int64_t contentLength = 0;
    const char* lengthText = request.GetHeader("Content-Length", nullptr);
    if (lengthText && !LWebParseContentLength(lengthText, &contentLength)) {
        LWebLogThrottled(kWebLogError, "Weblet: Bad header", "Weblet: Bad header: %s", peerText);
        SendFixed(kBadRequest);
        return false;
    }
    const char* connectionHeader = request.GetHeader("Connection");
    request.keepAlive = requestLine.AtLeastHttp11() && !strcasestr(connectionHeader, "close");

    bool readBody = false;
    const LWebHandlerEntry* entry = LWebFindHandler(request, method, &readBody);
    if (entry) {
        if (!CheckHost(request)) return false;
        char threadName[kShortTextSize];
        LFormatToChars(threadName, sizeof threadName, "WEB-%s", request.path);
        LThreadSetName(threadName);
        LWebParseCookies(&request.cookies, request.GetHeader("Cookie"));
        if (entry->loadSession) LoadSession(request);
        if (readBody && !LWebReadContentLength(*this, request)) {
            LThreadSetName("WEBC");
            return false;
        }
        // A body the handler does not read would be taken for the next request.
        if (!readBody && contentLength > 0) request.keepAlive = false;
        // A page that lists or saves records says which folder was refused meanwhile.
        LRecordRefusalScope refusals;
        if (WebPassAccessGate(request, entry->access)) entry->handler(request);
        LThreadSetName("WEBC");
        return request.keepAlive;
    }
    if (strstr(request.path, "..")) {
        LWebLogThrottled(kWebLogError, "Weblet: Bad request",
                         "Weblet: Bad request: %s %s. If this is a bot, please add the filepath to gszaWebletURLPathGreyList.",
                         peerText, request.path);
        SendFixed(kNotFoundClose);
        return false;
    }
    if (contentLength > 0) request.keepAlive = false;
    LWebSendStaticFile(*this, &socket, webRoot, request.path, request.GetHeader("If-None-Match"),
                       request.GetHeader("If-Modified-Since"), &request);
    return request.keepAlive;
}
