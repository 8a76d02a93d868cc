/*
 * Keeps the application's socket to the engine and matches replies to requests. Request numbers a
 * message, sends it under sendLock and, when a reply is due, waits on replySignal; the receive
 * thread in Run reads messages, and Dispatch fills the reply slot and signals. Notifications are
 * posted instead, so OnNotifyData can call Disconnect, which stops the receive thread, from the
 * main thread. Locks are taken in the order requestLock, sendLock, replyLock.
 */
#include "framework/web/LEngineProxy.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "framework/core/LLog.h"
#include "framework/core/LLogView.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/web/LNamedPipe.h"

LEngineProxy::LEngineProxy(LEngineNotifyHandler* notifyHandler, const char* pipeName)
    : handler(notifyHandler), pipe(pipeName) {}

// The engine's start and stop and the notification handler may run the main loop, and a
// quit handled there can delete the proxy under the call: after one, nothing of it is
// touched, and the calls further out hear of it too.
struct LEngineProxy::GoneWatch {
    explicit GoneWatch(LEngineProxy& proxy) : proxy(proxy), outer(proxy.goneFlag) { proxy.goneFlag = &gone; }
    // Once the proxy is gone its goneFlag must not be written, so the outer watch is restored only
    // while it lives.
    ~GoneWatch() {
        if (!gone) proxy.goneFlag = outer;
    }
    // The destructor marks only the innermost watch, and this passes the mark outward. If
    // startEngine deletes the proxy under OnNotifyData, Connect's watch is marked first and its
    // Ended call marks the one in OnNotifyData.
    bool Ended() {
        if (gone && outer) *outer = true;
        return gone;
    }
    LEngineProxy& proxy;
    bool* outer;
    bool gone = false;
};

LEngineProxy::~LEngineProxy() {
    if (goneFlag) *goneFlag = true;
    Destroy();
    Stop();
    int fd = socketFd.exchange(-1);
    if (fd >= 0) close(fd);
}

bool LEngineProxy::Connect() {
    if (connected.load()) return true;
    int fd = LNamedPipe::Connect(pipe.GetText());
    bool startTried = false;
    if (fd < 0 && startEngine) {
        GoneWatch watch(*this);
        startEngine();
        if (watch.Ended()) return false;
        startTried = true;
        fd = LNamedPipe::Connect(pipe.GetText());
    }
    if (fd < 0) {
        // A link that only looks for a running engine finds none while web access is
        // off: that is normal. Only a start that was tried and failed is an error.
        if (startTried) LLogFormatError("バックグラウンド　サービスが開始できません!");
        return false;
    }
    {
        LLockGuard guard(sendLock);
        socketFd.store(fd);
    }
    // Stays true while the receive thread replaces a lost socket, so it tells that the link is
    // wanted, not that a socket is open right now.
    connected.store(true);
    Start(kReceivePriority);
    return true;
}

void LEngineProxy::Disconnect() {
    if (!connected.load()) return;
    Stop();
    {
        LLockGuard guard(sendLock);
        int fd = socketFd.exchange(-1);
        if (fd >= 0) close(fd);
    }
    if (stopEngine) {
        GoneWatch watch(*this);
        stopEngine();
        if (watch.Ended()) return;
    }
    connected.store(false);
}

// Closes fd only while it is still the current socket, so a descriptor already swapped out is not
// closed a second time. Holding sendLock keeps the close out of the middle of a message.
void LEngineProxy::DropSocket(int fd) {
    LLockGuard guard(sendLock);
    int expected = fd;
    if (socketFd.compare_exchange_strong(expected, -1)) close(fd);
}

int LEngineProxy::Request(uint16_t kind, uint32_t code, const void* data, uint32_t length, void* buffer,
                          size_t capacity, size_t* outLength, int timeoutMs) {
    // Held through the wait: no other request can raise the sequence meanwhile and make the
    // awaited reply look old.
    LLockGuard request(requestLock);
    LEngineHeader header;
    header.kind = kind;
    // A call with no data and length 5 as kind 1 goes out as kind 0x8001 with length 5 and no
    // payload. The tests below use the plain kind, without this flag.
    if (!data && length != 0) header.kind |= kEngineKindValueFlag;
    header.code = code;
    header.length = length;
    bool sent;
    {
        LLockGuard send(sendLock);
        int fd = socketFd.load();
        // While the link is being restored a request fails at once; it is not queued.
        if (fd < 0) return 0;
        header.sequence = sequence.load() + 1;
        if (kind != kEngineKindRequest) {
            LLockGuard reply(replyLock);
            replyResult = 0;
            // A reply that arrived after the previous wait gave up may have left the signal set,
            // which would end this wait early.
            replySignal.Drain();
            replyBuffer = buffer;
            replyCapacity = capacity;
            replyLength = outLength;
        }
        // The sequence is published before the bytes go out, so a quick reply matches.
        sequence.store(header.sequence);
        LPlainTaskMonitor monitor;
        sent = LEngineSendMessage(monitor, fd, header, data, kEngineSendBudgetRequest);
    }
    if (kind == kEngineKindRequest) return sent ? 1 : 0;
    int priority = GetPriority();
    // The receive thread takes the caller's priority for the length of the wait, since the caller
    // depends on it.
    SetPriority(LThreadGetPriority(pthread_self()));
    bool replied = sent && replySignal.Wait(timeoutMs);
    SetPriority(priority == 0 ? kReceivePriority : priority);
    LLockGuard reply(replyLock);
    // The buffer belongs to the caller and may vanish after the return, so a late reply must find
    // no place to write.
    replyBuffer = nullptr;
    replyLength = nullptr;
    return replied ? replyResult : 0;
}

bool LEngineProxy::SendRequest(uint32_t code, const void* data, uint32_t length) {
    return Request(kEngineKindRequest, code, data, length, nullptr, 0, nullptr, 0) != 0;
}

int LEngineProxy::SendRequestWithReply(uint32_t code, const void* data, uint32_t length) {
    return Request(kEngineKindRequestResult, code, data, length, nullptr, 0, nullptr, resultTimeoutMs);
}

int LEngineProxy::SendRequestAndWait(uint32_t code, const void* data, uint32_t length, void* buffer, size_t capacity,
                                     size_t* outLength) {
    return Request(kEngineKindRequestData, code, data, length, buffer, capacity, outLength, dataTimeoutMs);
}

void LEngineProxy::PostNotifyData(int code, const void* data, size_t length) { PostData(code, data, length); }

// Connecting comes before the handler and disconnecting after it, so the handler sees the link up
// in both cases if the connect succeeded. Without data the number in lengthOrInt is not passed on;
// the handler gets length 0.
void LEngineProxy::OnNotifyData(uint32_t notifyCode, const void* data, uint64_t lengthOrInt) {
    int code = int(notifyCode);
    size_t length = data ? size_t(lengthOrInt) : 0;
    GoneWatch watch(*this);
    if (code == int(kEngineCodeConnect)) Connect();
    if (watch.Ended()) return;
    if (handler) handler->OnEngineNotify(code, data, length);
    if (watch.Ended()) return;
    if (code == int(kEngineCodeStop)) Disconnect();
}

void LEngineProxy::Dispatch(const LEngineHeader& header, char* payload) {
    size_t length = payload ? header.length : 0;
    switch (header.kind) {
    case kEngineKindNotification:
        PostNotifyData(int(header.code), payload, length);
        break;
    case kEngineKindReply: {
        // A reply to an older request (its sender has given up) is dropped.
        if (header.sequence != sequence.load()) break;
        LLockGuard reply(replyLock);
        replyResult = int(header.code);
        if (replyBuffer) {
            // A reply of 300 bytes into a buffer of 256 copies 256 and reports 256, so the caller
            // cannot tell that it was cut.
            size_t n = length < replyCapacity ? length : replyCapacity;
            if (n) memcpy(replyBuffer, payload, n);
            if (replyLength) *replyLength = n;
        }
        replySignal.Signal();
        break;
    }
    case kEngineKindLogRecord: {
        const char* time;
        const char* text;
        // In a log record the sequence field carries the offset of the second text, not a request
        // number.
        if (!payload || !LEngineLogRecordSplit(payload, length, header.sequence, &time, &text)) break;
        LLogView* view = logView ? logView : LLogProgram().GetView();
        if (view) view->AppendLine(time, text, int(header.code));
        break;
    }
    default:
        break;
    }
}

void LEngineProxy::Run() {
    uint8_t bytes[kEngineHeaderSize];
    // The extra byte leaves room for the NUL that splitting a log record may put after the
    // payload.
    char stackPayload[kEngineStackPayload + 1];
    while (!IsStopRequested()) {
        int fd = socketFd.load();
        if (fd < 0) {
            if (Sleep(unsigned(reconnectIntervalMs))) break;
            int made = LNamedPipe::Connect(pipe.GetText());
            if (made >= 0) {
                LLockGuard guard(sendLock);
                socketFd.store(made);
            }
            continue;
        }
        // No time limit here, because an idle link is normal; once a header has come, its payload
        // must follow within dataTimeoutMs for each piece.
        int waited = LEngineReadAll(*this, fd, bytes, sizeof bytes, -1);
        if (waited == kWaitStopped) break;
        LEngineHeader header;
        // After a bad header the start of the next message is unknown, so the connection is
        // dropped and made anew.
        if (waited != kWaitReady || !LEngineHeaderDecode(bytes, header) || !LEngineHeaderPayloadAllowed(header)) {
            DropSocket(fd);
            continue;
        }
        char* payload = nullptr;
        if (LEngineHeaderHasPayload(header)) {
            // 8192 bytes still fit the stack buffer; 8193 allocate 8194. A failed allocation
            // counts as a timeout, as the unread payload would otherwise be taken for the next
            // header.
            payload = header.length <= kEngineStackPayload ? stackPayload
                                                            : static_cast<char*>(malloc(size_t(header.length) + 1));
            waited = payload ? LEngineReadAll(*this, fd, payload, header.length, dataTimeoutMs) : kWaitTimeout;
            if (waited != kWaitReady) {
                if (payload != stackPayload) free(payload);
                if (waited == kWaitStopped) break;
                DropSocket(fd);
                continue;
            }
        }
        Dispatch(header, payload);
        if (payload && payload != stackPayload) free(payload);
    }
}
