#pragma once
// The background engine's end of the engine link: the pipe server thread, one client
// thread per connected application, the broadcast of notifications and log records,
// and the handling of the applications' requests. Client threads only read headers;
// every message is handled on the service's main thread (HandlePendingClients), one at
// a time, so requests from several applications are serialised. Sends to clients hold
// the send lock so messages never interleave; the client list changes under the list
// lock and then the send lock.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/core/LDetachedThread.h"
#include "framework/core/LLockObject.h"
#include "framework/web/LPipeListener.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/web/LEngineProtocol.h"

class LTaskMonitor;
class LWebletEngine;
class LWebPipeClient;

// One connected application's socket in the engine's client list.
struct LPipeConnection {
    int fd = -1;
    LPipeConnection* next = nullptr;
    LWebPipeClient* client = nullptr;

    // Sends the bytes whole (a would-block waits 200 ms, at most budget such waits);
    // a client that cannot take them is cut off. Callers hold the engine's send lock.
    bool SendAll(LTaskMonitor& monitor, const void* data, size_t length, int budget);
};

class LWebPipeClient : public LDetachedThread {
public:
    LWebPipeClient(LWebletEngine* engine, int fd);
    ~LWebPipeClient() override;

    LWebletEngine* engine;
    LPipeConnection connection;
    // A received header waits for the main thread.
    std::atomic<bool> pending{false};
    LEngineHeader header;
    LSignalObject handled;

protected:
    void Run() override;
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
    void BroadcastLog(const char* time, const char* text, int level);
    // Handles the pending message of one client (main thread, under the list lock).
    void HandleClient(LWebPipeClient* client);
    // Drains the message signal and handles every client with a pending message.
    void HandlePendingClients();
    size_t ClientCount();

    // Readable when a client has connected or has a message for the main thread.
    const LSignalObject& MessageSignal() const { return messageSignal; }
    // Readable once the engine is asked to stop (a stop request or SIGTERM).
    int StopDescriptor() const { return stop.ReadFd(); }

    // Receives kind-1 requests (code, payload, length); set before Start.
    void (*onRequest)(int code, const void* data, size_t length) = nullptr;
    // The user whose applications may connect (this process's user).
    uid_t allowedUid;
    // How long a client thread waits for the main thread to handle its message.
    int handledTimeoutMs = 600000;
    // How long the main thread waits for each piece of a payload.
    int payloadTimeoutMs = 10000;

    // Client bookkeeping, for the client threads.
    void AddConnection(LPipeConnection* connection);
    void RemoveConnection(LPipeConnection* connection);
    // A connected client's stop: closes its socket (send lock held).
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
