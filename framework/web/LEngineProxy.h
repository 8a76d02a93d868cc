#pragma once
// The windowed application's end of the engine link: connects to the engine pipe,
// sends requests with a running sequence number, and runs a receive thread that takes
// the engine's replies, relays its notifications to the main thread and writes its log
// records into the application's log view. A lost connection is retried by the receive
// thread every 100 ms until Disconnect. Requests may come from any thread; one reply is
// awaited at a time per proxy. Connect, Disconnect and OnNotifyData run on the main thread.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/core/LLockObject.h"
#include "framework/core/LQueuedNotifyDataHandler.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LThread.h"
#include "framework/web/LEngineProtocol.h"

class LLogView;

// Receives the engine's notifications on the main thread.
class LEngineNotifyHandler {
public:
    virtual ~LEngineNotifyHandler() = default;
    virtual void OnEngineNotify(int code, const void* data, size_t length) = 0;
};

class LEngineNotifyHandlerStub : public LEngineNotifyHandler {
public:
    void OnEngineNotify(int code, const void* data, size_t length) override {}
};

class LEngineProxy : public LThread, public LQueuedNotifyDataHandler {
public:
    static constexpr int kReceivePriority = 4;

    explicit LEngineProxy(LEngineNotifyHandler* handler, const char* pipeName = kEnginePipeName);
    ~LEngineProxy() override;

    // True when connected (the engine started once through startEngine when it did not
    // answer at first).
    bool Connect();
    void Disconnect();
    bool IsConnected() const { return connected.load(); }

    // Kind 1; whether the header and payload went out. Without data, length goes as a value.
    bool SendRequest(uint32_t code, const void* data, uint32_t length);
    // Kind 2; the reply's result, 0 when none came.
    int SendRequestWithReply(uint32_t code, const void* data, uint32_t length);
    // Kind 3; the reply's result, its data copied into buffer (at most capacity bytes,
    // the count in *replyLength). buffer is unchanged when no reply came.
    int SendRequestAndWait(uint32_t code, const void* data, uint32_t length, void* buffer, size_t capacity,
                           size_t* replyLength);

    // Posts a notification to the main thread.
    virtual void PostNotifyData(int code, const void* data, size_t length);
    // Main thread: 0x100000d connects first, every code goes to the handler, 0x100000e
    // disconnects after.
    void OnNotifyData(uint32_t code, const void* data, uint64_t lengthOrInt) override;

    LEngineNotifyHandler* handler;
    // Where log records go; the program log's view when null.
    LLogView* logView = nullptr;
    // The engine's start and stop through the agent layer; skipped when null.
    bool (*startEngine)() = nullptr;
    bool (*stopEngine)() = nullptr;
    int resultTimeoutMs = 20000;
    int dataTimeoutMs = 10000;
    int reconnectIntervalMs = 100;

protected:
    void Run() override;

private:
    int Request(uint16_t kind, uint32_t code, const void* data, uint32_t length, void* buffer, size_t capacity,
                size_t* replyLength, int timeoutMs);
    void Dispatch(const LEngineHeader& header, char* payload);
    void DropSocket(int fd);

    LStringShortTemplate<char> pipe;
    std::atomic<bool> connected{false};
    std::atomic<int> socketFd{-1};
    std::atomic<uint32_t> sequence{0};
    LLockObject sendLock;     // one message on the socket at a time; guards socketFd changes
    LLockObject requestLock;  // one request awaiting its reply at a time
    LLockObject replyLock;    // guards the reply slot below
    LSignalObject replySignal;
    int replyResult = 0;
    void* replyBuffer = nullptr;
    size_t replyCapacity = 0;
    size_t* replyLength = nullptr;
    struct GoneWatch;
    bool* goneFlag = nullptr;  // the innermost call that would hear of this proxy's deletion
};
