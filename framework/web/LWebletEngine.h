#pragma once
// The background engine's end of the engine link: the pipe server thread, one client
// thread per connected application, the broadcast of notifications and log records,
// and the handling of the applications' requests. Client threads read whole messages
// (header and payload, each message within its deadline); every message is handled on
// the service's main thread (HandlePendingClients), one at a time, so requests from
// several applications are serialised, and the main thread never waits on a client.
// Whatever goes to a client (replies, notifications, log records) is put whole into
// that client's bounded queue, which its own thread writes out: no sender ever waits
// for a client, and a client whose queue overflows is disconnected. The client list
// changes under the list lock and then the send lock.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LLockObject.h"
#include "framework/web/LPipeListener.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/web/LEngineProtocol.h"

class LWebletEngine;
class LWebPipeClient;

// Applications of the user connected at once: the windowed application, the web access
// page and a handful of helpers need far fewer; each one costs a thread.
constexpr size_t kEngineMaxClients = 32;
// What may wait in one client's queue before the client counts as stalled.
constexpr uint64_t kEngineClientQueueBytes = 2u << 20;

// One connected application's socket in the engine's client list.
struct LPipeConnection {
    int fd = -1;
    LPipeConnection* next = nullptr;
    LWebPipeClient* client = nullptr;

    // Puts the bytes whole into the client's queue, written out by its own thread;
    // never waits. False when the client is gone or its queue overflows (it is then cut
    // off).
    // Interface: a whole buffer queued for one connected application, never waiting.
    bool SendAll(const void* data, size_t length);
};

class LWebPipeClient : public LDetachedThread {
public:
    LWebPipeClient(LWebletEngine* engine, int fd);
    ~LWebPipeClient() override;

    LWebletEngine* engine;
    LPipeConnection connection;
    // A received message (header and its whole payload) waits for the main thread.
    std::atomic<bool> pending{false};
    LEngineHeader header;
    LStringLongTemplate<char> payload;
    LSignalObject handled;

    // Puts one whole message into the queue and writes what the socket takes now, never
    // waiting; false when the client is gone or its queue is full (it is then cut off).
    bool Queue(const LEngineHeader& message, const void* data);
    // The same for the bytes of first and then second (either may be empty), kept
    // together in the queue.
    bool QueueParts(const void* first, uint64_t firstLength, const void* second, uint64_t secondLength);
    // Bytes queued and not yet written.
    uint64_t QueuedBytes();

protected:
    void Run() override;

private:
    // Writes queued bytes while the socket takes them; false on a broken socket.
    bool FlushLocked();
    void CutOffLocked();

    std::mutex outLock;  // guards out, outSent, cutOff and overflowed
    LStringLongTemplate<char> out;
    uint64_t outSent = 0;
    bool cutOff = false;
    bool overflowed = false;
    LSignalObject wake;
};

class LWebletEngine : public LPipeListenerWithThreads {
public:
    LWebletEngine();
    ~LWebletEngine() override;

    // Names the pipe (its socket path, LNamedPipe::GetPath); before Start.
    void SetPipeName(const char* name);

    // Sends a notification to every client.
    void Broadcast(uint32_t code, const void* data, size_t length);
    // Sends a log record to every client.
    void PipeServerBroadcast(const char* time, const char* text, int level);
    // Handles the pending message of one client (main thread, under the list lock).
    void HandleClient(LWebPipeClient* client);
    // Drains the message signal and handles every client with a pending message.
    void HandlePendingClients();
    // Test seam: the tests wait through it until a connected application is listed, or
    // until a stalled one has been cut off.
    size_t ClientCount();

    // Readable when a client has connected or has a message for the main thread.
    const LSignalObject& MessageSignal() const { return messageSignal; }
    // Readable once the engine is asked to stop (a stop request or SIGTERM).
    int StopDescriptor() const { return stop.ReadFd(); }

    // Receives kind-1 requests (code, payload, length); set before Start.
    void (*onRequest)(int code, const void* data, size_t length) = nullptr;
    // The user whose applications may connect (this process's user).
    uid_t allowedUid;
    // Connections beyond this many are closed at once.
    std::atomic<size_t> maxClients{kEngineMaxClients};
    // How long a client thread waits for the main thread to handle its message. Read by
    // the client threads, so it may be changed while clients are connected.
    std::atomic<int> handledTimeoutMs{600000};
    // How long a client may take to send one whole message once it has begun (read by
    // the client threads as well).
    std::atomic<int> payloadTimeoutMs{10000};

    // Client bookkeeping, for the client threads.
    void AddConnection(LPipeConnection* connection);
    void RemoveConnection(LPipeConnection* connection);
    // Queues a reply to the client.
    void SendReply(LWebPipeClient* client, uint32_t result, const void* data, uint32_t length, uint32_t sequence);

protected:
    void OnConnection(int fd) override;

private:
    void SendToAll(const LEngineHeader& header, const void* data);

    LLockObject listLock;
    LLockObject sendLock;
    LPipeConnection* clients = nullptr;
    LSignalObject messageSignal;
};

// The engine of this process while one exists.
LWebletEngine* LWebletEngineCurrent();
// Passes a code to the engine of this process (its request handler); false when there
// is none.
bool LWebSendToEngine(int code, const void* data, size_t length);
