/*
 * Makes one process the first instance and passes the command lines of later ones to it. A
 * starting process first tries to send over the socket; if nobody takes the message it tries the
 * lock file, and with the lock it starts the listener. On the receiving side each accepted
 * connection gets a thread that collects one fixed-size message and posts it to the main thread,
 * where the registered receiver sees the arguments. Sender and receiver share only the message
 * layout, which the Fill and Read functions define.
 */
#include "framework/core/LFileOpen.h"
#include "app/shell/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/core/LLog.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/web/LNamedPipe.h"

namespace {

// The sender's budget: each timed-out wait costs 2; it gives up below 3.
constexpr int kSendBudget = 5000;
constexpr int kSendWaitCost = 2;
constexpr int kSendBudgetFloor = 3;
constexpr unsigned kStartRetryMs = 20;

// Monotonic time, so changing the system clock neither shortens nor stretches a deadline.
int64_t NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Writes the lowest byte first whatever the machine's byte order: 300 becomes 2C 01 00 00. GetLe32
// reverses it.
void PutLe32(uint8_t* p, int32_t value) {
    uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

int32_t GetLe32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= uint32_t(p[i]) << (8 * i);
    return int32_t(v);
}

int ConnectToPath(const char* path) {
    sockaddr_un address{};
    // The path needs room for its terminating NUL; a longer one is refused rather than cut,
    // because a cut path would name another socket.
    if (strlen(path) >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, path);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// Pushes the message into the socket on its own thread, so the caller can limit the total wait. It
// borrows fd and message: both must outlive the thread, which the destructor's Stop ensures when
// the object is destroyed before them.
class SenderThread : public LThread {
public:
    SenderThread(int fd, const uint8_t* message, int pollMs) : fd(fd), message(message), pollMs(pollMs) {}
    ~SenderThread() override { Stop(); }
    LSignalObject done;
    std::atomic<size_t> sent{0};

protected:
    void Run() override {
        // Only timed-out polls use up the budget. After 2499 of them it is 5000 - 4998 = 2, below
        // the floor, and the loop ends. With the default 200 ms poll that is over eight minutes,
        // so the caller's 50-second wait normally ends first.
        int budget = kSendBudget;
        while (sent < kSingleInstanceMessageSize && !IsStopRequested()) {
            // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end
            // the process.
            ssize_t n = send(fd, message + sent, kSingleInstanceMessageSize - sent, MSG_NOSIGNAL);
            if (n > 0) sent += size_t(n);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
            if (sent == kSingleInstanceMessageSize) break;
            // The stop descriptor is polled as well, so Stop wakes a thread that is waiting for
            // room in the socket.
            pollfd fds[2] = {{fd, POLLOUT, 0}, {stop.ReadFd(), POLLIN, 0}};
            int r = poll(fds, 2, pollMs);
            if (r < 0 && errno != EINTR) break;
            if (fds[1].revents & POLLIN) break;
            if (r == 0) {
                budget -= kSendWaitCost;
                if (budget < kSendBudgetFloor) break;
            }
        }
        // Reached from each way out of the loop, so a failed send also releases the waiting caller
        // at once; sent tells the two apart.
        done.Signal();
    }

private:
    int fd;
    const uint8_t* message;
    int pollMs;
};

// A socket's buffer takes the whole message even when nobody will read it: an instance
// that closes the connection unread (over its connection cap, or ending) resets it, and
// that is a command line lost. A peer that closes after reading, or still holds the
// connection when the wait ends, has the message.
bool PeerTookEverything(int fd, int waitMs) {
    // Ends the sending direction only; the reset or the orderly close must still be readable on
    // this side.
    shutdown(fd, SHUT_WR);
    int64_t deadline = NowMs() + waitMs;
    for (;;) {
        int64_t left = deadline - NowMs();
        if (left <= 0) return true;
        pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return true;
        char byte;
        ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
        // End of stream means the peer closed with nothing left unread. Bytes the peer might send
        // are discarded and the wait goes on, while an error such as a reset returns false.
        if (n == 0) return true;
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) return false;
    }
}

struct Receiver {
    SingleInstanceReceiver fn = nullptr;
    void* context = nullptr;
};
Receiver g_receiver;  // main thread only

// Runs on the main thread and owns the message. The slots point into it, so a receiver that needs
// an argument after it returns must copy it.
void DeliverMessage(void* data) {
    uint8_t* message = static_cast<uint8_t*>(data);
    const char* slots[kSingleInstanceMaxArguments];
    int n = SingleInstanceMessageRead(message, slots);
    if (g_receiver.fn) g_receiver.fn(g_receiver.context, n, slots);
    delete[] message;
}

}  // namespace

void SingleInstanceMessageFill(uint8_t* message, int count, const char* const* args) {
    memset(message, 0, kSingleInstanceMessageSize);
    if (count < 0 || !args) count = 0;
    if (count > kSingleInstanceMaxArguments) count = kSingleInstanceMaxArguments;
    PutLe32(message, count);
    for (int i = 0; i < count; i++) {
        if (!args[i]) continue;
        // Argument i starts at 4 + 260 * i, so argument 2 is at byte 524. At most 259 bytes are
        // copied, and the zeroed buffer supplies the terminator. A null argument leaves its slot
        // empty but keeps the later ones in place.
        size_t n = strnlen(args[i], kSingleInstanceSlotSize - 1);
        memcpy(message + 4 + size_t(i) * kSingleInstanceSlotSize, args[i], n);
    }
}

int SingleInstanceMessageRead(uint8_t* message, const char* slots[kSingleInstanceMaxArguments]) {
    int n = GetLe32(message);
    if (n < 0) n = 0;
    if (n > kSingleInstanceMaxArguments) n = kSingleInstanceMaxArguments;
    for (int i = 0; i < n; i++) {
        uint8_t* slot = message + 4 + size_t(i) * kSingleInstanceSlotSize;
        slot[kSingleInstanceSlotSize - 1] = 0;
        slots[i] = reinterpret_cast<const char*>(slot);
    }
    return n;
}

bool SendCommandLineToRunningInstance(const char* path, int count, const char* const* args,
                                      const SingleInstanceTimeouts& timeouts) {
    int fd = ConnectToPath(path);
    if (fd < 0) return false;
    uint8_t* message = new uint8_t[kSingleInstanceMessageSize];
    SingleInstanceMessageFill(message, count, args);
    bool whole = false;
    {
        SenderThread sender(fd, message, timeouts.sendPollMs);
        sender.Start(kSingleInstancePriority);
        sender.done.Wait(timeouts.senderWaitMs);
        // Stop comes before sent is read and before the message is freed, so the thread no longer
        // touches either.
        sender.Stop();
        whole = sender.sent == kSingleInstanceMessageSize;
    }
    delete[] message;
    bool delivered = whole && PeerTookEverything(fd, timeouts.receiveMs);
    close(fd);
    return delivered;
}

void SingleInstanceSocketPath(char* out260) {
    LStringShortTemplate<char> path;
    LNamedPipe::GetPath(kSingleInstancePipeName, path);
    snprintf(out260, 260, "%s", path.GetText());
}

void SingleInstanceSetReceiver(SingleInstanceReceiver fn, void* context) {
    g_receiver.fn = fn;
    g_receiver.context = context;
}

// The thread is stopped before its descriptor is closed, as Run may still be waiting on or reading
// from it.
LMainWindowPipeListenerThread::~LMainWindowPipeListenerThread() {
    Stop();
    if (fd >= 0) close(fd);
}

void LMainWindowPipeListenerThread::Run() {
    uint8_t* message = new uint8_t[kSingleInstanceMessageSize];
    size_t got = 0;
    // One deadline covers the whole message, so a peer sending a byte at a time cannot prolong it.
    int64_t deadline = NowMs() + receiveMs;
    while (got < kSingleInstanceMessageSize) {
        int64_t left = deadline - NowMs();
        if (left <= 0 || WaitForDescriptor(LDescriptorPair(fd, fd), int(left)) != kWaitReady) break;
        ssize_t n = read(fd, message + got, kSingleInstanceMessageSize - got);
        if (n > 0) {
            got += size_t(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            break;
        }
    }
    if (got == kSingleInstanceMessageSize) {
        // Ownership of the buffer passes to DeliverMessage here; on the other branch it is freed
        // in place. A connection that sent nothing is dropped without a log line.
        LMainThreadPost(DeliverMessage, message);
    } else {
        if (got > 0) LLogProgram().WriteLine("A second instance's command line was incomplete and is dropped", kLogWarning);
        delete[] message;
    }
}

// Stopping here, while the object is still a SingleInstanceListener, keeps the listener thread
// from calling OnConnection on a partly destroyed object.
SingleInstanceListener::~SingleInstanceListener() { StopAll(); }

void SingleInstanceListener::StopAll() {
    // The listener first: only its thread starts client threads, and one it is still
    // starting must not be stopped and deleted under it.
    Stop();
    StopClients();
}

void SingleInstanceListener::OnConnection(int fd) {
    // Only this user's own instances may hand over a command line.
    if (!LNamedPipe::PeerIsUser(fd, getuid()) || ClientThreadCount() >= timeouts.maxConnections) {
        // A refused descriptor is closed here; an accepted one belongs to the client thread, whose
        // destructor closes it.
        close(fd);
        return;
    }
    StartClientThread(new LMainWindowPipeListenerThread(fd, timeouts.receiveMs), kSingleInstancePriority);
}

// Does not block: false means another holder or a file that could not be opened. When the lock is
// already held it returns true without looking at path.
bool SingleInstanceLock::TryAcquire(const char* path) {
    if (fd >= 0) return true;
    int opened = LFileOpenOwn(path, kStreamedFileMaxBytes);
    if (opened < 0) return false;
    if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
        close(opened);
        return false;
    }
    fd = opened;
    return true;
}

void SingleInstanceLock::Release() {
    if (fd < 0) return;
    close(fd);  // closing releases the lock
    fd = -1;
}

// The order is send, then lock, then listen. When two processes start together, one takes the lock
// and the other keeps retrying both steps every 20 ms until the first one listens and takes its
// message. The deadline is checked after a full round, so at least one attempt is made even with a
// zero timeout.
SingleInstanceStart SingleInstanceStartUp(SingleInstanceLock& lock, SingleInstanceListener& listener,
                                          const char* socketPath, int count, const char* const* args,
                                          const SingleInstanceTimeouts& timeouts) {
    char lockPath[300];
    snprintf(lockPath, sizeof lockPath, "%s.lock", socketPath);
    int64_t deadline = NowMs() + timeouts.firstInstanceMs;
    for (;;) {
        if (SendCommandLineToRunningInstance(socketPath, count, args, timeouts))
            return SingleInstanceStart::HandedOver;
        if (lock.TryAcquire(lockPath)) {
            listener.Stop();
            listener.SetPipePath(socketPath);
            listener.Start(kSingleInstancePriority);
            if (listener.WaitListening(timeouts.firstInstanceMs)) return SingleInstanceStart::First;
            // Without a working listener the lock must go, or other starting instances would wait
            // for a socket that never answers.
            lock.Release();
            return SingleInstanceStart::Failed;
        }
        // Another instance holds the lock and is about to listen.
        if (NowMs() >= deadline) return SingleInstanceStart::Failed;
        LSleepMs(kStartRetryMs);
    }
}
