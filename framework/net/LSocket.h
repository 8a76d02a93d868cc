#pragma once
// A connection socket: plain TCP, or a TLS client session over TCP once StartTls has
// succeeded. Owned by one thread at a time (a connection object, or the operation that
// talks). Every wait takes the caller's monitor and time-out as the descriptor
// operations do (LSocketFd.h): 0 done, 1 stopped, 2 failed, closed or timed out.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "framework/platform/LTlsSession.h"

class LTaskMonitor;
struct LNetHostAddresses;

struct LSocket {
    int fd = -1;
    LTlsSession* tls = nullptr;  // owned; null for a plain connection
    char peerName[260] = {};     // the host the TLS certificate must name

    LSocket() = default;
    ~LSocket() { Reset(); }
    LSocket(const LSocket&) = delete;
    LSocket& operator=(const LSocket&) = delete;

    // Sends the TLS close alert while the descriptor is open, closes it, forgets the peer.
    void Reset();
    void Close() { Reset(); }
    // Takes over *descriptor (an accepted connection) and sets the caller's copy to -1.
    void Adopt(int* descriptor);
    bool IsOpen() const { return fd >= 0; }

    // Makes the connection a TLS client session for peerName and runs the handshake
    // within timeoutMs; a stop request of the monitor ends it too. A failure leaves
    // the session unconnected; the owner closes the socket.
    bool StartTls(LTaskMonitor& monitor, unsigned timeoutMs);
    bool CreateTlsClient();
    bool Handshake(LTaskMonitor& monitor, unsigned timeoutMs);

    // One TLS read or write: the bytes processed, or a negative kTls... status.
    int TlsRead(void* buffer, size_t n);
    int TlsWrite(const void* data, size_t n);
    // One byte at a time until n bytes or a delimiter byte; the count, 0 when the
    // session closed before any byte, or the status.
    int TlsReadUntil(char* buffer, size_t n, const char* delimiters);
    // Decrypted bytes buffered in a connected session, else FIONREAD of the descriptor;
    // 0 for a session that is not connected.
    size_t BytesAvailable() const;
};

int LSocketSendAll(LTaskMonitor& monitor, LSocket* socket, const void* data, size_t length, unsigned timeoutMs);
// Reads what is there, at most size bytes: 0 with count >= 1; size 0 gives 0 at once.
int LSocketReceive(LTaskMonitor& monitor, LSocket* socket, void* buffer, size_t size, size_t* count,
                   unsigned timeoutMs);
// Exactly n bytes; count reports what arrived even on failure. Each wait gets the time-out.
int LSocketReceiveExact(LTaskMonitor& monitor, LSocket* socket, void* buffer, size_t n, size_t* count,
                        unsigned timeoutMs);
int LSocketReadAll(LTaskMonitor& monitor, LSocket* socket, void* buffer, size_t n, unsigned timeoutMs);
int LSocketWaitReadable(LTaskMonitor& monitor, LSocket* socket, unsigned timeoutMs);
// At most n bytes up to and including the first delimiter byte; nothing beyond it is
// consumed.
int LSocketReadUntil(LTaskMonitor& monitor, LSocket* socket, char* buffer, size_t n, size_t* count,
                     const char* delimiters, unsigned timeoutMs);

// Resets the socket, notes the host part of hostSpec as peerName and connects to address.
int LSocketConnectAddress(LTaskMonitor& monitor, LSocket* socket, const char* hostSpec,
                          const struct sockaddr_in& address, unsigned timeoutMs);
// The first address that accepts, each with the full time-out.
int LNetConnectWithTimeout(LTaskMonitor& monitor, LSocket* socket, const char* hostSpec,
                           const LNetHostAddresses* addresses, unsigned timeoutMs);
