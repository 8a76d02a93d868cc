/*
 * Gives bare descriptors blocking-style operations with time-outs while the sockets made here stay
 * non-blocking. Each operation tries the system call, waits at most one slice when it cannot
 * proceed, checks the monitor for a stop and charges the slice to its budget.
 * LSocketFdWaitReadable is the base of all reading here, and LSocketCreateStream with
 * LSocketConnectDescriptor is the base of connecting. Ignoring SIGPIPE, done once per process, is
 * the only shared state.
 */
#include "framework/net/LSocketFd.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "framework/core/LSignalObject.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LNetHostAddresses.h"

namespace {

pthread_once_t gSigPipeOnce = PTHREAD_ONCE_INIT;

void IgnoreSigPipeOnce() {
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

void LNetIgnoreSigPipe() { pthread_once(&gSigPipeOnce, IgnoreSigPipeOnce); }

// A monotonic clock is unaffected by changes of the system time, so differences between two calls
// can serve as elapsed time.
uint64_t LSocketNowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Counts slices, not clock time, so the limit is rounded up to whole slices: 500 goes to 300, then
// 100, and the third quiet slice ends it after about 600 ms. Even a time-out of 0 waits for one
// slice.
int LSocketFdWaitReadable(LTaskMonitor& monitor, int* descriptor, unsigned timeoutMs) {
    if (monitor.IsStopRequested()) return kWaitStopped;
    unsigned remaining = timeoutMs;
    for (;;) {
        if (!descriptor || *descriptor < 0) return kWaitTimeout;
        // The monitor's own wait: a thread's stop signal ends it at once, a progress
        // window keeps being pumped.
        int r = monitor.WaitForDescriptor(LDescriptorPair(*descriptor, *descriptor), kSocketWaitSliceMs);
        if (r == kWaitReady) return kWaitReady;
        if (r == kWaitStopped) return kWaitStopped;
        if (remaining <= kSocketWaitSliceMs) return kWaitTimeout;
        remaining -= kSocketWaitSliceMs;
        if (monitor.IsStopRequested()) return kWaitStopped;
    }
}

int LSocketFdSelectReadable(LTaskMonitor& monitor, int* descriptor, unsigned timeoutMs) {
    return LSocketFdWaitReadable(monitor, descriptor, timeoutMs);
}

int LSocketFdReceive(LTaskMonitor& monitor, int* descriptor, void* buffer, size_t size, size_t* count,
                     unsigned timeoutMs) {
    *count = 0;
    if (size == 0) return kWaitReady;
    for (;;) {
        int r = LSocketFdWaitReadable(monitor, descriptor, timeoutMs);
        if (r != kWaitReady) return r;
        // A return of 0 means the peer has closed and is reported as a failure below.
        ssize_t n = recv(*descriptor, buffer, size, 0);
        if (n > 0) {
            *count = static_cast<size_t>(n);
            return kWaitReady;
        }
        // A wake-up without data (another reader, an interrupted call) waits again.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        return kWaitTimeout;
    }
}

size_t LSocketFindDelimiter(const char* bytes, size_t n, const char* delimiters) {
    for (size_t i = 0; i < n; i++)
        if (bytes[i] && strchr(delimiters, bytes[i])) return i;
    return n;
}

int LSocketPeekUntil(LTaskMonitor& monitor, int* descriptor, char* buffer, size_t n, size_t* count,
                     const char* delimiters, unsigned timeoutMs) {
    *count = 0;
    if (n == 0) return kWaitReady;
    for (;;) {
        int r = LSocketFdWaitReadable(monitor, descriptor, timeoutMs);
        if (r != kWaitReady) return r;
        // The peek shows at most n queued bytes without removing them, which allows stopping right
        // after the delimiter.
        ssize_t peeked = recv(*descriptor, buffer, n, MSG_PEEK);
        if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (peeked <= 0) return kWaitTimeout;
        size_t take = LSocketFindDelimiter(buffer, static_cast<size_t>(peeked), delimiters);
        // Turns the index into a length that includes the delimiter; without a match take already
        // equals peeked and must not grow.
        if (take < static_cast<size_t>(peeked)) take++;
        // The bytes are queued already, so this receive takes exactly them.
        ssize_t got = recv(*descriptor, buffer, take, 0);
        if (got <= 0) return kWaitTimeout;
        *count = static_cast<size_t>(got);
        return kWaitReady;
    }
}

int LSocketPollWritable(int fd, unsigned sliceMs) {
    struct pollfd p = {fd, POLLOUT, 0};
    return LPollRetry(&p, 1, static_cast<int>(sliceMs));
}

int LSocketFdSendAll(LTaskMonitor& monitor, int* descriptor, const void* data, size_t length, int timeoutMs) {
    LNetIgnoreSigPipe();
    if (monitor.IsStopRequested()) return kWaitStopped;
    const char* p = static_cast<const char*>(data);
    int64_t remaining = timeoutMs;
    for (;;) {
        if (!descriptor || *descriptor < 0) return kWaitTimeout;
        // Sends until the socket buffer is full and only then polls, so a short transfer needs no
        // wait at all.
        while (length > 0) {
            ssize_t n = send(*descriptor, p, length, MSG_NOSIGNAL);
            if (n > 0) {
                p += n;
                length -= static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            return kWaitTimeout;
        }
        if (length == 0) return kWaitReady;
        int r = LSocketPollWritable(*descriptor, kSocketWaitSliceMs);
        if (r < 0) return kWaitTimeout;
        // Only a slice without room costs budget. With 1000 ms, four quiet slices bring remaining
        // to 200 and the fifth fails; a peer that keeps reading slowly never uses it up.
        if (r == 0) {
            if (remaining < static_cast<int64_t>(kSocketWaitSliceMs) + 1) return kWaitTimeout;
            remaining -= kSocketWaitSliceMs;
        }
        if (monitor.IsStopRequested()) return kWaitStopped;
    }
}

int LSocketCreateStream(bool largeReceiveBuffer) {
    LNetIgnoreSigPipe();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The buffer sizes are set before connecting because TCP settles its window scaling during the
    // connection handshake. Failures are ignored, since the system's default sizes work too.
    int sendSize = kSocketSendBufferSize;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendSize, sizeof sendSize);
    if (largeReceiveBuffer) {
        int receiveSize = kSocketReceiveBufferSize;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveSize, sizeof receiveSize);
    }
    return fd;
}

int LSocketConnectDescriptor(LTaskMonitor& monitor, int fd, const struct sockaddr_in& address, unsigned timeoutMs) {
    // Catches entries that LNetHostSocketAddress could not supply, before a connection attempt is
    // made.
    if (address.sin_addr.s_addr == kNetUnresolvedAddress) return kWaitTimeout;
    int r;
    do {
        r = connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return kWaitReady;
    // EINPROGRESS is the normal answer of a non-blocking connect; the outcome then shows as
    // writability in the loop below.
    if (errno != EINPROGRESS) return kWaitTimeout;
    unsigned remaining = timeoutMs;
    for (;;) {
        struct pollfd p = {fd, POLLOUT, 0};
        int n = LPollRetry(&p, 1, kSocketWaitSliceMs);
        if (n < 0) return kWaitTimeout;
        if (n > 0) {
            // A refused or unreachable peer shows as POLLOUT with POLLERR or POLLHUP.
            if (p.revents != POLLOUT) return kWaitTimeout;
            int error = 0;
            socklen_t size = sizeof error;
            // Writability alone only says that the attempt has ended; SO_ERROR tells whether it
            // succeeded.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return kWaitTimeout;
            return kWaitReady;
        }
        if (monitor.IsStopRequested()) return kWaitStopped;
        if (remaining <= kSocketWaitSliceMs) return kWaitTimeout;
        remaining -= kSocketWaitSliceMs;
    }
}

int LSocketFdConnect(LTaskMonitor& monitor, int* descriptor, const struct sockaddr_in& address, unsigned timeoutMs) {
    // The old connection goes first, and -1 is stored before any early return, so a failure leaves
    // no closed descriptor number behind for the caller.
    if (*descriptor >= 0) close(*descriptor);
    *descriptor = -1;
    if (monitor.IsStopRequested()) return kWaitStopped;
    int fd = LSocketCreateStream(true);
    if (fd < 0) return kWaitTimeout;
    int r = LSocketConnectDescriptor(monitor, fd, address, timeoutMs);
    if (r != kWaitReady) {
        // Until the connect succeeds the descriptor belongs to this function, because
        // LSocketConnectDescriptor leaves closing to its caller.
        close(fd);
        return r;
    }
    *descriptor = fd;
    return kWaitReady;
}

int LSocketFdConnectAny(LTaskMonitor& monitor, int* descriptor, const LNetHostAddresses* addresses,
                        unsigned timeoutMs) {
    if (!addresses) return kWaitTimeout;
    for (uint64_t i = 0; i < addresses->count; i++) {
        int r = LSocketFdConnect(monitor, descriptor, LNetHostSocketAddress(*addresses, i), timeoutMs);
        // Success and a stop end the search. Four silent addresses can therefore take about four
        // times timeoutMs.
        if (r != kWaitTimeout) return r;
    }
    return kWaitTimeout;
}
