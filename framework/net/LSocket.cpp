/*
 * Runs one connection either in plain TCP or through a TLS session, chosen in each operation by
 * whether tls is set. Connecting records the host in peerName, StartTls later hands that name to
 * the session, and Reset takes everything down again. The send and receive loops alternate a
 * non-blocking attempt with a short wait, so a stop request is noticed between slices. Plain waits
 * and connects are passed on to the descriptor functions of LSocketFd.
 */
#include "framework/net/LSocket.h"

#include <errno.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/core/LSignalObject.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSocketFd.h"

// Shutdown comes before close because the alert still needs the descriptor. Every field returns to
// its initial value, so a repeated call, such as the destructor's after Close, does nothing.
void LSocket::Reset() {
    if (tls) tls->Shutdown();
    if (fd >= 0) close(fd);
    fd = -1;
    delete tls;
    tls = nullptr;
    peerName[0] = 0;
}

void LSocket::Adopt(int* descriptor) {
    // An adopted descriptor did not come through LSocketCreateStream, which makes this call for
    // outgoing connections.
    LNetIgnoreSigPipe();
    Reset();
    fd = *descriptor;
    *descriptor = -1;
}

// Needs a connected descriptor and no earlier session. When Begin fails, tls stays set, so another
// attempt is refused until Reset.
bool LSocket::CreateTlsClient() {
    if (fd < 0 || tls) return false;
    tls = new LTlsSession();
    // Without a host name the certificate could not be checked against anything.
    return tls->Begin(fd, peerName);
}

bool LSocket::Handshake(LTaskMonitor& monitor, unsigned timeoutMs) {
    if (!tls) return false;
    uint64_t start = LSocketNowMs();
    for (;;) {
        // Tested before each step against the time since the start, so waits and handshake work
        // draw on one budget.
        if (LSocketNowMs() - start > timeoutMs) return false;
        int r = tls->HandshakeStep();
        if (r == 0) return true;
        if (r != kTlsWouldBlock) return false;
        // The session says which direction it is blocked on; waiting for the other one could idle
        // until the time-out. The writable poll does not watch the monitor, hence the stop check
        // at the end of the loop.
        if (tls->WantsWrite()) {
            if (LSocketPollWritable(fd, kSocketWaitSliceMs) < 0) return false;
        } else if (monitor.WaitForDescriptor(LDescriptorPair(fd, fd), kSocketWaitSliceMs) == kWaitStopped) {
            return false;
        }
        if (monitor.IsStopRequested()) return false;
    }
}

bool LSocket::StartTls(LTaskMonitor& monitor, unsigned timeoutMs) {
    uint64_t start = LSocketNowMs();
    if (!CreateTlsClient()) return false;
    // Session setup counts against the budget: with 5000 ms allowed and 300 spent, the handshake
    // gets 4700.
    uint64_t spent = LSocketNowMs() - start;
    if (spent >= timeoutMs) return false;
    return Handshake(monitor, static_cast<unsigned>(timeoutMs - spent));
}

int LSocket::TlsRead(void* buffer, size_t n) { return tls ? tls->Read(buffer, n) : kTlsIoError; }

int LSocket::TlsWrite(const void* data, size_t n) { return tls ? tls->Write(data, n) : kTlsIoError; }

int LSocket::TlsReadUntil(char* buffer, size_t n, const char* delimiters) {
    size_t got = 0;
    while (got < n) {
        int r = TlsRead(buffer + got, 1);
        if (r == 1) {
            got++;
            char c = buffer[got - 1];
            if (c && strchr(delimiters, c)) break;
            continue;
        }
        // Raw bytes may still be queued though no full record was ready, so the read is tried
        // again at once.
        if (r == kTlsWouldBlock && BytesAvailable() != 0) continue;
        // Bytes already stored take precedence over a close or error, so the caller gets the
        // partial text first.
        if (got) break;
        if (r == kTlsClosedGraceful || r == kTlsClosedAbort) return 0;
        return r;
    }
    return static_cast<int>(got);
}

size_t LSocket::BytesAvailable() const {
    if (tls) {
        if (!tls->IsConnected()) return 0;
        size_t pending = tls->Pending();
        if (pending) return pending;
    }
    // With TLS and nothing decrypted this counts encrypted bytes, so a nonzero result does not
    // promise that a read yields data.
    if (fd < 0) return 0;
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<size_t>(waiting);
}

int LSocketSendAll(LTaskMonitor& monitor, LSocket* socket, const void* data, size_t length, unsigned timeoutMs) {
    if (monitor.IsStopRequested()) return kWaitStopped;
    if (length == 0) return kWaitReady;
    if (!socket || socket->fd < 0) return kWaitTimeout;
    uint64_t start = LSocketNowMs();
    const char* p = static_cast<const char*>(data);
    for (;;) {
        // Set when the session must receive before it can go on sending; the wait below then polls
        // for reading instead of writing.
        bool readFirst = false;
        if (socket->tls) {
            int n = socket->TlsWrite(p, length);
            if (n > 0) {
                p += n;
                length -= static_cast<size_t>(n);
            } else if (n == kTlsWouldBlock) {
                readFirst = !socket->tls->WantsWrite();
            } else {
                return kWaitTimeout;
            }
        } else {
            ssize_t n = send(socket->fd, p, length, MSG_NOSIGNAL);
            if (n > 0) {
                p += n;
                length -= static_cast<size_t>(n);
            } else if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))) {
                return kWaitTimeout;
            }
        }
        if (length == 0) return kWaitReady;
        int r = readFirst ? LPollReadable(socket->fd, kSocketWaitSliceMs)
                          : LSocketPollWritable(socket->fd, kSocketWaitSliceMs);
        if (r < 0) return kWaitTimeout;
        // The limit covers the whole transfer, not each quiet stretch as in LSocketFdSendAll, so a
        // slow but steady send can also time out.
        if (LSocketNowMs() - start > timeoutMs) return kWaitTimeout;
        if (monitor.IsStopRequested()) return kWaitStopped;
    }
}

int LSocketWaitReadable(LTaskMonitor& monitor, LSocket* socket, unsigned timeoutMs) {
    if (!socket || socket->fd < 0) return kWaitTimeout;
    // Decrypted bytes held by the session are invisible to poll, so waiting on the descriptor
    // could stall although data is ready.
    if (socket->tls && socket->BytesAvailable() != 0) return kWaitReady;
    return LSocketFdWaitReadable(monitor, &socket->fd, timeoutMs);
}

int LSocketReceive(LTaskMonitor& monitor, LSocket* socket, void* buffer, size_t size, size_t* count,
                   unsigned timeoutMs) {
    *count = 0;
    if (size == 0) return kWaitReady;
    for (;;) {
        int r = LSocketWaitReadable(monitor, socket, timeoutMs);
        if (r != kWaitReady) return r;
        size_t available = socket->BytesAvailable();
        // Readable without anything to read: the peer has closed.
        if (available == 0) return kWaitTimeout;
        size_t want = available < size ? available : size;
        if (socket->tls) {
            int n = socket->TlsRead(buffer, want);
            if (n > 0) {
                *count = static_cast<size_t>(n);
                return kWaitReady;
            }
            if (!socket->tls->IsConnected()) return kWaitTimeout;
            // The bytes held no application data yet, for example part of a record; the next turn
            // waits with the full time-out again.
            continue;
        }
        ssize_t n = recv(socket->fd, buffer, want, 0);
        if (n > 0) {
            *count = static_cast<size_t>(n);
            return kWaitReady;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        return kWaitTimeout;
    }
}

int LSocketReceiveExact(LTaskMonitor& monitor, LSocket* socket, void* buffer, size_t n, size_t* count,
                        unsigned timeoutMs) {
    *count = 0;
    while (*count < n) {
        size_t got = 0;
        int r = LSocketReceive(monitor, socket, static_cast<char*>(buffer) + *count, n - *count, &got, timeoutMs);
        if (r != kWaitReady) return r;
        *count += got;
    }
    return kWaitReady;
}

int LSocketReadAll(LTaskMonitor& monitor, LSocket* socket, void* buffer, size_t n, unsigned timeoutMs) {
    size_t count = 0;
    return LSocketReceiveExact(monitor, socket, buffer, n, &count, timeoutMs);
}

// Returns what one read yields: when "AB" has arrived without a delimiter, count is 2, so callers
// must look at the last byte to know whether the line is complete.
int LSocketReadUntil(LTaskMonitor& monitor, LSocket* socket, char* buffer, size_t n, size_t* count,
                     const char* delimiters, unsigned timeoutMs) {
    *count = 0;
    if (n == 0) return kWaitReady;
    for (;;) {
        int r = LSocketWaitReadable(monitor, socket, timeoutMs);
        if (r != kWaitReady) return r;
        if (socket->tls) {
            int got = socket->TlsReadUntil(buffer, n, delimiters);
            if (got > 0) {
                *count = static_cast<size_t>(got);
                return kWaitReady;
            }
            if (!socket->tls->IsConnected()) return kWaitTimeout;
            continue;
        }
        // Peeking leaves the data queued, so only the part up to the delimiter is then consumed.
        // With "AB\nCD" and "\n" the index is 2, take becomes 3 and "CD" stays for the next read.
        ssize_t peeked = recv(socket->fd, buffer, n, MSG_PEEK);
        if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (peeked <= 0) return kWaitTimeout;
        size_t take = LSocketFindDelimiter(buffer, static_cast<size_t>(peeked), delimiters);
        if (take < static_cast<size_t>(peeked)) take++;
        ssize_t got = recv(socket->fd, buffer, take, 0);
        if (got <= 0) return kWaitTimeout;
        *count = static_cast<size_t>(got);
        return kWaitReady;
    }
}

int LSocketConnectAddress(LTaskMonitor& monitor, LSocket* socket, const char* hostSpec,
                          const struct sockaddr_in& address, unsigned timeoutMs) {
    socket->Reset();
    uint16_t port = 0;
    // Must follow Reset, which clears peerName. The parsed port is dropped because address already
    // carries one.
    LNetSplitHostPort(hostSpec, socket->peerName, 0, &port);
    int fd = LSocketCreateStream(false);
    if (fd < 0) return kWaitTimeout;
    int r = LSocketConnectDescriptor(monitor, fd, address, timeoutMs);
    if (r != kWaitReady) {
        close(fd);
        // Clears peerName again; the descriptor was never stored in the socket, so it is closed
        // separately above.
        socket->Reset();
        return r;
    }
    socket->fd = fd;
    return kWaitReady;
}

int LNetConnectWithTimeout(LTaskMonitor& monitor, LSocket* socket, const char* hostSpec,
                           const LNetHostAddresses* addresses, unsigned timeoutMs) {
    if (!addresses) return kWaitTimeout;
    for (uint64_t i = 0; i < addresses->count; i++) {
        if (monitor.IsStopRequested()) return kWaitStopped;
        int r = LSocketConnectAddress(monitor, socket, hostSpec, LNetHostSocketAddress(*addresses, i), timeoutMs);
        // Only a failure moves on to the next address; success and a stop both end the loop. An
        // empty list falls through to failure.
        if (r != kWaitTimeout) return r;
    }
    return kWaitTimeout;
}
