#pragma once
// One windowed instance per user. The first instance listens on the local socket
// "Orvanta" (its file in the user's caches folder, 0600, same-user peers only); a second
// instance hands its command line over as one fixed-size message and ends. A lock file
// beside the socket decides which of two instances started together is the first.
#include <cstddef>
#include <cstdint>

#include "framework/core/LDetachedThread.h"
#include "framework/web/LPipeListener.h"

constexpr int kSingleInstanceMaxArguments = 128;
constexpr int kSingleInstanceSlotSize = 260;
constexpr size_t kSingleInstanceMessageSize = 4 + size_t(kSingleInstanceMaxArguments) * kSingleInstanceSlotSize;
constexpr char kSingleInstancePipeName[] = "Orvanta";
constexpr int kSingleInstancePriority = 20;

struct SingleInstanceTimeouts {
    int senderWaitMs = 50000;    // how long a second instance waits for its sender
    int sendPollMs = 200;        // one wait for the socket to take more
    int receiveMs = 5000;        // a message not complete by then is dropped
    int firstInstanceMs = 5000;  // how long to wait for an instance that holds the lock to listen
    size_t maxConnections = 16;  // connections served at once; more are closed
};

// The message: the count (cut to 128, little-endian) and argument i in slot i, cut at
// 259 bytes and NUL-terminated; unused slots are zero. message holds
// kSingleInstanceMessageSize bytes.
void SingleInstanceMessageFill(uint8_t* message, int count, const char* const* args);
// Points slots at the message's first n slots and returns n (the count clamped to
// 0..128). Each slot is NUL-terminated by the reader, whatever the sender wrote.
int SingleInstanceMessageRead(uint8_t* message, const char* slots[kSingleInstanceMaxArguments]);

// Sends the command line to the instance listening on the socket at path; true when it
// was reached (even when it did not take the whole message in time).
bool SendCommandLineToRunningInstance(const char* path, int count, const char* const* args,
                                      const SingleInstanceTimeouts& timeouts);

// Where complete messages go: fn runs on the main thread with the slots. The receiver is
// looked up when the message is delivered, so a message arriving after it is cleared
// (null) is dropped. Main thread.
using SingleInstanceReceiver = void (*)(void* context, int count, const char* const* args);
void SingleInstanceSetReceiver(SingleInstanceReceiver fn, void* context);

// One accepted connection: reads one whole message, then posts it to the main thread.
class LMainWindowPipeListenerThread : public LDetachedThread {
public:
    LMainWindowPipeListenerThread(int fd, int receiveMs) : fd(fd), receiveMs(receiveMs) {}
    ~LMainWindowPipeListenerThread() override;

protected:
    void Run() override;

private:
    int fd;
    int receiveMs;
};

class SingleInstanceListener : public LPipeListenerWithThreads {
public:
    explicit SingleInstanceListener(const SingleInstanceTimeouts& timeouts = {}) : timeouts(timeouts) {}
    ~SingleInstanceListener() override;
    // Stops the listener, then the client threads, and waits for all of them.
    void StopAll();

protected:
    void OnConnection(int fd) override;

private:
    SingleInstanceTimeouts timeouts;
};

// The lock that makes one instance the first: held by this process from a successful
// TryAcquire until Release or exit.
class SingleInstanceLock {
public:
    ~SingleInstanceLock() { Release(); }
    bool TryAcquire(const char* path);
    void Release();

private:
    int fd = -1;
};

enum class SingleInstanceStart { First, HandedOver, Failed };

// The start of the windowed face: hands the command line to a running instance, or
// becomes the first instance (lock taken, listener listening at socketPath).
SingleInstanceStart SingleInstanceStartUp(SingleInstanceLock& lock, SingleInstanceListener& listener,
                                          const char* socketPath, int count, const char* const* args,
                                          const SingleInstanceTimeouts& timeouts = {});
// The socket and lock paths of the user's instance.
void SingleInstanceSocketPath(char* out260);
