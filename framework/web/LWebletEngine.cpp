/*
 * Carries framed messages between the engine's main thread and its connected applications. Each
 * accepted socket gets a client thread, which reads one message into header and payload, sets
 * pending and signals messageSignal; HandlePendingClients handles it on the main thread and
 * signals handled, and only then does the client thread read on. Outgoing bytes enter the client's
 * queue and are sent at once as far as the socket allows; the rest follow from the client thread.
 * Locks are taken in the order listLock, sendLock, outLock.
 */
#include "framework/web/LWebletEngine.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "framework/core/LLog.h"
#include "framework/net/LSocketFd.h"
#include "framework/web/LNamedPipe.h"

namespace {

constexpr int kClientPriority = 20;

std::atomic<LWebletEngine*> g_engine{nullptr};

// These index the poll array in Run and must keep its order. kPollHandled stays last because Run
// leaves that entry out by passing a count of 3.
enum : int { kPollSocket = 0, kPollStop = 1, kPollWake = 2, kPollHandled = 3 };

}  // namespace

bool LPipeConnection::SendAll(const void* data, size_t length) {
    return client && client->QueueParts(data, length, nullptr, 0);
}

LWebPipeClient::LWebPipeClient(LWebletEngine* owner, int fd) : engine(owner) {
    connection.fd = fd;
    connection.client = this;
}

LWebPipeClient::~LWebPipeClient() {
    if (connection.fd >= 0) close(connection.fd);
}

// Runs with outLock held. The socket is shut down but not closed, because the client thread may
// still be polling it and a closed descriptor number could be reused for another connection. Run
// does the closing.
void LWebPipeClient::CutOffLocked() {
    cutOff = true;
    out.Free();
    outSent = 0;
    if (connection.fd >= 0) shutdown(connection.fd, SHUT_RDWR);
}

// Runs with outLock held and returns true both when the queue is empty and when the socket is
// full. If 100 bytes wait and send takes 60, outSent becomes 60 and the next call starts there;
// EAGAIN then keeps the last 40 for later.
bool LWebPipeClient::FlushLocked() {
    while (outSent < out.GetLength()) {
        ssize_t sent = send(connection.fd, out.GetText() + outSent, size_t(out.GetLength() - outSent),
                            MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            outSent += uint64_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    out.Empty();
    outSent = 0;
    return true;
}

bool LWebPipeClient::Queue(const LEngineHeader& message, const void* data) {
    uint8_t bytes[kEngineHeaderSize];
    LEngineHeaderEncode(message, bytes);
    uint64_t length = LEngineHeaderHasPayload(message) && data ? message.length : 0;
    return QueueParts(bytes, sizeof bytes, data, length);
}

bool LWebPipeClient::QueueParts(const void* first, uint64_t firstLength, const void* second, uint64_t secondLength) {
    if (!second) secondLength = 0;
    bool waiting;
    {
        std::lock_guard<std::mutex> guard(outLock);
        if (cutOff || connection.fd < 0) return false;
        // Only unsent bytes count. The limit is 2097152, so with 2097000 waiting a message of 152
        // bytes still fits and one of 153 cuts the client off.
        if (out.GetLength() - outSent + firstLength + secondLength > kEngineClientQueueBytes) {
            // Logged by the client's own thread: a log line here would come back to this
            // queue through the log broadcast, under the locks held now.
            overflowed = true;
            CutOffLocked();
            return false;
        }
        // Both parts are appended under one hold of outLock, so another sender's bytes cannot land
        // between a header and its payload.
        if (firstLength) out.Append(static_cast<const char*>(first), firstLength);
        if (secondLength) out.Append(static_cast<const char*>(second), secondLength);
        if (!FlushLocked()) {
            CutOffLocked();
            return false;
        }
        // Run may be asleep in a poll built while the queue was empty, without POLLOUT. The wake
        // signal makes it loop and ask for POLLOUT.
        waiting = outSent < out.GetLength();
    }
    // The rest goes out from the client's own thread as the socket takes it.
    if (waiting) wake.Signal();
    return true;
}

uint64_t LWebPipeClient::QueuedBytes() {
    std::lock_guard<std::mutex> guard(outLock);
    return out.GetLength() - outSent;
}

void LWebPipeClient::Run() {
    engine->AddConnection(&connection);
    uint8_t bytes[kEngineHeaderSize];
    size_t headerRead = 0;
    uint64_t payloadRead = 0;
    bool readingPayload = false;
    bool waitingForMain = false;
    uint64_t frameDeadline = 0, handledDeadline = 0;
    bool broken = false;
    while (!broken && !IsStopRequested()) {
        bool inFrame = headerRead > 0 || readingPayload;
        uint64_t now = LSocketNowMs();
        int timeout = -1;
        if (waitingForMain || inFrame) {
            uint64_t deadline = waitingForMain ? handledDeadline : frameDeadline;
            // A message begun and not finished in time leaves the stream out of step.
            if (now >= deadline) break;
            timeout = deadline - now > 0x7fffffff ? 0x7fffffff : int(deadline - now);
        }
        bool wantWrite = QueuedBytes() > 0;
        // While the main thread owns header and payload, POLLIN is left out so further messages
        // stay in the socket. POLLOUT is asked for only with bytes queued, since a writable socket
        // would otherwise make poll return at once.
        struct pollfd fds[4] = {
            {connection.fd, short((waitingForMain ? 0 : POLLIN) | (wantWrite ? POLLOUT : 0)), 0},
            {stop.ReadFd(), POLLIN, 0},
            {wake.ReadFd(), POLLIN, 0},
            {handled.ReadFd(), POLLIN, 0},
        };
        int ready = poll(fds, waitingForMain ? 4 : 3, timeout);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        if (fds[kPollStop].revents) break;
        if (fds[kPollWake].revents) wake.Drain();
        if (fds[kPollSocket].revents & POLLOUT) {
            std::lock_guard<std::mutex> guard(outLock);
            if (!FlushLocked()) CutOffLocked();
            if (cutOff) broken = true;
        }
        if (waitingForMain && fds[kPollHandled].revents) {
            handled.Drain();
            waitingForMain = false;
            headerRead = 0;
            payloadRead = 0;
            readingPayload = false;
            continue;
        }
        if (waitingForMain || !(fds[kPollSocket].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        // Set at a message's first byte and not renewed, so it covers header and payload together.
        // At the default 10000 ms, a client sending one byte every 9 seconds is dropped at the 10
        // second mark.
        if (headerRead == 0 && !readingPayload) frameDeadline = LSocketNowMs() + uint64_t(engine->payloadTimeoutMs.load());
        ssize_t got;
        if (!readingPayload) {
            got = recv(connection.fd, bytes + headerRead, sizeof bytes - headerRead, MSG_DONTWAIT);
        } else {
            got = recv(connection.fd, payload.data + payloadRead, size_t(header.length - payloadRead), MSG_DONTWAIT);
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (got <= 0) break;
        if (!readingPayload) {
            headerRead += size_t(got);
            if (headerRead < sizeof bytes) continue;
            LEngineHeader received;
            if (!LEngineHeaderDecode(bytes, received)) break;
            if (!LEngineHeaderPayloadAllowed(received)) {
                LLogFormatWarning("エンジン: 長すぎるメッセージ (%u バイト) を拒否しました", received.length);
                break;
            }
            header = received;
            payload.Empty();
            if (LEngineHeaderHasPayload(received)) {
                if (!payload.Reserve(uint64_t(received.length) + 1)) break;
                readingPayload = true;
                continue;
            }
        } else {
            payloadRead += uint64_t(got);
            if (payloadRead < header.length) continue;
            payload.length = payloadRead;
            payload.Terminate();
        }
        // A leftover handled signal would end the wait for this message early, so it is drained
        // before pending is set; draining afterwards could swallow the real one.
        handled.Drain();
        // Stored after header and payload are filled, which makes them visible to the thread that
        // reads pending as true.
        pending.store(true);
        engine->MessageSignal().Signal();
        waitingForMain = true;
        handledDeadline = LSocketNowMs() + uint64_t(engine->handledTimeoutMs.load());
    }
    // Waits for listLock, so a message being handled is finished first. After this neither the
    // main thread nor a broadcast can reach the client through the list.
    engine->RemoveConnection(&connection);
    bool stalled;
    {
        // Closing under outLock keeps QueueParts from sending on a number that is already closed
        // or reused.
        std::lock_guard<std::mutex> guard(outLock);
        cutOff = true;
        stalled = overflowed;
        close(connection.fd);
        connection.fd = -1;
    }
    if (stalled) LLogFormatWarning("エンジン: 応答しないクライアントを切断しました");
}

LWebletEngine::LWebletEngine() : allowedUid(geteuid()) { g_engine.store(this); }

LWebletEngine::~LWebletEngine() {
    Stop();
    StopClients();
    LWebletEngine* self = this;
    // Clears the pointer only while it still names this engine, so one created later stays
    // registered.
    g_engine.compare_exchange_strong(self, nullptr);
}

void LWebletEngine::SetPipeName(const char* name) {
    LStringShortTemplate<char> made;
    LNamedPipe::GetPath(name, made);
    SetPipePath(made.GetText());
}

void LWebletEngine::OnConnection(int fd) {
    // The socket file is private already; the peer check also refuses a descriptor
    // that reached another user some other way.
    if (!LNamedPipe::PeerIsUser(fd, allowedUid)) {
        LLogFormatWarning("エンジン: 別のユーザーからの接続を拒否しました");
        close(fd);
        return;
    }
    // A program of the user's own that connects without end must not take every
    // thread and descriptor of the engine.
    if (ClientThreadCount() >= maxClients) {
        LLogFormatWarning("エンジン: 接続数が上限(%d)に達したため接続を拒否しました", int(maxClients.load()));
        close(fd);
        return;
    }
    StartClientThread(new LWebPipeClient(this, fd), kClientPriority);
}

// Changing the list takes both locks, so holding either is enough to walk it: HandlePendingClients
// uses listLock and SendToAll uses sendLock.
void LWebletEngine::AddConnection(LPipeConnection* connection) {
    {
        LLockGuard list(listLock);
        LLockGuard send(sendLock);
        connection->next = clients;
        clients = connection;
    }
    messageSignal.Signal();
}

void LWebletEngine::RemoveConnection(LPipeConnection* connection) {
    LLockGuard list(listLock);
    LLockGuard send(sendLock);
    for (LPipeConnection** at = &clients; *at; at = &(*at)->next) {
        if (*at == connection) {
            *at = connection->next;
            connection->next = nullptr;
            return;
        }
    }
}

size_t LWebletEngine::ClientCount() {
    LLockGuard list(listLock);
    size_t n = 0;
    for (LPipeConnection* c = clients; c; c = c->next) n++;
    return n;
}

void LWebletEngine::SendToAll(const LEngineHeader& header, const void* data) {
    // listLock is not taken, so other threads can broadcast while the main thread holds it through
    // a long request.
    LLockGuard send(sendLock);
    // Never waits: a client that cannot keep up is cut off by its queue; its thread ends.
    for (LPipeConnection* c = clients; c; c = c->next) c->client->Queue(header, data);
}

void LWebletEngine::Broadcast(uint32_t code, const void* data, size_t length) {
    LEngineHeader header;
    header.kind = kEngineKindNotification;
    header.code = code;
    header.length = data ? uint32_t(length) : 0;
    SendToAll(header, data);
}

void LWebletEngine::PipeServerBroadcast(const char* time, const char* text, int level) {
    char payload[kLogFormatSize + 64];
    uint32_t first = 0;
    size_t length = LEngineLogRecordBuild(time, text, payload, sizeof payload, &first);
    if (length == 0) return;
    LEngineHeader header;
    header.kind = kEngineKindLogRecord;
    header.code = uint32_t(level);
    header.length = uint32_t(length);
    header.sequence = first;
    SendToAll(header, payload);
}

void LWebletEngine::SendReply(LWebPipeClient* client, uint32_t result, const void* data, uint32_t length,
                              uint32_t sequence) {
    LEngineHeader header;
    header.kind = kEngineKindReply;
    header.code = result;
    header.length = length;
    header.sequence = sequence;
    // Queued like everything else: the answer to a stop request goes out too, written
    // by the client's thread until that thread is stopped.
    client->Queue(header, data);
}

void LWebletEngine::HandleClient(LWebPipeClient* client) {
    LEngineHeader header = client->header;
    uint16_t kind = header.kind & uint16_t(~kEngineKindValueFlag);
    // The client's thread has read the whole payload: nothing here waits on the client.
    const char* payload = LEngineHeaderHasPayload(header) ? client->payload.GetText() : nullptr;
    switch (kind) {
    case kEngineKindRequestData:
        if (header.code == kEngineCodeVersion)
            SendReply(client, 1, kEngineVersionText, sizeof kEngineVersionText, header.sequence);
        else
            SendReply(client, 0, nullptr, 0, header.sequence);
        break;
    case kEngineKindRequestResult: {
        uint32_t result = 0;
        if (header.code == kEngineCodeAlive) result = 1;
        if (header.code == kEngineCodeStop) {
            RequestStop();
            result = 1;
        }
        SendReply(client, result, nullptr, 0, header.sequence);
        break;
    }
    case kEngineKindRequest:
        if (onRequest) onRequest(int(header.code), payload, header.length);
        break;
    default:
        break;
    }
    // pending is cleared before the signal: in the other order the client thread could read its
    // next message and set pending, only for this store to erase it. After the signal, header and
    // payload belong to that thread again.
    client->pending.store(false);
    client->handled.Signal();
}

void LWebletEngine::HandlePendingClients() {
    // Drained before the scan: a client that becomes pending behind the scan signals again, and
    // the next call finds it. Draining last would lose that signal.
    messageSignal.Drain();
    LLockGuard list(listLock);
    for (LPipeConnection* c = clients; c; c = c->next)
        if (c->client->pending.load()) HandleClient(c->client);
}

LWebletEngine* LWebletEngineCurrent() { return g_engine.load(); }

// Calls the handler directly on the calling thread, without a socket or HandlePendingClients. True
// means only that the handler ran.
bool LWebSendToEngine(int code, const void* data, size_t length) {
    LWebletEngine* engine = LWebletEngineCurrent();
    if (!engine || !engine->onRequest) return false;
    engine->onRequest(code, data, length);
    return true;
}
