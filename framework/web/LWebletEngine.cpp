#include "framework/web/LWebletEngine.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "framework/core/LLog.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LPollSet.h"
#include "framework/web/LNamedPipe.h"

namespace {

constexpr int kClientPriority = 20;

std::atomic<LWebletEngine*> g_engine{nullptr};

// Waits of the main thread and of senders on other threads: they end early once the
// engine is asked to stop.
class EngineMonitor : public LPlainTaskMonitor {
public:
    explicit EngineMonitor(int stopFd) : stopFd(stopFd) {}
    bool IsStopRequested() override { return LPollReadable(stopFd, 0) > 0; }
    int WaitForDescriptor(const LDescriptorPair& pair, int timeoutMs) override {
        LPollSet set;
        set.Add(pair.ReadFd());
        set.Add(stopFd);
        int n = LPollRetry(set.fds, set.count, timeoutMs);
        if (n <= 0) return kWaitTimeout;
        if (set.IsReady(1)) return kWaitStopped;
        return kWaitReady;
    }

private:
    int stopFd;
};

// A send that never stops early: replies, notifications and log records go out to the
// end of their budget even while the engine is stopping.
LPlainTaskMonitor& PlainMonitor() {
    static LPlainTaskMonitor monitor;
    return monitor;
}

// Header, then the payload when there is one; the first failure cuts the client off.
void SendMessageTo(LPipeConnection& connection, const LEngineHeader& header, const void* data, int budget) {
    uint8_t bytes[kEngineHeaderSize];
    LEngineHeaderEncode(header, bytes);
    if (!connection.SendAll(PlainMonitor(), bytes, sizeof bytes, budget)) return;
    if (data && header.length && (header.kind & kEngineKindValueFlag) == 0)
        connection.SendAll(PlainMonitor(), data, header.length, budget);
}

}  // namespace

bool LPipeConnection::SendAll(LTaskMonitor& monitor, const void* data, size_t length, int budget) {
    if (LEngineSendAll(monitor, fd, data, length, budget)) return true;
    // Its thread sees the closed socket and ends.
    shutdown(fd, SHUT_RDWR);
    return false;
}

LWebPipeClient::LWebPipeClient(LWebletEngine* owner, int fd) : engine(owner) {
    connection.fd = fd;
    connection.client = this;
}

LWebPipeClient::~LWebPipeClient() {
    if (connection.fd >= 0) close(connection.fd);
}

void LWebPipeClient::Run() {
    engine->AddConnection(&connection);
    uint8_t bytes[kEngineHeaderSize];
    while (!IsStopRequested()) {
        if (LEngineReadAll(*this, connection.fd, bytes, sizeof bytes, -1) != kWaitReady) break;
        LEngineHeader received;
        if (!LEngineHeaderDecode(bytes, received)) break;
        if (!LEngineHeaderPayloadAllowed(received)) {
            LLogFormatWarning("エンジン: 長すぎるメッセージ (%u バイト) を拒否しました", received.length);
            break;
        }
        header = received;
        handled.Drain();
        pending.store(true);
        engine->MessageSignal().Signal();
        if (WaitForDescriptor(handled, engine->handledTimeoutMs) != kWaitReady) break;
    }
    engine->RemoveConnection(&connection);
    close(connection.fd);
    connection.fd = -1;
}

LWebletEngine::LWebletEngine() : allowedUid(geteuid()) { g_engine.store(this); }

LWebletEngine::~LWebletEngine() {
    Stop();
    StopClients();
    LWebletEngine* self = this;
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
    StartClientThread(new LWebPipeClient(this, fd), kClientPriority);
}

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
    LLockGuard send(sendLock);
    for (LPipeConnection* c = clients; c; c = c->next) SendMessageTo(*c, header, data, kEngineSendBudgetBroadcast);
}

void LWebletEngine::Broadcast(uint32_t code, const void* data, size_t length) {
    LEngineHeader header;
    header.kind = kEngineKindNotification;
    header.code = code;
    header.length = data ? uint32_t(length) : 0;
    SendToAll(header, data);
}

void LWebletEngine::BroadcastLog(const char* time, const char* text, int level) {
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
    LLockGuard send(sendLock);
    // The answer to a stop request goes out too, so this send does not look at the stop.
    SendMessageTo(client->connection, header, data, kEngineSendBudgetRequest);
}

void LWebletEngine::HandleClient(LWebPipeClient* client) {
    LEngineHeader header = client->header;
    uint16_t kind = header.kind & uint16_t(~kEngineKindValueFlag);
    char stackPayload[kEngineStackPayload];
    char* payload = nullptr;
    bool ok = true;
    if (LEngineHeaderHasPayload(header)) {
        payload = header.length <= sizeof stackPayload ? stackPayload : static_cast<char*>(malloc(header.length));
        EngineMonitor monitor(StopDescriptor());
        ok = payload && LEngineReadAll(monitor, client->connection.fd, payload, header.length, payloadTimeoutMs) ==
                            kWaitReady;
        // A half-read payload leaves the stream out of step: the connection goes.
        if (!ok) shutdown(client->connection.fd, SHUT_RDWR);
    }
    if (ok) {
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
    }
    client->pending.store(false);
    if (payload && payload != stackPayload) free(payload);
    client->handled.Signal();
}

void LWebletEngine::HandlePendingClients() {
    messageSignal.Drain();
    LLockGuard list(listLock);
    for (LPipeConnection* c = clients; c; c = c->next)
        if (c->client->pending.load()) HandleClient(c->client);
}

LWebletEngine* LWebletEngineCurrent() { return g_engine.load(); }

bool LWebSendToEngine(int code, const void* data, size_t length) {
    LWebletEngine* engine = LWebletEngineCurrent();
    if (!engine || !engine->onRequest) return false;
    engine->onRequest(code, data, length);
    return true;
}
